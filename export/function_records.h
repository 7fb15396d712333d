#pragma once
// The records both writers describe a measurement with: preamble, function header, abscissa
// and one record per channel. Each record's layout is listed once, below, as named offsets
// and widths; serialising walks it into a zeroed buffer of the record's exact size, numbers
// little-endian. Every field not listed is reserved and stays zero.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/texts.h"
#include "core/measurement.h"
#include "core/message_sink.h"
#include "core/settings.h"

namespace kt {

struct RecordField {
  std::size_t offset;
  std::size_t width;
};

struct FilePreamble {
  static constexpr std::size_t kSize = 16;
  static constexpr RecordField kFileTag{0, 2};
  static constexpr RecordField kPreambleSize{2, 2};

  std::int16_t FileTag = 0;
  std::int16_t PreambleSize = 0;
};

struct FunctionHeader {
  static constexpr std::size_t kSize = 420;
  static constexpr RecordField kFunctionType{0, 2};
  static constexpr RecordField kNumPoints{4, 2};
  static constexpr RecordField kTitle{26, 128};
  static constexpr RecordField kCreator{338, 24};
  static constexpr RecordField kMinReal{392, 4};
  static constexpr RecordField kMaxReal{396, 4};
  static constexpr RecordField kMinImag{400, 4};
  static constexpr RecordField kMaxImag{404, 4};
  static constexpr RecordField kMaxMagnitude{408, 4};

  std::int16_t FunctionType = 0;
  std::int16_t NumPoints = 0;
  std::string Title;    // bytes beyond its length are written as zero
  std::string Creator;
  float MinReal = 0, MaxReal = 0, MinImag = 0, MaxImag = 0, MaxMagnitude = 0;
};

struct AbscissaRecord {
  static constexpr std::size_t kSize = 20;
  static constexpr RecordField kXStart{0, 4};
  static constexpr RecordField kXIncrement{4, 4};
  static constexpr RecordField kXEnd{8, 4};

  float XStart = 0, XIncrement = 0, XEnd = 0;
};

struct ChannelRecord {
  static constexpr std::size_t kSize = 98;
  static constexpr RecordField kDofCode{0, 2};
  static constexpr RecordField kUnitIndex{2, 2};
  static constexpr RecordField kUnitName{4, 8};
  static constexpr RecordField kCalibration{36, 4};
  static constexpr RecordField kCouplingCode{96, 2};

  std::int16_t DofCode = 0;
  std::int16_t UnitIndex = 0;
  std::string UnitName;
  float Calibration = 0;
  std::int16_t CouplingCode = 0;
};

struct FunctionRecordSet {
  FilePreamble preamble;
  FunctionHeader header;
  AbscissaRecord abscissa;
  std::array<ChannelRecord, 2> channels;  // A, then B
};

// Preamble, header, abscissa, channel A, channel B.
inline constexpr std::size_t kRecordSetSize = FilePreamble::kSize + FunctionHeader::kSize +
                                               AbscissaRecord::kSize + 2 * ChannelRecord::kSize;

std::array<char, FilePreamble::kSize> Serialise(const FilePreamble& record);
std::array<char, FunctionHeader::kSize> Serialise(const FunctionHeader& record);
std::array<char, AbscissaRecord::kSize> Serialise(const AbscissaRecord& record);
std::array<char, ChannelRecord::kSize> Serialise(const ChannelRecord& record);

// The kRecordSetSize bytes of the whole set appended to out.
void AppendRecords(const FunctionRecordSet& set, std::string& out);

inline constexpr std::string_view kCreatorText = texts::kCreatorText;
inline constexpr std::int16_t kFileTag = 2829;

// ORVA function type code of a kind: TIME 1, APS 12, CPS 13, FRF 0, COH 2.
std::int16_t OrvaFunctionType(MeasurementKind kind);

enum class FillProblem {
  None,
  UnknownKind,       // the type code selects no kind
  BadDataLength,     // DataLength outside 0 to 32766
  UnencodableLabel,  // a label gives no DOF code (see badLabels)
};

struct FilledRecords {
  FillProblem problem = FillProblem::None;
  MeasurementKind kind = MeasurementKind::Unknown;
  FunctionRecordSet records;
  std::array<std::string, 2> dofNames;  // DofName of A and of B: "001X", "1000Y"
  // Per channel: the label (as taken from its line) that cannot be encoded.
  std::array<std::optional<std::string>, 2> badLabels;
  bool ok() const { return problem == FillProblem::None; }
};

// Every record field, built fresh from the measurement (nothing carries over from an earlier
// one): kind, length and abscissa, both channels from the settings and their label lines
// ("Chan.A:1X"), Title = HeaderText1 with 48 blanks, Creator, preamble and the extremes.
// A label fails when it has no direction letter, its code leaves the signed 16-bit range
// (3277X), or its last digit names no direction after rounding (0.9X gives 10).
FilledRecords FillFunctionRecords(const Measurement& measurement, std::string_view lineA,
                                  std::string_view lineB, const ExportSettings& settings);

// The one message for a measurement FillFunctionRecords refused.
void ReportFillProblem(const FilledRecords& filled, const Measurement& measurement,
                       MessageSink& sink);

}  // namespace kt
