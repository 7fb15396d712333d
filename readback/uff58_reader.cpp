/*
 * Reads dataset 58 through a RecordReader in three stages: five ID lines, records 6 to 11 parsed
 * by fixed columns, then the values. The values are read either as text lines of 13- or 20-column
 * fields or, for 58b, as one block of raw bytes. For a 58b dataset, ReadUff58bHeader parses the
 * number line's fields first, and its result is passed to ReadUff58 as binary. The caller's
 * UffValueReading decides whether text values are only walked for layout, stored as doubles, or
 * kept as DecimalField decimals.
 */
#include "readback/uff58_reader.h"

#include <algorithm>
#include <bit>

#include "core/byte_order.h"
#include "core/text.h"

namespace kt {

namespace {

// Record 6, DOF identification.
constexpr Column kFunctionType{1, 5, "function type"};
constexpr Column kFunctionId{6, 10, "function identification number"};
constexpr Column kVersion{16, 5, "version number"};
constexpr Column kLoadCase{21, 10, "load case"};
constexpr Column kResponseName{32, 10, "response entity name"};
constexpr Column kResponseNode{42, 10, "response node"};
constexpr Column kResponseDirection{52, 4, "response direction"};
constexpr Column kReferenceName{57, 10, "reference entity name"};
constexpr Column kReferenceNode{67, 10, "reference node"};
constexpr Column kReferenceDirection{77, 4, "reference direction"};
// Columns 31 and 56 sit between the load case and the response name, and between the response
// direction and the reference name; both must be blank.
constexpr std::size_t kRecord6Separators[] = {31, 56};

// Record 7, data form.
constexpr Column kOrdinateType{1, 10, "ordinate data type"};
constexpr Column kNumPoints{11, 10, "number of points"};
constexpr Column kSpacing{21, 10, "abscissa spacing"};
constexpr Column kXStart{31, 13, "abscissa minimum"};
constexpr Column kXIncrement{44, 13, "abscissa increment"};
constexpr Column kZValue{57, 13, "z-axis value"};
// Record 7's last field ends at column 69; columns 70 to 80 must be blank.
constexpr std::size_t kRecord7End = 69;

// Records 8 to 11, data characteristics.
constexpr Column kDataType{1, 10, "specific data type"};
constexpr Column kLengthExp{11, 5, "length units exponent"};
constexpr Column kForceExp{16, 5, "force units exponent"};
constexpr Column kTemperatureExp{21, 5, "temperature units exponent"};
constexpr Column kAxisLabel{27, 20, "axis label"};
constexpr Column kUnitLabel{48, 20, "axis units label"};
// Columns 26 and 47 separate the exponents, the axis label and the unit label, and must be blank.
constexpr std::size_t kAxisSeparators[] = {26, 47};
constexpr std::size_t kAxisEnd = 67;

// 58b's line 2.
constexpr Column kByteOrder{8, 6, "byte ordering"};
constexpr Column kFloatFormat{14, 6, "floating-point format"};
constexpr Column kAsciiLines{20, 12, "number of ASCII lines"};
constexpr Column kByteCount{32, 12, "number of bytes"};

// ID line 5 holds this alone.
constexpr std::string_view kIdLine5 = "NONE";

// Reads one of records 8 to 11: four integers, the blank separators and blank tail, then the two
// labels trimmed.
bool ReadAxis(RecordReader& r, std::string_view l, const char* record, Uff58::Axis& a) {
  if (!r.Width(l, kUffRecordWidth, record) || !r.Integer(l, kDataType, a.dataType) ||
      !r.Integer(l, kLengthExp, a.lengthExp) || !r.Integer(l, kForceExp, a.forceExp) ||
      !r.Integer(l, kTemperatureExp, a.temperatureExp))
    return false;
  for (std::size_t c : kAxisSeparators)
    if (!r.Blank(l, c, c, record)) return false;
  if (!r.Blank(l, kAxisEnd + 1, kUffRecordWidth, record)) return false;
  a.label = std::string(TrimView(FieldOf(l, kAxisLabel)));
  a.unitLabel = std::string(TrimView(FieldOf(l, kUnitLabel)));
  return true;
}

// The values of a 58b dataset: exactly the bytes its line 2 announces, little-endian, then
// the closing delimiter directly after the last byte.
bool ReadBinaryValues(RecordReader& r, Uff58& d, bool withValues, const Uff58bHeader& b,
                      std::size_t count, std::size_t width) {
  d.binary = true;
  // The announced byte count must equal count × width. For example, 100 complex single-precision
  // points give count 200 × 4 = 800 bytes.
  const auto wanted = static_cast<long long>(count * width);
  if (b.bytes != wanted)
    return r.Refuse("58b announces " + std::to_string(b.bytes) + " bytes, its record 7 asks for " +
                    std::to_string(wanted));
  // The bytes are taken even when the values are not kept, so that the closing delimiter is
  // checked at the right place.
  const auto data = r.lines.Bytes(static_cast<std::size_t>(wanted));
  if (!data) return Refused(r.why, "ends inside a dataset, in its binary values");
  if (withValues) {
    d.values.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      const char* p = data->data() + k * width;
      // Each value is read little-endian. A 4-byte float is widened to double; an 8-byte value is
      // built from two 32-bit loads, the low word first, and its bits are taken as a double.
      d.values[k] = width == 4 ? static_cast<double>(std::bit_cast<float>(LoadLE32u(p)))
                               : std::bit_cast<double>(static_cast<std::uint64_t>(LoadLE32u(p)) |
                                                       (static_cast<std::uint64_t>(LoadLE32u(p + 4)) << 32));
    }
  }
  return r.Closing("after " + std::to_string(count) + " values");
}

}  // namespace

