/*
 * Turns a measurement and its two channel label lines into the fixed-size binary records both
 * writers emit, and reports why a measurement was refused. FillFunctionRecords validates the kind,
 * the data length and both labels, then fills every record from the measurement, the settings and
 * the unit table. Serialise writes each record into its own zeroed buffer field by field, and
 * AppendRecords joins them into one kRecordSetSize block. ReportFillProblem reads the problem and
 * bad labels that FillFunctionRecords left in FilledRecords and turns them into one message.
 */
#include "export/function_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/byte_order.h"
#include "core/dof_code.h"
#include "core/dof_list.h"
#include "core/output_names.h"
#include "core/reader.h"
#include "core/shown_text.h"
#include "core/tables.h"
#include "core/text.h"
#include "core/texts.h"
#include "export/format.h"

namespace kt {

namespace {

// Only this much of HeaderText1 reaches the 128-byte Title. A 100-character text keeps its first
// 80 and gains 48 blanks; a 10-character text gains 118.
constexpr std::size_t kHeaderText1Width = 80;

// The field must have exactly the width its writer expects (2 for PutI16, 4 for PutF32, the text
// widths below) and must end inside its record. Breaking either in the header then fails to
// compile instead of writing past a buffer.
constexpr bool Within(RecordField f, std::size_t size, std::size_t width) {
  return f.width == width && f.offset + f.width <= size;
}
static_assert(Within(FilePreamble::kFileTag, FilePreamble::kSize, 2) &&
              Within(FilePreamble::kPreambleSize, FilePreamble::kSize, 2));
static_assert(Within(FunctionHeader::kFunctionType, FunctionHeader::kSize, 2) &&
              Within(FunctionHeader::kNumPoints, FunctionHeader::kSize, 2) &&
              Within(FunctionHeader::kTitle, FunctionHeader::kSize, 128) &&
              Within(FunctionHeader::kCreator, FunctionHeader::kSize, 24) &&
              Within(FunctionHeader::kMinReal, FunctionHeader::kSize, 4) &&
              Within(FunctionHeader::kMaxReal, FunctionHeader::kSize, 4) &&
              Within(FunctionHeader::kMinImag, FunctionHeader::kSize, 4) &&
              Within(FunctionHeader::kMaxImag, FunctionHeader::kSize, 4) &&
              Within(FunctionHeader::kMaxMagnitude, FunctionHeader::kSize, 4));
static_assert(Within(AbscissaRecord::kXStart, AbscissaRecord::kSize, 4) &&
              Within(AbscissaRecord::kXIncrement, AbscissaRecord::kSize, 4) &&
              Within(AbscissaRecord::kXEnd, AbscissaRecord::kSize, 4));
static_assert(Within(ChannelRecord::kDofCode, ChannelRecord::kSize, 2) &&
              Within(ChannelRecord::kUnitIndex, ChannelRecord::kSize, 2) &&
              Within(ChannelRecord::kUnitName, ChannelRecord::kSize, 8) &&
              Within(ChannelRecord::kCalibration, ChannelRecord::kSize, 4) &&
              Within(ChannelRecord::kCouplingCode, ChannelRecord::kSize, 2));
// 16 + 420 + 20 + 2 × 98 = 652, so a change to any record size must also be made wherever this
// total is relied on.
static_assert(kRecordSetSize == 652);

template <std::size_t N>
void PutI16(std::array<char, N>& buffer, RecordField field, std::int16_t value) {
  StoreLE16(buffer.data() + field.offset, value);
}

template <std::size_t N>
void PutF32(std::array<char, N>& buffer, RecordField field, float value) {
  StoreLE32f(buffer.data() + field.offset, value);
}

// Copies at most the field's width and adds no terminator. A shorter text leaves the rest of the
// field as the zeros the buffer started with.
template <std::size_t N>
void PutText(std::array<char, N>& buffer, RecordField field, std::string_view text) {
  std::memcpy(buffer.data() + field.offset, text.data(), std::min(text.size(), field.width));
}

// Cuts text to width, then pads with spaces. "V" at width 8 becomes "V" followed by seven blanks;
// an empty view gives eight blanks.
std::string BlankFilled(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// Bounds-checked table lookup that returns nullptr for negative or too-large indices; the signed
// long long parameter lets a negative int16 index be refused rather than wrapped.
template <typename T, std::size_t N>
const T* At(const std::array<T, N>& table, long long index) {
  if (index < 0 || index >= static_cast<long long>(N)) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

// An index that names no entry in UnitNames still goes into UnitIndex as given, but its UnitName
// becomes all blanks.
ChannelRecord FillChannel(const ChannelSettings& channel, std::int16_t dofCode) {
  ChannelRecord r;
  r.DofCode = dofCode;
  r.UnitIndex = channel.UnitIndex;
  const std::string_view* name = At(UnitNames, channel.UnitIndex);
  r.UnitName = BlankFilled(name ? *name : std::string_view(), ChannelRecord::kUnitName.width);
  r.Calibration = static_cast<float>(channel.CalibrationFactor);
  // Any nonzero coupling setting is stored as 1.
  r.CouplingCode = channel.Coupling != 0 ? 1 : 0;
  return r;
}

// Every value other than kChannelA is reported as "B".
const char* ChannelName(int channel) { return channel == kChannelA ? "A" : "B"; }

}  // namespace

std::array<char, FilePreamble::kSize> Serialise(const FilePreamble& r) {
  // The value-initialised buffer is what keeps reserved bytes and unused text tails zero.
  std::array<char, FilePreamble::kSize> b{};
  PutI16(b, FilePreamble::kFileTag, r.FileTag);
  PutI16(b, FilePreamble::kPreambleSize, r.PreambleSize);
  return b;
}

std::array<char, FunctionHeader::kSize> Serialise(const FunctionHeader& r) {
  std::array<char, FunctionHeader::kSize> b{};
  PutI16(b, FunctionHeader::kFunctionType, r.FunctionType);
  PutI16(b, FunctionHeader::kNumPoints, r.NumPoints);
  PutText(b, FunctionHeader::kTitle, r.Title);
  PutText(b, FunctionHeader::kCreator, r.Creator);
  PutF32(b, FunctionHeader::kMinReal, r.MinReal);
  PutF32(b, FunctionHeader::kMaxReal, r.MaxReal);
  PutF32(b, FunctionHeader::kMinImag, r.MinImag);
  PutF32(b, FunctionHeader::kMaxImag, r.MaxImag);
  PutF32(b, FunctionHeader::kMaxMagnitude, r.MaxMagnitude);
  return b;
}

std::array<char, AbscissaRecord::kSize> Serialise(const AbscissaRecord& r) {
  std::array<char, AbscissaRecord::kSize> b{};
  PutF32(b, AbscissaRecord::kXStart, r.XStart);
  PutF32(b, AbscissaRecord::kXIncrement, r.XIncrement);
  PutF32(b, AbscissaRecord::kXEnd, r.XEnd);
  return b;
}

std::array<char, ChannelRecord::kSize> Serialise(const ChannelRecord& r) {
  std::array<char, ChannelRecord::kSize> b{};
  PutI16(b, ChannelRecord::kDofCode, r.DofCode);
  PutI16(b, ChannelRecord::kUnitIndex, r.UnitIndex);
  PutText(b, ChannelRecord::kUnitName, r.UnitName);
  PutF32(b, ChannelRecord::kCalibration, r.Calibration);
  PutI16(b, ChannelRecord::kCouplingCode, r.CouplingCode);
  return b;
}

// Appends in the fixed order preamble, header, abscissa, channel A, channel B, which is the order
// the record layout's total assumes.
void AppendRecords(const FunctionRecordSet& set, std::string& out) {
  auto append = [&out](const auto& bytes) { out.append(bytes.data(), bytes.size()); };
  append(Serialise(set.preamble));
  append(Serialise(set.header));
  append(Serialise(set.abscissa));
  append(Serialise(set.channels[0]));
  append(Serialise(set.channels[1]));
}

std::int16_t OrvaFunctionType(MeasurementKind kind) {
  switch (kind) {
    case MeasurementKind::Time: return 1;
    case MeasurementKind::Aps: return 12;
    case MeasurementKind::Cps: return 13;
    case MeasurementKind::Frf: return 0;
    case MeasurementKind::Coh: return 2;
    case MeasurementKind::Unknown: break;
  }
  // Unknown ends up at 0, the same code as FRF. FillFunctionRecords refuses Unknown before it
  // calls this, so that case never reaches a record.
  return 0;
}

FilledRecords FillFunctionRecords(const Measurement& measurement, std::string_view lineA,
                                  std::string_view lineB, const ExportSettings& settings) {
  FilledRecords out;
  const MeasurementHeader& h = measurement.header;
  out.kind = KindOfTypeCode(h.TypeCode());
  if (out.kind == MeasurementKind::Unknown) {
    out.problem = FillProblem::UnknownKind;
    return out;
  }
  const std::int32_t n = h.DataLength();
  // With the bound at 32766, the n + 1 written to NumPoints for non-time kinds is at most 32767
  // and still fits the int16 cast.
  if (n < 0 || n > kMaxDataLength) {
    out.problem = FillProblem::BadDataLength;
    return out;
  }

  const std::array<std::string_view, 2> lines{lineA, lineB};
  std::array<std::int16_t, 2> codes{};
  // Both labels are checked before returning, so a report can name both bad channels at once. The
  // code of a failed channel stays 0 but is never used.
  for (int c = 0; c < 2; ++c) {
    const auto i = static_cast<std::size_t>(c);
    std::string label = LabelOfLine(lines[i]);
    if (auto code = EncodeDofLabel(label)) {
      codes[i] = *code;
    } else {
      out.problem = FillProblem::UnencodableLabel;
      out.badLabels[i] = std::move(label);
    }
  }
  if (!out.ok()) return out;

  FunctionRecordSet& r = out.records;
  for (int c = 0; c < 2; ++c) {
    const auto i = static_cast<std::size_t>(c);
    r.channels[i] = FillChannel(settings.channels[i], codes[i]);
  }

  out.dofNames = DofNames(codes);

  // Time data counts its end point inside n, while the other kinds have n + 1 points. A time
  // record from 0 to 1 s with n = 1001 gets an increment of 1/1000; a spectrum from 0 to 500 Hz
  // with n = 400 gets 1.25 and 401 points.
  const bool time = out.kind == MeasurementKind::Time;
  const double span = h.AbscissaEnd() - h.AbscissaStart();
  const double divisor = time ? n - 1.0 : static_cast<double>(n);
  r.header.FunctionType = OrvaFunctionType(out.kind);
  r.header.NumPoints = static_cast<std::int16_t>(time ? n : n + 1);
  r.abscissa.XStart = static_cast<float>(h.AbscissaStart());
  // A zero divisor (time with n = 1, or another kind with n = 0) gives an increment of 0 instead
  // of a division by zero.
  r.abscissa.XIncrement = divisor == 0 ? 0.0f : static_cast<float>(span / divisor);
  r.abscissa.XEnd = static_cast<float>(h.AbscissaEnd());

  // The 80-character cut comes first and the blank fill to 128 second.
  std::string_view text1 = h.HeaderText1;
  r.header.Title = BlankFilled(text1.substr(0, std::min(text1.size(), kHeaderText1Width)),
                               FunctionHeader::kTitle.width);
  r.header.Creator = BlankFilled(kCreatorText, FunctionHeader::kCreator.width);
  r.header.MinReal = measurement.MinReal;
  r.header.MaxReal = measurement.MaxReal;
  r.header.MinImag = measurement.MinImag;
  r.header.MaxImag = measurement.MaxImag;
  r.header.MaxMagnitude = measurement.MaxMagnitude;

  r.preamble.FileTag = kFileTag;
  // The preamble records its own size, 16.
  r.preamble.PreambleSize = static_cast<std::int16_t>(FilePreamble::kSize);
  return out;
}

// Builds the whole text first and shows it once, titled as an error and tied to the source file. A
// record set that was filled without a problem produces no message.
void ReportFillProblem(const FilledRecords& filled, const Measurement& measurement,
                       MessageSink& sink) {
  const std::string& source = measurement.SourceFileName;
  std::string text;
  switch (filled.problem) {
    case FillProblem::None: return;
    case FillProblem::UnknownKind:
      text = UnsupportedKindText(measurement);
      break;
    case FillProblem::BadDataLength:
      text = FillText(texts::kRefusedDataLength,
                      {source, std::to_string(measurement.header.DataLength()),
                       std::to_string(kMaxDataLength)});
      break;
    case FillProblem::UnencodableLabel: {
      // Lists every letter in DirectionLetters joined by ", ", for the message to quote.
      std::string letters;
      for (char l : DirectionLetters) {
        if (!letters.empty()) letters += ", ";
        letters += l;
      }
      // Adds one sentence per channel whose label failed, separated by a blank; the closing
      // refusal text is appended once after all of them.
      for (int c = 0; c < 2; ++c) {
        const auto& label = filled.badLabels[static_cast<std::size_t>(c)];
        if (!label) continue;
        if (!text.empty()) text += ' ';
        text += FillText(texts::kRefusedLabel,
                         {ShownName(*label), ChannelName(c), ShownName(source), letters});
      }
      text += texts::kRefusedFile;
      break;
    }
  }
  sink.Show({text, texts::kErrorTitle, MessageIcon::Exclamation, source});
}

}  // namespace kt
