/*
 * Reads back the files an export wrote and compares every field with what the measurement and
 * settings predict, giving the first difference as a message or nothing. Each check builds an
 * Expected record from the measurement, parses the file with the ORVA or UFF reader and compares
 * fields in order: floats bit for bit, UFF reals as the decimal their float rounds to.
 * SingleFileProof follows one UFF file a dataset at a time and needs Next once per measurement,
 * then Finish. VerifyOutputsInPlace rereads a queue's outputs afterwards, while VerifyingExporter
 * checks each output as it is committed and leaves the single and MATLAB files to EndRun.
 */
#include "readback/verifier.h"

#include "readback/mat_file_verifier.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "core/atomic_file.h"
#include "core/axis_units.h"
#include "core/dof_code.h"
#include "core/dof_list.h"
#include "core/output_names.h"
#include "core/reader.h"
#include "core/shown_text.h"
#include "core/si_scale.h"
#include "core/tables.h"
#include "core/text.h"
#include "core/texts.h"
#include "readback/decimal_field.h"

namespace kt {

namespace {

// to_chars without a format gives the shortest text that reads back to the same value, so two
// unequal finite values never print alike in a message.
std::string Shown(double v) {
  char buffer[64];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, p) : std::string("?");
}
std::string Shown(float v) {
  char buffer[64];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, p) : std::string("?");
}
std::string Shown(long long v) { return std::to_string(v); }

template <typename F, typename M>
std::string Differs(const std::string& field, F inFile, M inMeasurement) {
  return field + ": file " + Shown(inFile) + ", measurement " + Shown(inMeasurement);
}

// Directions 1 to 6 become a letter from DirectionLetters, with a leading '-' when negative: node
// 12 and direction -3 give "-12" followed by the third letter. Any other direction is spelled out,
// as in "12 direction 9", so a bad code still shows in the message.
std::string LabelOf(int node, int direction) {
  const int d = direction < 0 ? -direction : direction;
  if (d < 1 || d > 6) return std::to_string(node) + " direction " + std::to_string(direction);
  return (direction < 0 ? "-" : "") + std::to_string(node) +
         DirectionLetters[static_cast<std::size_t>(d - 1)];
}

std::string LabelOfCode(std::int16_t code) {
  const DofCodeParts p = SplitDofCode(code);
  return LabelOf(p.point, p.direction);
}

// Compares bits, so -0 and +0 differ, and a NaN matches only a NaN with the same bits, which ==
// would never allow.
bool SameFloat(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// A 13-character field against the float it was written from: it holds exactly the decimal
// the field's definition rounds the value to.
std::optional<std::string> CompareE13(const DecimalField& inFile, float written) {
  // The float widens to double exactly, so the wanted decimal is the float's own rounding.
  const DecimalField want = E13Decimal(static_cast<double>(written));
  if (SameDecimal(inFile, want)) return std::nullopt;
  return "file " + ShownDecimal(inFile) + ", measurement " + ShownDecimal(want);
}

std::string TrimmedRight(std::string_view s) { return std::string(TrimRight(s)); }

// A header text as an ID line carries it: its first width bytes, CR and LF as blanks, the
// blanks after it left out.
std::string IdText(std::string_view text, std::size_t width) {
  std::string shown(text.substr(0, std::min(text.size(), width)));
  for (char& c : shown)
    if (c == '\r' || c == '\n') c = ' ';
  return TrimmedRight(shown);
}

// What a file should hold for one measurement. A non-empty problem means the measurement itself
// cannot be compared, and callers return it before any field is checked.
struct Expected {
  MeasurementKind kind = MeasurementKind::Unknown;
  std::int16_t codes[2] = {0, 0};
  long long numPoints = 0;
  float xStart = 0, xIncrement = 0, xEnd = 0;
  std::string problem;
};

Expected ExpectedOf(const Expectation& e) {
  Expected x;
  const MeasurementHeader& h = e.measurement->header;
  x.kind = KindOfTypeCode(h.TypeCode());
  const std::string lines[2] = {e.lineA, e.lineB};
  for (int c = 0; c < 2; ++c) {
    const auto code = EncodeDofLabel(LabelOfLine(lines[c]));
    if (!code) x.problem = "the label of channel " + std::string(c ? "B" : "A") + " is no DOF";
    else x.codes[c] = *code;
  }
  const long long n = h.DataLength();
  const bool time = x.kind == MeasurementKind::Time;
  // A time record holds DataLength points and other kinds one more, and the increment spreads the
  // span over the gaps between points. With DataLength 1024 and a span of 0 to 512, a time record
  // has 1024 points and an increment of 512/1023, while other kinds have 1025 points and an
  // increment of 0.5.
  x.numPoints = time ? n : n + 1;
  const double divisor = time ? static_cast<double>(n - 1) : static_cast<double>(n);
  x.xStart = static_cast<float>(h.AbscissaStart());
  x.xEnd = static_cast<float>(h.AbscissaEnd());
  // A time record of one point has no gap, and its increment is then 0.
  x.xIncrement =
      divisor == 0 ? 0.0f : static_cast<float>((h.AbscissaEnd() - h.AbscissaStart()) / divisor);
  // Whatever the kind, the data must hold DataLength + 1 points. This problem replaces a DOF
  // problem found above.
  if (static_cast<long long>(e.measurement->MeasurementData.size()) != n + 1)
    x.problem = "the measurement holds " + std::to_string(e.measurement->MeasurementData.size()) +
                " points, its DataLength asks for " + std::to_string(n + 1);
  return x;
}

// The first byte from `from` on that is not a blank, as a text field is filled.
std::optional<std::size_t> PaddingByteSet(std::string_view field, std::size_t from) {
  for (std::size_t k = from; k < field.size(); ++k)
    if (field[k] != ' ') return k;
  return std::nullopt;
}

// KindNameOf gives an empty name for a kind without one, which shows as "unknown".
std::string KindText(MeasurementKind k) {
  const char* name = KindNameOf(k);
  return *name ? name : "unknown";
}

// The whole file in one read of the size it has; bytes keeps its capacity from file to file.
bool ReadFile(const std::filesystem::path& path, std::string& bytes, std::string& why) {
  RegularFileReader file;
  std::size_t got = 0;
  if (const int e = file.Open(path); e != 0) {
    // ENOENT reads as "missing", and any other open error as "cannot be read".
    why = e == ENOENT ? "missing" : "cannot be read";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(file.Size()));
  if (!file.Read(bytes.data(), bytes.size(), got)) {
    why = "cannot be read";
    return false;
  }
  // got can be less than the size taken at open; only the bytes read are kept.
  bytes.resize(got);
  return true;
}

}  // namespace