bool ReadUff58bHeader(RecordReader& r, std::string_view l, Uff58bHeader& b) {
  // The byte count is read as an int and then widened into b.bytes.
  int bytes = 0;
  if (!r.Integer(l, kByteOrder, b.byteOrder) || !r.Integer(l, kFloatFormat, b.floatFormat) ||
      !r.Integer(l, kAsciiLines, b.asciiLines) || !r.Integer(l, kByteCount, bytes))
    return false;
  b.bytes = bytes;
  // Only byte order 1, float format 2 and 11 ASCII lines are accepted; any other value is refused
  // by name.
  if (b.byteOrder != 1)
    return r.Refuse("byte ordering " + std::to_string(b.byteOrder) + " is not read");
  if (b.floatFormat != 2)
    return r.Refuse("floating-point format " + std::to_string(b.floatFormat) + " is not read");
  if (b.asciiLines != 11) return r.Refuse(std::to_string(b.asciiLines) + " ASCII lines, not 11");
  return true;
}

// values and binary are reset first, so a reused d never carries the previous dataset's values
// into a refusal or a skip.
bool ReadUff58(RecordReader& r, Uff58& d, UffValueReading reading, const Uff58bHeader* binary) {
  d.values.clear();
  d.binary = false;
  for (std::size_t k = 0; k < d.idLines.size(); ++k) {
    auto l = r.Line("ID lines");
    if (!l) return false;
    // The first four ID lines must be 80 columns wide. The fifth must be exactly "NONE" with no
    // padding; Refuse returns false, so the negated call ends the read only when the line differs.
    if (k + 1 < d.idLines.size() ? !r.Width(*l, kUffRecordWidth, "an ID line")
                                 : *l != kIdLine5 && !r.Refuse("ID line 5 is not NONE alone"))
      return false;
    d.idLines[k].assign(*l);
  }
  auto l = r.Line("record 6");
  if (!l) return false;
  // Columns that are not read here, apart from the two trimmed names, are held by the separator
  // checks that follow.
  if (!r.Width(*l, kUffRecordWidth, "record 6") || !r.Integer(*l, kFunctionType, d.functionType) ||
      !r.Integer(*l, kFunctionId, d.functionId) || !r.Integer(*l, kVersion, d.version) ||
      !r.Integer(*l, kLoadCase, d.loadCase) || !r.Integer(*l, kResponseNode, d.responseNode) ||
      !r.Integer(*l, kResponseDirection, d.responseDirection) ||
      !r.Integer(*l, kReferenceNode, d.referenceNode) ||
      !r.Integer(*l, kReferenceDirection, d.referenceDirection))
    return false;
  for (std::size_t c : kRecord6Separators)
    if (!r.Blank(*l, c, c, "record 6")) return false;
  d.responseName = std::string(TrimView(FieldOf(*l, kResponseName)));
  d.referenceName = std::string(TrimView(FieldOf(*l, kReferenceName)));
  l = r.Line("record 7");
  if (!l) return false;
  if (!r.Width(*l, kUffRecordWidth, "record 7") || !r.Integer(*l, kOrdinateType, d.ordinateType) ||
      !r.Integer(*l, kNumPoints, d.numPoints) || !r.Integer(*l, kSpacing, d.spacing) ||
      !r.Real(FieldOf(*l, kXStart), kXStart.name, d.xStart) ||
      !r.Real(FieldOf(*l, kXIncrement), kXIncrement.name, d.xIncrement) ||
      !r.Real(FieldOf(*l, kZValue), kZValue.name, d.zValue) ||
      !r.Decimal(FieldOf(*l, kXStart), kXStart.name, d.xStartField) ||
      !r.Decimal(FieldOf(*l, kXIncrement), kXIncrement.name, d.xIncrementField) ||
      !r.Decimal(FieldOf(*l, kZValue), kZValue.name, d.zField) ||
      !r.Blank(*l, kRecord7End + 1, kUffRecordWidth, "record 7"))
    return false;
  static const char* const kAxisRecords[4] = {"record 8", "record 9", "record 10", "record 11"};
  for (std::size_t k = 0; k < d.axes.size(); ++k) {
    l = r.Line("records 8 to 11");
    if (!l || !ReadAxis(r, *l, kAxisRecords[k], d.axes[k])) return false;
  }
  // These checks run only after records 8 to 11 are read, so each refusal comes after all the
  // header lines have been consumed.
  if (d.ordinateType != 2 && d.ordinateType != 4 && d.ordinateType != 5 && d.ordinateType != 6)
    return r.Refuse("ordinate data type " + std::to_string(d.ordinateType) + " is not read");
  if (d.spacing != 1) return r.Refuse("uneven abscissa spacing is not read");
  if (d.numPoints < 0) return r.Refuse("number of points " + std::to_string(d.numPoints));
  // Ordinate types 4 and 6 use 20-column fields, four to a line (8 bytes in 58b); types 2 and 5
  // use 13-column fields, six to a line (4 bytes).
  const bool dbl = d.ordinateType == 4 || d.ordinateType == 6;
  const std::size_t width = dbl ? 20 : 13, perLine = dbl ? 4 : 6;
  // A dataset of no points still carries one point, as the writer writes at least one.
  const std::size_t count =
      static_cast<std::size_t>(d.numPoints == 0 ? 1 : d.numPoints) * (d.Complex() ? 2 : 1);
  const bool withValues = reading != UffValueReading::Skip;
  const bool decimals = reading == UffValueReading::Decimals && !binary;
  // Room for the values the rest of the text can hold, never more than it asks for: a number
  // of points in a record sizes nothing before the text shows them (each value takes two
  // bytes at least, a digit and a line end).
  const std::size_t room = std::min(count, r.lines.Remaining() / 2 + 1);
  // Decimal fields are used only for text datasets. They start at room, grow line by line, and end
  // at count.
  if (decimals)
    d.fields.resize(room);
  else
    d.fields.clear();
  if (withValues && !decimals) d.values.reserve(room);
  if (binary) return ReadBinaryValues(r, d, withValues, *binary, count, dbl ? 8 : 4);
  std::size_t taken = 0;
  // Each line holds up to perLine values; the last line holds what remains, count − taken.
  while (taken < count) {
    l = r.Line("data values");
    if (!l) return false;
    if (*l == kUffDelimiter)
      return r.Refuse("the dataset ends after " + std::to_string(taken) + " of its " +
                      std::to_string(count) + " values");
    const std::size_t here = std::min(perLine, count - taken);
    // A blank field where a value belongs: the dataset holds fewer values than it says.
    if (TrimView(FieldOf(*l, (here - 1) * width + 1, width)).empty()) {
      std::size_t k = 0;
      while (k < here && !TrimView(FieldOf(*l, k * width + 1, width)).empty()) ++k;
      return r.Refuse("the dataset ends after " + std::to_string(taken + k) + " of its " +
                      std::to_string(count) + " values");
    }
    // Single precision lines are 80 columns, blank after their last field (double precision
    // lines are not the program's and are read as they come).
    if (!dbl) {
      if (!r.Width(*l, kUffRecordWidth, "a data line")) return false;
      // The first column after the line's last field: 6 × 13 + 1 = 79 for a full single-precision
      // line.
      const std::size_t first = here * width + 1;
      // On the final line, any non-blank character after the last value is refused, naming that
      // character and its column; other lines meet the plain blank check below.
      if (taken + here == count && l->find_first_not_of(' ', first - 1) != std::string_view::npos) {
        const std::size_t at = l->find_first_not_of(' ', first - 1);
        return r.RefuseAt(at + 1, "'" + std::string(1, (*l)[at]) + "' after the last of the " +
                                      std::to_string(count) + " values its number of points " +
                                      std::to_string(d.numPoints) + " announces");
      }
      if (!r.Blank(*l, first, kUffRecordWidth, "a data line")) return false;
    }
    if (decimals) {
      if (d.fields.size() < taken + here) d.fields.resize(taken + here);
      DecimalField* out = d.fields.data() + taken;
      const char* text = l->data();
      for (std::size_t k = 0; k < here; ++k) {
        // Whole fields: the blank check above saw the last one within the line.
        const std::string_view field(text + k * width, std::min(width, l->size() - k * width));
        // ParseWrittenE13 is tried first; r.Decimal runs only when it fails, and only r.Decimal
        // can refuse.
        if (!ParseWrittenE13(field, out[k]) && !r.Decimal(field, "data value", out[k]))
          return false;
      }
    } else if (withValues) {
      for (std::size_t k = 0; k < here; ++k) {
        double v = 0;
        // substr stops at the line's end, so a short last field is passed as it is.
        if (!r.Real(l->substr(k * width, width), "data value", v)) return false;
        d.values.push_back(v);
      }
    }
    taken += here;
  }
  // Leaves exactly count decimal fields, one for each value read.
  if (decimals) d.fields.resize(count);
  // The delimiter must follow the last value line directly.
  return r.Closing("after " + std::to_string(count) + " values");
}

}  // namespace kt
