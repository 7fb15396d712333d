// Arbitrary bytes through both writers, built in memory and read back. The first bytes choose
// the settings and the two DOF labels (well-formed or arbitrary); the rest is an analyser file
// read as the run reads it. Whatever the bytes, an exported measurement must give:
//  - output names made only of digits and direction letters, then the extension;
//  - an ORVA file of 652 + 8 (N + 1) bytes whose texts and points are the measurement's own;
//  - a UFF dataset of CR LF lines of their fixed widths, none broken inside, that a strict
//    program's own UFF reader takes whole when its numbers are finite;
//  - the complete profile's dataset, as text and as 58b, taken whole by that reader, the
//    58b values bit for bit those SiValue makes of the raw values.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/axis_units.h"
#include "core/byte_order.h"
#include "core/dof_code.h"
#include "core/reader.h"
#include "export/format.h"
#include "export/function_records.h"
#include "export/orva_writer.h"
#include "export/uff_writer.h"
#include "fuzz/fuzz_check.h"
#include "readback/output_reader.h"

namespace {

using kt::fuzz::Require;

class CountingSink : public kt::MessageSink {
 public:
  void Show(const kt::Message&) override { ++count; }
  int count = 0;
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}
  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return b;
  }
  std::string_view Take(std::size_t n) {
    const std::string_view taken = bytes_.substr(0, std::min(n, bytes_.size()));
    bytes_.remove_prefix(taken.size());
    return taken;
  }
  std::string_view Rest() const { return bytes_; }

 private:
  std::string_view bytes_;
};

// A channel line: a well-formed label ("-12Y", "3277X") or up to 15 arbitrary bytes.
std::string ChannelLine(const char* prefix, bool wellFormed, Input& in) {
  if (!wellFormed) return std::string(in.Take(in.Byte() % 16));
  const int high = in.Byte();
  const int point = (high << 8 | in.Byte()) % 4000;
  const std::uint8_t direction = in.Byte();
  std::string line = prefix;
  if (direction & 0x80) line += '-';
  line += std::to_string(point);
  line += kt::DirectionLetters[direction % kt::DirectionLetters.size()];
  return line;
}

bool IsNameCharacter(char c) {
  return (c >= '0' && c <= '9') || kt::DirectionLetters.find(c) != std::string_view::npos;
}

// stem + extension, the stem not empty and made of digits and direction letters only.
bool IsOutputName(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size() || !name.ends_with(extension)) return false;
  const std::string_view stem = name.substr(0, name.size() - extension.size());
  return std::all_of(stem.begin(), stem.end(), IsNameCharacter);
}

// CR and LF as the UFF ID lines show them.
std::string Blanked(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\r', ' ');
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

void CheckOrva(const kt::FilledRecords& filled, const kt::Measurement& m,
               const kt::ExportSettings& settings) {
  const std::string name = kt::OrvaFileName(filled, settings);
  Require(IsOutputName(name, kt::OrvaExtension(filled.kind)));

  const std::string file = kt::BuildOrvaFile(filled, m);
  const auto points = static_cast<std::size_t>(m.header.DataLength()) + 1;
  Require(file.size() == 652 + 8 * points);
  Require(kt::LoadLE16(file.data()) == kt::kFileTag);
  Require(kt::LoadLE16(file.data() + 2) == 16);
  const char* header = file.data() + kt::FilePreamble::kSize;
  Require(kt::LoadLE16(header + kt::FunctionHeader::kNumPoints.offset) ==
          filled.records.header.NumPoints);
  // The title holds the header text exactly as read, line breaks included.
  const std::string_view title(header + kt::FunctionHeader::kTitle.offset, 128);
  Require(title == m.header.HeaderText1 + std::string(48, ' '));
  const std::size_t stored = std::min(points, m.MeasurementData.size());
  for (std::size_t i = 0; i < points; ++i) {
    const char* p = file.data() + 652 + 8 * i;
    const kt::DataPoint expected = i < stored ? m.MeasurementData[i] : kt::DataPoint{};
    Require(kt::LoadLE32u(p) == std::bit_cast<std::uint32_t>(expected.Re));
    Require(kt::LoadLE32u(p + 4) == std::bit_cast<std::uint32_t>(expected.Im));
  }
}

void CheckUff(const kt::FilledRecords& filled, const kt::Measurement& m,
              const kt::ExportSettings& settings) {
  Require(IsOutputName(kt::UffFileName(filled, settings), "." + settings.UffExtension));

  std::string text;
  kt::AppendUffDataset(filled, m, text);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    Require(end != std::string::npos);
    const std::string_view line(text.data() + start, end - start);
    Require(line.find_first_of("\r\n") == std::string_view::npos);
    lines.push_back(line);
    start = end + 2;
  }
  const int numPoints = filled.records.header.NumPoints;
  const std::size_t dataLines = (static_cast<std::size_t>(std::max(numPoints, 1)) + 2) / 3;
  Require(lines.size() == 13 + dataLines + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 || i + 1 == lines.size())
      Require(lines[i] == "    -1");
    else if (i == 1)
      Require(lines[i] == "    58");
    else if (i == 6)
      Require(lines[i] == "NONE");
    else
      Require(lines[i].size() == 80);
  }
  Require(lines[2] == Blanked(m.header.HeaderText1));
  Require(lines[4] == Blanked(m.header.HeaderText2.substr(0, 40)) + std::string(40, ' '));

  // The strict reader takes finite numbers of float's normal range (and 0) only.
  auto readable = [](float v) { return v == 0 || (std::isfinite(v) && std::fabs(v) >= 1e-37f); };
  const kt::AbscissaRecord& x = filled.records.abscissa;
  const double span = static_cast<double>(x.XEnd) - static_cast<double>(x.XStart);
  const float increment = numPoints == 1 ? 0.0f : static_cast<float>(span / (numPoints - 1.0));
  bool plain = readable(x.XStart) && readable(increment);
  for (const kt::DataPoint& p : m.MeasurementData) plain = plain && readable(p.Re) && readable(p.Im);
  if (!plain) return;
  const auto file = kt::ReadUffText(text, kt::UffValueReading::Numbers, nullptr);
  Require(file && file->datasets.size() == 1 && file->order.size() == 1);
  const kt::Uff58& d = file->datasets.front();
  const kt::DofCodeParts a = kt::SplitDofCode(filled.records.channels[0].DofCode);
  const kt::DofCodeParts b = kt::SplitDofCode(filled.records.channels[1].DofCode);
  Require(d.referenceNode == a.point && d.referenceDirection == a.direction);
  Require(d.responseNode == b.point && d.responseDirection == b.direction);
  Require(d.numPoints == numPoints);
}