// Returns the first difference found. It checks in turn the kind, both DOF codes, the point count,
// the abscissa floats, each channel's unit, calibration and coupling, the title and creator, the
// extremes and then every point, comparing all floats bitwise.
std::optional<std::string> CompareOrva(const OrvaContent& file, const Expectation& e) {
  const Expected x = ExpectedOf(e);
  if (!x.problem.empty()) return x.problem;
  const MeasurementKind kind = KindOfOrvaFunctionType(file.FunctionType);
  if (kind != x.kind) return "function type: file " + KindText(kind) + ", measurement " + KindText(x.kind);
  for (int c = 0; c < 2; ++c) {
    const auto code = file.channels[static_cast<std::size_t>(c)].DofCode;
    if (code != x.codes[c])
      return std::string("channel ") + (c ? "B" : "A") + " DOF: file " + LabelOfCode(code) +
             ", measurement " + LabelOfCode(x.codes[c]);
  }
  if (file.NumPoints != x.numPoints)
    return Differs("point count", static_cast<long long>(file.NumPoints), x.numPoints);
  if (!SameFloat(file.XStart, x.xStart)) return Differs("abscissa start", file.XStart, x.xStart);
  if (!SameFloat(file.XIncrement, x.xIncrement))
    return Differs("abscissa increment", file.XIncrement, x.xIncrement);
  if (!SameFloat(file.XEnd, x.xEnd)) return Differs("abscissa end", file.XEnd, x.xEnd);
  for (int c = 0; c < 2; ++c) {
    const auto& ch = file.channels[static_cast<std::size_t>(c)];
    const auto& set = e.settings.channels[static_cast<std::size_t>(c)];
    const std::string who = std::string("channel ") + (c ? "B" : "A");
    if (ch.UnitIndex != set.UnitIndex)
      return Differs(who + " unit index", static_cast<long long>(ch.UnitIndex),
                     static_cast<long long>(set.UnitIndex));
    // The calibration factor is compared after it is rounded to float, since the file field is
    // compared as a float.
    if (!SameFloat(ch.Calibration, static_cast<float>(set.CalibrationFactor)))
      return Differs(who + " calibration", ch.Calibration, static_cast<float>(set.CalibrationFactor));
    // A unit index outside UnitNames expects an empty unit name, so the whole field must then be
    // blank.
    const std::string_view unit =
        set.UnitIndex >= 0 && static_cast<std::size_t>(set.UnitIndex) < UnitNames.size()
            ? UnitNames[static_cast<std::size_t>(set.UnitIndex)] : std::string_view();
    if (TrimmedRight(ch.UnitName) != unit)
      return who + " unit name: file '" + ShownText(TrimmedRight(ch.UnitName)) +
             "', measurement '" + std::string(unit) + "'";
    // Bytes from the expected name's length on must be blanks.
    if (const auto blank = PaddingByteSet(ch.UnitName, unit.size()))
      return who + " unit name byte " + std::to_string(*blank) + " is not the blank written there";
    // Any non-zero coupling setting expects code 1, and zero expects 0.
    const long long coupling = set.Coupling != 0 ? 1 : 0;
    if (ch.CouplingCode != coupling)
      return Differs(who + " coupling code", static_cast<long long>(ch.CouplingCode), coupling);
  }
  // The texts: HeaderText1 and the creator, each blank-filled.
  const Measurement& m = *e.measurement;
  const std::string title = TrimmedRight(std::string_view(m.header.HeaderText1).substr(
      0, std::min<std::size_t>(m.header.HeaderText1.size(), 80)));
  // The texts are blank-filled: HeaderText1's 80 bytes then 48 blanks, the creator to 24.
  if (const auto blank = PaddingByteSet(file.Title, std::min<std::size_t>(m.header.HeaderText1.size(), 80)))
    return "title byte " + std::to_string(*blank) + " is not the blank written there";
  if (TrimmedRight(file.Title) != title)
    return "title: file '" + ShownText(TrimmedRight(file.Title)) + "', measurement '" +
           ShownText(title) + "'";
  if (TrimmedRight(file.Creator) != texts::kCreatorText)
    return "creator: file '" + ShownText(TrimmedRight(file.Creator)) + "', measurement '" +
           texts::kCreatorText + "'";
  if (const auto blank = PaddingByteSet(file.Creator, std::string_view(texts::kCreatorText).size()))
    return "creator byte " + std::to_string(*blank) + " is not the blank written there";
  const std::pair<const char*, std::pair<float, float>> extremes[] = {
      {"smallest real part", {file.MinReal, m.MinReal}},
      {"largest real part", {file.MaxReal, m.MaxReal}},
      {"smallest imaginary part", {file.MinImag, m.MinImag}},
      {"largest imaginary part", {file.MaxImag, m.MaxImag}},
      {"largest magnitude", {file.MaxMagnitude, m.MaxMagnitude}}};
  // Each extreme in the file must be bitwise the measurement's own float.
  for (const auto& [name, pair] : extremes)
    if (!SameFloat(pair.first, pair.second)) return Differs(name, pair.first, pair.second);
  const auto& data = e.measurement->MeasurementData;
  // The stored points are counted separately from NumPoints, and then every point's real and
  // imaginary parts are compared bitwise.
  if (file.data.size() != data.size())
    return Differs("points stored", static_cast<long long>(file.data.size()),
                   static_cast<long long>(data.size()));
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (!SameFloat(file.data[i].Re, data[i].Re))
      return Differs("point " + std::to_string(i) + " Re", file.data[i].Re, data[i].Re);
    if (!SameFloat(file.data[i].Im, data[i].Im))
      return Differs("point " + std::to_string(i) + " Im", file.data[i].Im, data[i].Im);
  }
  return std::nullopt;
}

