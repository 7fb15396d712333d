// Arbitrary bytes through the analyser file reader and ComputeExtremes. The first two bytes
// choose the settings (fixed channel, calibration factors, among them 0 and non-finite
// values); the rest is read as one file, then its second half as the next file into the
// same measurement, so that what a read keeps from the one before is exercised too.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "core/reader.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr double kFactors[] = {1.0,
                               2.0,
                               0.0,
                               -0.0,
                               4.0,
                               -3.5,
                               1e-300,
                               1e300,
                               1e-45,
                               3.0e38,
                               std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::denorm_min()};
constexpr std::size_t kFactorCount = sizeof(kFactors) / sizeof(kFactors[0]);

void ReadOne(kt::Measurement& m, std::string_view bytes, const kt::ExportSettings& settings) {
  const kt::ReadOutcome outcome = kt::ReadMeasurementBytes(m, bytes, settings);
  if (bytes.size() >= kt::kHeaderSize) {
    // Every bit of the header survives decoding.
    std::string again(kt::kHeaderSize, '\0');
    kt::EncodeHeader(m.header, again.data());
    Require(again == bytes.substr(0, kt::kHeaderSize));
  } else {
    Require(outcome == kt::ReadOutcome::Failed);
  }

  const std::int32_t n = m.header.DataLength();
  if (outcome == kt::ReadOutcome::Read) {
    Require(n >= 0 && n <= kt::kMaxDataLength);
    Require(m.MeasurementData.size() == static_cast<std::size_t>(n) + 1);
    Require(!m.KindName.empty() && m.DataScale.has_value());
    const kt::MeasurementKind kind = kt::KindOfTypeCode(m.header.TypeCode());
    const std::size_t points = m.MeasurementData.size();
    const std::size_t values = bytes.size() > kt::kDataOffset
                                   ? (bytes.size() - kt::kDataOffset) / 4
                                   : 0;
    for (std::size_t k = 0; k < points; ++k) {
      const kt::DataPoint& p = m.MeasurementData[k];
      // Values beyond the end of the bytes read as an exact +0.
      if (k >= values) Require(p.Re == 0 && !std::signbit(p.Re));
      if (!kt::IsTwoPart(kind) || points + k >= values)
        Require(p.Im == 0 && !std::signbit(p.Im));
    }
  }

  const bool enough =
      static_cast<std::int64_t>(m.MeasurementData.size()) >= std::max<std::int64_t>(n, 0) + 1;
  Require(kt::ComputeExtremes(m) == enough);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  kt::ExportSettings settings;
  settings.channelAFixed = (data[0] & 0x80) != 0;
  settings.channels[kt::kChannelA].CalibrationFactor = kFactors[(data[0] & 0x7F) % kFactorCount];
  settings.channels[kt::kChannelB].CalibrationFactor = kFactors[data[1] % kFactorCount];

  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  kt::Measurement m;
  ReadOne(m, bytes, settings);
  ReadOne(m, bytes.substr(bytes.size() / 2), settings);
  return 0;
}