void CheckComplete(const kt::FilledRecords& filled, const kt::Measurement& m,
                   const kt::ExportSettings& settings) {
  kt::UffOptions options = kt::UffOptionsOf(settings);
  const bool real = kt::UffWritesRealData(options, filled.kind);
  const auto count = static_cast<std::size_t>(std::max<int>(filled.records.header.NumPoints, 1));
  const double factor = kt::SiFactor(filled.kind, options.channels, options.rovingChannel);
  std::vector<float> expected;
  for (std::size_t i = 0; i < count; ++i) {
    const kt::DataPoint raw = i < m.RawData.size() ? m.RawData[i] : kt::DataPoint{};
    expected.push_back(kt::SiValue(raw.Re, factor));
    if (!real) expected.push_back(kt::SiValue(raw.Im, factor));
  }
  auto readable = [](float v) { return v == 0 || (std::isfinite(v) && std::fabs(v) >= 1e-37f); };
  const kt::AbscissaRecord& x = filled.records.abscissa;
  const int numPoints = filled.records.header.NumPoints;
  const double span = static_cast<double>(x.XEnd) - static_cast<double>(x.XStart);
  const float increment = numPoints == 1 ? 0.0f : static_cast<float>(span / (numPoints - 1.0));
  if (!readable(x.XStart) || !readable(increment)) return;
  const bool textReadable = std::all_of(expected.begin(), expected.end(), readable);
  for (bool binary : {false, true}) {
    if (!binary && !textReadable) continue;
    options.binary = binary;
    std::string text;
    kt::AppendUffDataset(filled, m, options, text);
    const auto file = kt::ReadUffText(text, kt::UffValueReading::Numbers, nullptr);
    Require(file && file->datasets.size() == 1 && file->order.size() == 1);
    const kt::Uff58& d = file->datasets.front();
    Require(d.binary == binary && d.ordinateType == (real ? 2 : 5));
    if (!binary) continue;
    // The values in file order, as expected holds them: 58b's are the very floats.
    Require(d.values.size() == expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
      Require(std::bit_cast<std::uint32_t>(static_cast<float>(d.values[k])) ==
              std::bit_cast<std::uint32_t>(expected[k]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::array<const char*, 3> kExtensions{"asc", "unv", "uff"};
  Input in(data, size);
  const std::uint8_t flags = in.Byte();
  kt::ExportSettings settings;
  settings.channelAFixed = (flags & 1) != 0;
  settings.UffExtension = kExtensions[(flags >> 4) % kExtensions.size()];
  for (auto& channel : settings.channels) {
    const std::uint8_t unit = in.Byte();
    channel.UnitIndex = static_cast<std::int16_t>(unit % 17);
    channel.Coupling = static_cast<std::int16_t>(unit >> 7);
  }
  const std::string lineA = ChannelLine("Chan.A:", (flags & 2) != 0, in);
  const std::string lineB = ChannelLine("Chan.B:", (flags & 4) != 0, in);

  // The complete profile's settings, so that the reader keeps the raw values as well; the
  // classic and ORVA checks below do not depend on them.
  settings.exportOrva = false;
  settings.uffProfile = kt::UffProfile::Complete;
  kt::Measurement m;
  if (kt::ReadMeasurementBytes(m, in.Rest(), settings) != kt::ReadOutcome::Read) return 0;
  if (flags & 8) {
    // Fewer points than the header promises: the writers fill the rest with zeros.
    m.MeasurementData.resize(m.MeasurementData.size() / 2);
    m.RawData.resize(m.RawData.size() / 2);
  } else {
    Require(kt::ComputeExtremes(m));
  }

  const kt::FilledRecords filled = kt::FillFunctionRecords(m, lineA, lineB, settings);
  if (!filled.ok()) {
    CountingSink sink;
    kt::ReportFillProblem(filled, m, sink);
    Require(sink.count == 1);
    return 0;
  }
  CheckOrva(filled, m, settings);
  CheckUff(filled, m, settings);
  CheckComplete(filled, m, settings);
  return 0;
}