namespace {

// One data-characteristics record against what the profile prescribes for it.
std::optional<std::string> CompareAxis(const Uff58::Axis& a, const AxisUnits& want,
                                       const std::string& record) {
  if (a.dataType != want.dataType)
    return Differs(record + " specific data type", static_cast<long long>(a.dataType),
                   static_cast<long long>(want.dataType));
  const int got[3] = {a.lengthExp, a.forceExp, a.temperatureExp};
  const int wanted[3] = {want.lengthExponent, want.forceExponent, want.temperatureExponent};
  const char* names[3] = {" length exponent", " force exponent", " temperature exponent"};
  for (int k = 0; k < 3; ++k)
    if (got[k] != wanted[k])
      return Differs(record + names[k], static_cast<long long>(got[k]),
                     static_cast<long long>(wanted[k]));
  if (a.label != Trim(want.axisLabel))
    return record + " axis label: file '" + a.label + "', measurement '" + Trim(want.axisLabel) + "'";
  if (a.unitLabel != Trim(want.unitLabel))
    return record + " unit label: file '" + a.unitLabel + "', measurement '" +
           Trim(want.unitLabel) + "'";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CompareUff58(const Uff58& d, const Expectation& e) {
  const Expected x = ExpectedOf(e);
  if (!x.problem.empty()) return x.problem;
  const ExportSettings& s = e.settings;
  const MeasurementHeader& h = e.measurement->header;
  const bool complete = s.uffProfile == UffProfile::Complete;
  // Text or binary must match the uffBinary setting first; the point comparison below reads either
  // values or fields according to it.
  if (d.binary != s.uffBinary)
    return std::string(d.binary ? "a dataset 58b where text was asked"
                                : "a text dataset 58 where 58b was asked");
  const MeasurementKind kind = KindOfUffFunctionType(d.functionType);
  if (kind != x.kind)
    return "record 6 function type: file " + KindText(kind) + ", measurement " + KindText(x.kind);
  // ID lines: the header texts as the records carry them, the creator, the rest blank or NONE.
  const std::string idLines[5] = {IdText(h.HeaderText1, 80), "", IdText(h.HeaderText2, 40),
                                  texts::kCreatorText, "NONE"};
  for (std::size_t k = 0; k < 5; ++k)
    if (TrimmedRight(d.idLines[k]) != idLines[k])
      return "ID line " + std::to_string(k + 1) + ": file '" + ShownText(TrimmedRight(d.idLines[k])) +
             "', measurement '" + ShownText(idLines[k]) + "'";
  // Record 6's function identification number, version and load case must all be 0.
  const std::pair<const char*, int> zeros[] = {{"function identification number", d.functionId},
                                               {"version number", d.version},
                                               {"load case", d.loadCase}};
  for (const auto& [name, value] : zeros)
    if (value != 0)
      return Differs(std::string("record 6 ") + name, static_cast<long long>(value), 0LL);
  if (d.responseName != "NONE" || d.referenceName != "NONE")
    return "record 6 entity names: file '" + d.responseName + "', '" + d.referenceName +
           "', measurement 'NONE', 'NONE'";
  // Channel B is the response, A the reference; the complete profile gives TIME its roving
  // channel alone and APS the roving channel on both sides.
  DofCodeParts a = SplitDofCode(x.codes[0]), b = SplitDofCode(x.codes[1]);
  // In the complete profile with B roving, a TIME record expects B's DOF as the response and an
  // empty reference; with A roving, A's DOF takes the response. APS puts the roving DOF on both
  // sides. Every other case keeps B as the response and A as the reference.
  if (complete && (x.kind == MeasurementKind::Time || x.kind == MeasurementKind::Aps)) {
    b = s.RovingChannel() == kChannelB ? b : a;
    a = x.kind == MeasurementKind::Time ? DofCodeParts{} : b;
  }
  if (d.responseNode != b.point || d.responseDirection != b.direction)
    return "record 6 channel B DOF: file " + LabelOf(d.responseNode, d.responseDirection) +
           ", measurement " + LabelOf(b.point, b.direction);
  if (d.referenceNode != a.point || d.referenceDirection != a.direction)
    return "record 6 channel A DOF: file " + LabelOf(d.referenceNode, d.referenceDirection) +
           ", measurement " + LabelOf(a.point, a.direction);
  if (d.numPoints != x.numPoints)
    return Differs("record 7 point count", static_cast<long long>(d.numPoints), x.numPoints);
  // Only a kind that is not two-part, in the complete profile, expects ordinate type 2 (real).
  // Every classic record and every two-part kind expects 5.
  const bool real = complete && !IsTwoPart(x.kind);
  const long long ordinate = real ? 2 : 5;
  if (d.ordinateType != ordinate)
    return Differs("record 7 ordinate data type", static_cast<long long>(d.ordinateType), ordinate);
  // Record 7's reals: each field the decimal that the float it was written from rounds to.
  const double span = static_cast<double>(x.xEnd) - static_cast<double>(x.xStart);
  const float increment = x.numPoints > 1 ? static_cast<float>(span / static_cast<double>(x.numPoints - 1)) : 0.0f;
  const std::pair<const char*, std::pair<const DecimalField*, float>> reals[] = {
      {"abscissa start", {&d.xStartField, x.xStart}},
      {"abscissa increment", {&d.xIncrementField, increment}},
      {"z-axis value", {&d.zField, 0.0f}}};
  for (const auto& [name, field] : reals)
    if (auto why = CompareE13(*field.first, field.second))
      return std::string("record 7 ") + name + ": " + *why;
  const char* records[4] = {"record 8 (abscissa)", "record 9 (numerator)",
                            "record 10 (denominator)", "record 11 (z-axis)"};
  std::array<AxisUnits, 4> axes;
  if (complete) {
    const auto ordinates = OrdinateUnits(x.kind, s.channels, s.RovingChannel());
    axes = {AbscissaUnits(x.kind), ordinates[0], ordinates[1], AxisUnits{}};
  } else {
    // Classic: frequency, B's and A's data types, nothing more.
    auto dataType = [&](int channel) {
      // A unit index outside UffDataTypeMap expects data type 0.
      const auto unit = s.channels[static_cast<std::size_t>(channel)].UnitIndex;
      return unit >= 0 && static_cast<std::size_t>(unit) < UffDataTypeMap.size()
                 ? UffDataTypeMap[static_cast<std::size_t>(unit)] : 0;
    };
    // In the classic profile only the three data types are set, and every other axis field is
    // expected at AxisUnits' defaults.
    axes[0].dataType = 18;
    axes[1].dataType = dataType(kChannelB);
    axes[2].dataType = dataType(kChannelA);
  }
  for (std::size_t k = 0; k < 4; ++k)
    if (auto why = CompareAxis(d.axes[k], axes[k], records[k])) return why;

  // Classic: the points as the reader scaled them; complete: the raw points through the one
  // shared SiValue. Points the measurement lacks are 0.
  const auto& data = complete ? e.measurement->RawData : e.measurement->MeasurementData;
  const double factor = complete ? SiFactor(x.kind, s.channels, s.RovingChannel()) : 1.0;
  // The ordinate type was checked: real data holds Re alone, complex data Re and Im.
  const std::size_t step = real ? 1 : 2;
  // With a point count of 0, one point is still compared.
  const std::size_t count = static_cast<std::size_t>(d.numPoints == 0 ? 1 : d.numPoints);
  const std::size_t held = d.binary ? d.values.size() : d.fields.size();
  // The check runs before any indexing: 1025 complex points need 2050 values.
  if (held < count * step)
    return Differs("values read", static_cast<long long>(held),
                   static_cast<long long>(count * step));
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t part = 0; part < step; ++part) {
      const bool im = part == 1;
      // Beyond the measurement's data the wanted value is 0.
      const float raw = i < data.size() ? (im ? data[i].Im : data[i].Re) : 0.0f;
      const float want = complete ? SiValue(raw, factor) : raw;
      auto field = [&] { return "point " + std::to_string(i) + (im ? " Im" : " Re"); };
      if (d.binary) {
        // 58b holds the very float32 that was computed.
        const auto got = static_cast<float>(d.values[i * step + part]);
        if (!SameFloat(got, want)) return Differs(field(), got, want);
        continue;
      }
      const DecimalField& got = d.fields[i * step + part];
      // A field passes when it is the E13 decimal of the wanted float and either is finite itself
      // or the raw value was not finite. A finite raw value written as Inf or NaN therefore fails,
      // even when IsE13Of accepts it.
      if (IsE13Of(got, static_cast<double>(want))) [[likely]] {
        // A value the source holds as finite is never written as Inf or NaN.
        if (got.kind == DecimalField::Kind::Finite || !std::isfinite(raw)) continue;
      }
      return field() + ": file " + ShownDecimal(got) + ", measurement " +
             ShownDecimal(E13Decimal(static_cast<double>(want)));
    }
  }
  return std::nullopt;
}

namespace {

// The bytes of the file name's UTF-8 form, which record 1 of dataset 151 must equal.
std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

// Record 2 of dataset 151 for a header text: control bytes as blanks, trimmed, NONE when
// nothing is left, at most 80 columns.
std::string DescriptionOf(std::string_view headerText1) {
  std::string s(headerText1);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "NONE";
  // Both ends are trimmed before the cut to 80, so leading blanks never take up any of the 80
  // columns.
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  return TrimmedRight(s.substr(0, std::min<std::size_t>(s.size(), 80)));
}

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "14-Dec-26 00:31:05" at the start of a record: the moment a file was written, in form only.
bool WrittenWhen(std::string_view r) {
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // The separators are at indexes 2, 6, 9, 12 and 15. at % 3 == 0 keeps the month from matching
  // across two names, as "anF" would.
  if (r.size() < 18 || r[2] != '-' || r[6] != '-' || r[9] != ' ' || r[12] != ':' || r[15] != ':')
    return false;
  const std::string_view month = r.substr(3, 3);
  const auto at = kMonths.find(month);
  return Digits(r.substr(0, 2)) && at != std::string_view::npos && at % 3 == 0 &&
         Digits(r.substr(7, 2)) && Digits(r.substr(10, 2)) && Digits(r.substr(13, 2)) &&
         Digits(r.substr(16, 2));
}

// An I10 field holding a whole number, in form only.
bool WholeNumber(std::string_view field) {
  const auto first = field.find_first_not_of(' ');
  return first != std::string_view::npos && Digits(field.substr(first));
}

// Dataset 151 as the writer writes it: the file's name, the description of its first
// measurement, the program; when and by which version it was written in form only.
std::optional<std::string> Compare151(const Uff151& h, const std::string& fileName,
                                      std::string_view headerText1) {
  const auto& r = h.records;
  auto differs = [](int record, const std::string& what, const std::string& inFile,
                    const std::string& wanted) {
    return "dataset 151 record " + std::to_string(record) + " (" + what + "): file '" +
           ShownText(inFile) + "', measurement '" + ShownText(wanted) + "'";
  };
  if (r[0] != fileName) return differs(1, "model file name", r[0], fileName);
  const std::string description = DescriptionOf(headerText1);
  if (r[1] != description) return differs(2, "description", r[1], description);
  if (r[2] != texts::kUffProgramName) return differs(3, "program", r[2], texts::kUffProgramName);
  const std::string_view created = r[3];
  // Record 4 is exactly 50 columns: the date in its first 18, two whole numbers in the I10 fields
  // at columns 21 and 31, and a 0 right-aligned in columns 41 to 50.
  if (!WrittenWhen(created) || created.size() != 50 || !WholeNumber(created.substr(20, 10)) ||
      !WholeNumber(created.substr(30, 10)) || created.substr(40, 10) != "         0")
    return differs(4, "created, version, file type", r[3], "DD-MMM-YY HH:MM:SS, version, 0");
  // Records 5 and 7 hold the date alone, exactly 18 columns.
  for (const int k : {5, 7})
    if (!WrittenWhen(r[static_cast<std::size_t>(k - 1)]) || r[static_cast<std::size_t>(k - 1)].size() != 18)
      return differs(k, "date and time", r[static_cast<std::size_t>(k - 1)], "DD-MMM-YY HH:MM:SS");
  const std::string program = std::string(texts::kUffProgramName) + " ";
  const std::string_view version = std::string_view(r[5]).substr(std::min(r[5].size(), program.size()));
  // Record 6 is the program name, a blank, and a version with no blank in it.
  if (!r[5].starts_with(program) || version.empty() ||
      version.find(' ') != std::string_view::npos)
    return differs(6, "program and version", r[5], program + "VERSION");
  // Record 4's two numbers are the version's first two, as the writer takes them from it.
  std::string leading[2];
  std::string_view rest = version;
  // For version "3.12.4" the two leading numbers are "3" and "12". A version "3" gives "3" and an
  // empty second number, which record 4 must show as 0.
  for (std::string& number : leading) {
    const auto point = rest.find('.');
    number = std::string(rest.substr(0, point));
    rest = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
  }
  for (std::size_t k = 0; k < 2; ++k) {
    const std::string field(TrimView(std::string_view(created).substr(20 + 10 * k, 10)));
    const std::string wanted = leading[k].empty() ? "0" : leading[k];
    if (field != wanted)
      return differs(4, k == 0 ? "version" : "subversion", field, wanted + " (of version " +
                                                                       std::string(version) + ")");
  }
  return std::nullopt;
}

// Datasets 151 and 164 where the profile writes them: first in a complete-profile file (151
// naming the file and describing its first measurement, 164 SI), nowhere in a classic one.
std::optional<std::string> CompareUffLayout(const UffContent& file, const ExportSettings& s,
                                            const std::string& fileName,
                                            std::string_view headerText1) {
  const bool complete = s.uffProfile == UffProfile::Complete;
  // A classic file must hold neither dataset, in any number.
  if (!complete) {
    if (!file.headers.empty() || !file.units.empty())
      return std::string("a complete-profile file (datasets 151, 164) where the classic profile was asked");
    return std::nullopt;
  }
  if (file.headers.empty())
    return std::string("no dataset 151 (header), which the complete profile writes");
  if (file.units.empty())
    return std::string("no dataset 164 (units), which the complete profile writes");
  if (file.headers.size() != 1 || file.units.size() != 1)
    return "holds " + std::to_string(file.headers.size()) + " datasets 151 and " +
           std::to_string(file.units.size()) + " datasets 164, 1 each wanted";
  // file.order lists every dataset's number in file order, so 151 and 164 must be its first two
  // entries.
  if (file.order.size() < 2 || file.order[0].first != 151 || file.order[1].first != 164)
    return std::string("datasets 151 and 164 are not the file's first two");
  if (auto why = Compare151(file.headers[0], fileName, headerText1)) return why;
  const Uff164& u = file.units[0];
  if (u.unitsCode != 1)
    return Differs("dataset 164 units code", static_cast<long long>(u.unitsCode), 1LL);
  if (u.description != "SI: Meter (newton)")
    return "dataset 164 units description: file '" + ShownText(u.description) +
           "', measurement 'SI: Meter (newton)'";
  if (u.temperatureMode != 2)
    return Differs("dataset 164 temperature mode", static_cast<long long>(u.temperatureMode), 2LL);
  // The factors are compared with exact equality, so each must read as exactly 1.0.
  const double factors[3] = {u.length, u.force, u.temperature};
  const char* names[3] = {"length", "force", "temperature"};
  for (int k = 0; k < 3; ++k)
    if (factors[k] != 1.0)
      return Differs("dataset 164 " + std::string(names[k]) + " factor", factors[k], 1.0);
  if (u.temperatureOffset != 273.15)
    return Differs("dataset 164 temperature offset", u.temperatureOffset, 273.15);
  return std::nullopt;
}

std::string Shown(int v) { return std::to_string(v); }

template <typename F, typename T>
std::string DiffersFromTable(const std::string& field, F inFile, T inTable) {
  return field + ": file " + Shown(inFile) + ", table " + Shown(inTable);
}

}  // namespace

// Nodes and trace lines must come in the same order as in the tables. A wrong node label is named
// by the node's position, and later fields by the table's label.
std::optional<std::string> CompareGeometry(const UffContent& file, const Geometry& geometry) {
  if (file.nodes.size() != geometry.nodes.size())
    return "holds " + std::to_string(file.nodes.size()) + " nodes (dataset 2411), the node table " +
           std::to_string(geometry.nodes.size());
  for (std::size_t i = 0; i < file.nodes.size(); ++i) {
    const Uff2411Node& n = file.nodes[i];
    const GeometryNode& t = geometry.nodes[i];
    const std::string node = "node " + std::to_string(i + 1);
    if (n.label != t.label) return DiffersFromTable(node + " label", n.label, t.label);
    const std::string named = "node " + std::to_string(t.label);
    if (n.x != t.x) return DiffersFromTable(named + " x", n.x, t.x);
    if (n.y != t.y) return DiffersFromTable(named + " y", n.y, t.y);
    if (n.z != t.z) return DiffersFromTable(named + " z", n.z, t.z);
    if (n.exportSystem != 0 || n.displacementSystem != 0 || n.colour != 1)
      return named + " coordinate systems and colour: file " + Shown(n.exportSystem) + ", " +
             Shown(n.displacementSystem) + ", " + Shown(n.colour) + ", written 0, 0, 1";
  }
  if (file.traces.size() != geometry.traces.size())
    return "holds " + std::to_string(file.traces.size()) +
           " trace lines (datasets 82), the trace table " + std::to_string(geometry.traces.size());
  for (std::size_t i = 0; i < file.traces.size(); ++i) {
    const Uff82& f = file.traces[i];
    const TraceLine& t = geometry.traces[i];
    const std::string line = "trace line " + std::to_string(t.number);
    // A wrong trace number is named by its position, since the table's number could not identify
    // the line.
    if (f.number != t.number)
      return DiffersFromTable("trace line " + std::to_string(i + 1) + " number", f.number, t.number);
    if (f.colour != t.colour) return DiffersFromTable(line + " colour", f.colour, t.colour);
    // Each label must be "Trace line " followed by the table's number.
    if (f.label != "Trace line " + std::to_string(t.number))
      return line + " label: file '" + ShownText(f.label) + "', written 'Trace line " +
             std::to_string(t.number) + "'";
    if (f.nodes.size() != t.nodes.size())
      return DiffersFromTable(line + " number of nodes", static_cast<int>(f.nodes.size()),
                              static_cast<int>(t.nodes.size()));
    for (std::size_t k = 0; k < f.nodes.size(); ++k)
      if (f.nodes[k] != t.nodes[k])
        return DiffersFromTable(line + " node " + std::to_string(k + 1), f.nodes[k], t.nodes[k]);
  }
  return std::nullopt;
}

// A geometry file must pass the profile's layout check and hold no dataset 58 before its nodes and
// trace lines are compared with the tables.
std::optional<std::string> VerifyGeometryFile(const std::filesystem::path& path,
                                              const ExportSettings& settings,
                                              std::string_view headerText1) {
  std::string bytes, why;
  if (!ReadFile(path, bytes, why)) return why;
  if (!LooksLikeUff(bytes)) return std::string("not a UFF file");
  const auto file = ReadUffText(bytes, false, &why);
  if (!file) return why;
  if (auto layout = CompareUffLayout(*file, settings, NameOf(path), headerText1)) return layout;
  if (!file->datasets.empty())
    return "holds " + std::to_string(file->datasets.size()) + " datasets 58, none wanted";
  return CompareGeometry(*file, *settings.geometry);
}

std::optional<std::string> VerifyOutputFile(const std::filesystem::path& path,
                                            const Expectation& e) {
  // thread_local, so a thread reuses the buffer's capacity from file to file. VerifyOutputBytes is
  // done with it before the thread's next call.
  thread_local std::string bytes;
  std::string why;
  if (!ReadFile(path, bytes, why)) return why;
  return VerifyOutputBytes(bytes, NameOf(path), e);
}

std::optional<std::string> VerifyOutputBytes(std::string_view bytes, const std::string& fileName,
                                             const Expectation& e) {
  std::string why;
  if (e.settings.exportOrva) {
    // The leading bytes tell the format first, so a file of the other format gets a message naming
    // it instead of a parse error.
    if (!LooksLikeOrva(bytes))
      return std::string(LooksLikeUff(bytes) ? "a UFF file where ORVA was asked" : "not an ORVA file");
    auto file = ReadOrvaBytes(bytes, bytes.size(), true, &why);
    if (!file) return why;
    return CompareOrva(*file, e);
  }
  if (!LooksLikeUff(bytes))
    return std::string(LooksLikeOrva(bytes) ? "an ORVA file where UFF was asked" : "not a UFF file");
  auto file = ReadUffText(bytes, UffValueReading::Decimals, &why);
  if (!file) return why;
  if (auto layout = CompareUffLayout(*file, e.settings, fileName,
                                     e.measurement->header.HeaderText1))
    return layout;
  // A complete-profile file holds 151, 164 and the one dataset 58, and a classic file only the
  // dataset 58.
  const std::size_t wanted = e.settings.uffProfile == UffProfile::Complete ? 3 : 1;
  if (file->datasets.size() != 1 || file->order.size() != wanted)
    return "holds " + std::to_string(file->order.size()) + " datasets, " +
           std::to_string(wanted) + " wanted";
  if (auto differs = CompareUff58(file->datasets[0], e))
    return "dataset 58" + std::string(file->datasets[0].binary ? "b" : "") + ": " + *differs;
  return std::nullopt;
}

SingleFileProof::SingleFileProof(const std::filesystem::path& path,
                                 const ExportSettings& settings)
    : settings_(settings), fileName_(NameOf(path)) {
  // The first bytes tell the format before any dataset is read.
  std::string head(8, '\0');
  std::size_t got = 0;
  {
    // The scope closes the first reader before file_ opens the same path for the stream.
    RegularFileReader first;
    const int e = first.Open(path);
    if (e != 0 || !first.Read(head.data(), head.size(), got)) {
      failure_ = e == ENOENT ? "missing" : "cannot be read";
      return;
    }
  }
  head.resize(got);
  if (!LooksLikeUff(head)) {
    failure_ = LooksLikeOrva(head) ? "an ORVA file where UFF was asked" : "not a UFF file";
    return;
  }
  if (file_.Open(path) != 0) {
    failure_ = "cannot be read";
    return;
  }
  // stream_ stays empty after any failure above; Next and Finish check failure_ before they use
  // it.
  stream_.emplace(file_, UffValueReading::Decimals);
}

// Collects every dataset other than 58 into others_ as it passes and stops at the next 58, so
// others_ holds all that came before it. order records every dataset, including the 58s.
bool SingleFileProof::NextFunction() {
  while (stream_->Next(dataset_)) {
    others_.order.emplace_back(dataset_.number, dataset_.line);
    switch (dataset_.number) {
      case 58: return true;
      case 151: others_.headers.push_back(dataset_.d151); break;
      case 164: others_.units.push_back(dataset_.d164); break;
      case 2411:
        others_.nodes.insert(others_.nodes.end(), dataset_.nodes.begin(), dataset_.nodes.end());
        break;
      case 82: others_.traces.push_back(dataset_.d82); break;
      default: break;
    }
  }
  // The stream's end is not a failure; only a refusal is recorded.
  if (stream_->Refused()) failure_ = stream_->Refusal();
  return false;
}

std::optional<std::string> SingleFileProof::Layout() {
  if (auto layout = CompareUffLayout(others_, settings_, fileName_, firstText1_)) return layout;
  if (settings_.WritesGeometry())
    if (auto geometry = CompareGeometry(others_, *settings_.geometry)) return geometry;
  return std::nullopt;
}

std::optional<std::string> SingleFileProof::Next(const Expectation& e) {
  if (failure_) return failure_;
  // The first expectation's HeaderText1 is what dataset 151 must describe.
  if (compared_ == 0) firstText1_ = e.measurement->header.HeaderText1;
  if (!NextFunction()) {
    if (!failure_) {
      // The layout first, as a file of another profile is more telling than its count.
      failure_ = Layout();
      if (!failure_)
        failure_ = "holds " + std::to_string(compared_) + " datasets 58, more were written";
    }
    return failure_;
  }
  // What lies before the first dataset 58 (151, 164, the geometry) is all there is of it.
  if (!laidOut_) {
    laidOut_ = true;
    if ((failure_ = Layout())) return failure_;
  }
  // Counts the 58s handed out, the differing one included, to number the messages.
  ++compared_;
  if (auto d = CompareUff58(dataset_.d58, e))
    failure_ = "dataset " + std::to_string(compared_) + " (" + e.measurement->SourceFileName +
               "): " + *d;
  return failure_;
}

std::optional<std::string> SingleFileProof::Finish() {
  if (failure_) return failure_;
  // The surplus 58s are counted to the end so that the message gives the file's total; a refusal
  // while counting is returned instead.
  if (NextFunction()) {
    std::size_t more = 1;
    while (NextFunction()) ++more;
    if (failure_) return failure_;
    return "holds " + std::to_string(compared_ + more) + " datasets 58, " +
           std::to_string(compared_) + " were written";
  }
  if (failure_) return failure_;
  return Layout();
}

std::optional<std::string> VerifySingleFile(const std::filesystem::path& path,
                                            const std::vector<Expectation>& expected) {
  // The proof uses the first expectation's settings for the whole file's layout.
  if (expected.empty()) return std::nullopt;
  SingleFileProof proof(path, expected[0].settings);
  for (const Expectation& e : expected)
    if (auto why = proof.Next(e)) return why;
  return proof.Finish();
}

void ReportMismatch(const std::string& fileName, const std::string& reason, MessageSink& sink) {
  sink.Show({texts::kVerifyMismatch, texts::kErrorTitle, MessageIcon::Exclamation, fileName,
             fileName + ": " + reason});
}

VerifyOnlySummary VerifyOutputsInPlace(const DofList& list, const ExportSettings& settings,
                                       MessageSink& sink) {
  VerifyOnlySummary summary;
  summary.groups = GroupCount(list);
  const bool matFile = settings.exportMat;
  // There are three modes: the MATLAB file, gathered and checked after the loop; the single UFF
  // file, followed as measurements are read; and one file per measurement, checked at once.
  const bool single = !matFile && !settings.exportOrva && settings.uffSingleFile;
  // The MATLAB file is read whole, so its measurements are kept until the queue's end.
  std::vector<Measurement> kept;
  std::vector<std::pair<std::string, std::string>> keptLines;
  // The single file is read along with the queue: one measurement and one dataset at a time.
  std::optional<SingleFileProof> proof;
  const auto singlePath = single ? OutputPath(settings.DestinationPath, settings.uffSingleFileName)
                                 : std::nullopt;
  if (singlePath) proof.emplace(*singlePath, settings);
  int singleCount = 0;
  std::optional<std::string> singleReason;
  SourceLookup lookup(SourceLookup::Order::ListingFirst);  // it writes nothing
  // The first measurement written: the geometry file's dataset 151 describes it.
  std::optional<std::string> firstText1;
  for (int g = 0; g < summary.groups; ++g) {
    Measurement m;
    // Group g begins at list entry 4 * g.
    const int groupIndex = 4 * g;
    const ReadOutcome read = ReadMeasurement(m, list, groupIndex, settings, sink, lookup);
    if (read == ReadOutcome::Failed) {
      ++summary.failed;
      continue;
    }
    if (read == ReadOutcome::UnknownKind) {
      sink.Show({UnsupportedKindText(m), texts::kErrorTitle, MessageIcon::Exclamation,
                 m.SourceFileName, {}});
      ++summary.failed;
      continue;
    }
    // The extremes an ORVA file's records carry, as the run gives them to the writer.
    ComputeExtremes(m);
    const std::string lineA(LineOf(list, groupIndex, 1)), lineB(LineOf(list, groupIndex, 2));
    const auto labels = LabelProblems(lineA, lineB);
    if (!labels.empty()) {
      sink.Show({texts::kVerifyMismatch, texts::kErrorTitle, MessageIcon::Exclamation,
                 m.SourceFileName, m.SourceFileName + ": its DOF labels cannot be encoded"});
      ++summary.failed;
      continue;
    }
    if (!firstText1) firstText1 = m.header.HeaderText1;
    if (single) {
      ++singleCount;
      // Once a reason is found, later measurements are not compared but still counted, and at the
      // end every counted one fails.
      if (!proof) singleReason = "no destination";
      else if (!singleReason) singleReason = proof->Next(Expectation{&m, lineA, lineB, settings});
      continue;
    }
    if (matFile) {
      kept.push_back(std::move(m));
      keptLines.emplace_back(lineA, lineB);
      continue;
    }
    const std::string name = OutputFileName(m.header, lineA, lineB, settings);
    const auto path = OutputPath(settings.DestinationPath, name);
    const Expectation e{&m, lineA, lineB, settings};
    auto reason = path ? VerifyOutputFile(*path, e) : std::optional<std::string>("no destination");
    if (reason) {
      ReportMismatch(name, m.SourceFileName + " -> " + *reason, sink);
      ++summary.failed;
    } else {
      ++summary.verified;
    }
  }
  if (matFile && !kept.empty()) {
    std::vector<Expectation> expected;
    for (std::size_t i = 0; i < kept.size(); ++i)
      expected.push_back({&kept[i], keptLines[i].first, keptLines[i].second, settings});
    const auto path = OutputPath(settings.DestinationPath, settings.matFileName);
    auto reason = path ? VerifyMatFile(*path, expected) : std::optional<std::string>("no destination");
    if (reason) {
      ReportMismatch(settings.matFileName, *reason, sink);
      // One bad MATLAB file fails every measurement kept for it.
      summary.failed += static_cast<int>(kept.size());
    } else {
      summary.verified += static_cast<int>(kept.size());
    }
  }
  // Here the geometry file is read only for separate outputs; for a single file, geometry is part
  // of the proof's Layout.
  if (!single && !matFile && settings.WritesGeometry() && summary.groups > 0) {
    const std::string name = GeometryFileName(settings.UffExtension);
    const auto path = OutputPath(settings.DestinationPath, name);
    // Dataset 151 must describe the first measurement that passed the checks above, or an empty
    // text when none did.
    auto reason = path ? VerifyGeometryFile(*path, settings, firstText1.value_or(""))
                       : std::optional<std::string>("no destination");
    if (reason) {
      ReportMismatch(name, *reason, sink);
      ++summary.failed;
    }
  }
  if (single && singleCount > 0) {
    if (!singleReason) singleReason = proof->Finish();
    if (singleReason) {
      ReportMismatch(settings.uffSingleFileName, *singleReason, sink);
      summary.failed += singleCount;
    } else {
      summary.verified += singleCount;
    }
  }
  return summary;
}

namespace {

// The settings that decide an output's bytes, alike.
bool SameOutputSettings(const ExportSettings& a, const ExportSettings& b) {
  auto same = [](const ChannelSettings& x, const ChannelSettings& y) {
    return x.UnitIndex == y.UnitIndex && x.CalibrationFactor == y.CalibrationFactor &&
           x.Coupling == y.Coupling;
  };
  return a.exportOrva == b.exportOrva && a.uffSingleFile == b.uffSingleFile &&
         a.uffProfile == b.uffProfile && a.uffBinary == b.uffBinary &&
         a.channelAFixed == b.channelAFixed && a.UffExtension == b.UffExtension &&
         same(a.channels[0], b.channels[0]) && same(a.channels[1], b.channels[1]);
}

// The file in place holds exactly these bytes.
bool FileHolds(const std::filesystem::path& path, std::string_view built) {
  // thread_local for the same reuse of capacity as in VerifyOutputFile.
  thread_local std::string bytes;
  std::string why;
  return ReadFile(path, bytes, why) && bytes == built;
}

}  // namespace

ExportResult VerifyingExporter::Check(const Pending& p, const ExportSettings& settings,
                                      ExportResult result, MessageSink& sink,
                                      const PreparedExport* prepared) {
  // A failed write is passed through unchecked.
  if (!result.written) return result;
  if (settings.exportMat) {
    // The MATLAB file is read back whole, once it is in place.
    if (mat_.empty()) {
      matSettings_ = settings;
      matName_ = result.currentFileName;
    }
    mat_.push_back(p);
    return result;
  }
  if (!settings.exportOrva && settings.uffSingleFile) {
    if (single_.empty()) {
      singleSettings_ = settings;
      singleName_ = result.currentFileName;
    }
    single_.push_back(p);
    return result;
  }
  const auto path = OutputPath(settings.DestinationPath, result.currentFileName);
  if (!path) return result;
  const Expectation e{&p.measurement, p.lineA, p.lineB, settings};
  // Read on the thread that built them, the bytes hold the measurement (or not) as a file of
  // them does: a file in place that holds exactly those bytes needs no second reading.
  const bool built = prepared && p.built && SameOutputSettings(p.builtSettings, settings) &&
                     FileHolds(*path, prepared->bytes);
  // A reused result also needs the file in place to hold exactly the built bytes; otherwise the
  // file itself is read and compared.
  if (auto reason = built ? p.builtReason : VerifyOutputFile(*path, e)) {
    ++mismatches_;
    ReportMismatch(result.currentFileName, *reason, sink);
    // A mismatch turns the result into one not written.
    result.written = false;
  }
  // The geometry file is written with the run's first output: read back once, after it.
  if (settings.WritesGeometry() && !geometryChecked_) {
    // Set on the first output that writes geometry, so the geometry file is read once, against
    // that output's HeaderText1.
    geometryChecked_ = true;
    const std::string name = GeometryFileName(settings.UffExtension);
    if (const auto geometry = OutputPath(settings.DestinationPath, name)) {
      if (auto reason = VerifyGeometryFile(*geometry, settings, p.measurement.header.HeaderText1)) {
        ++mismatches_;
        ReportMismatch(name, *reason, sink);
      }
    }
  }
  return result;
}

// The expectations point into single_, so they are used up before single_ is cleared.
void VerifyingExporter::CheckSingleFile(MessageSink& sink) {
  if (single_.empty()) return;
  std::vector<Expectation> expected;
  expected.reserve(single_.size());
  for (const auto& p : single_) expected.push_back({&p.measurement, p.lineA, p.lineB, singleSettings_});
  if (const auto path = OutputPath(singleSettings_.DestinationPath, singleName_)) {
    if (auto reason = VerifySingleFile(*path, expected)) {
      ++mismatches_;
      ReportMismatch(singleName_, *reason, sink);
    }
  }
  single_.clear();
}

void VerifyingExporter::CheckMatFile(MessageSink& sink) {
  if (mat_.empty()) return;
  std::vector<Expectation> expected;
  expected.reserve(mat_.size());
  for (const auto& p : mat_) expected.push_back({&p.measurement, p.lineA, p.lineB, matSettings_});
  if (const auto path = OutputPath(matSettings_.DestinationPath, matName_)) {
    if (auto reason = VerifyMatFile(*path, expected)) {
      ++mismatches_;
      ReportMismatch(matName_, *reason, sink);
    }
  }
  mat_.clear();
}

void VerifyingExporter::EndRun(MessageSink& sink) {
  // The inner exporter's EndRun runs first, and the deferred files are read after it.
  inner_.EndRun(sink);
  CheckSingleFile(sink);
  CheckMatFile(sink);
}

void VerifyingExporter::Prepare(const Measurement& m, const DofList& list, int groupIndex,
                                const ExportSettings& settings, PreparedExport& out,
                                MessageSink& sink) const {
  inner_.Prepare(m, list, groupIndex, settings, out, sink);
  Pending p{m, std::string(LineOf(list, groupIndex, 1)), std::string(LineOf(list, groupIndex, 2))};
  // A file of its own that is the built bytes alone (ORVA, classic UFF): read back here, on
  // the building thread, by the same readers and comparisons.
  const bool uffSingle = !settings.exportOrva && settings.uffSingleFile;
  const bool complete = !settings.exportOrva && settings.uffProfile == UffProfile::Complete;
  // The result is stored with the settings it was built under, which Check compares before reusing
  // it.
  if (out.ready && !uffSingle && !complete && !settings.exportMat) {
    p.built = true;
    p.builtSettings = settings;
    p.builtReason = VerifyOutputBytes(out.bytes, out.fileName,
                                      Expectation{&p.measurement, p.lineA, p.lineB, settings});
  }
  // pending_ is keyed by the PreparedExport's address and shared with Commit, hence the lock.
  const std::lock_guard lock(pendingMutex_);
  pending_[&out] = std::move(p);
}

ExportResult VerifyingExporter::Commit(const PreparedExport& prepared,
                                       const ExportSettings& settings, bool lastGroup,
                                       MessageSink& sink) {
  ExportResult result = inner_.Commit(prepared, settings, lastGroup, sink);
  Pending p;
  {
    const std::lock_guard lock(pendingMutex_);
    auto it = pending_.find(&prepared);
    // An output that Prepare never recorded is returned as the inner exporter committed it.
    if (it == pending_.end()) return result;
    // Moved out under the lock, so Check runs without holding it.
    p = std::move(it->second);
    pending_.erase(it);
  }
  return Check(p, settings, std::move(result), sink, &prepared);
}

}  // namespace kt
