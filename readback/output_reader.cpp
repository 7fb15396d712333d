#include "readback/output_reader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/atomic_file.h"
#include "core/byte_order.h"
#include "core/power_of_ten.h"
#include "core/reader.h"
#include "core/tables.h"
#include "core/text.h"

namespace kt {

namespace {

float LoadLE32f(const char* p) { return std::bit_cast<float>(LoadLE32u(p)); }

// Named offsets of the ORVA records.
constexpr std::size_t kFunctionHeader = 16;
constexpr std::size_t kAbscissa = 436;
constexpr std::size_t kChannelRecord[2] = {456, 554};

bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

}  // namespace

bool LooksLikeOrva(std::string_view b) {
  return b.size() >= 4 && LoadLE16(b.data()) == 2829 && LoadLE16(b.data() + 2) == 16;
}

MeasurementKind KindOfOrvaFunctionType(int functionType) {
  switch (functionType) {
    case 1: return MeasurementKind::Time;
    case 12: return MeasurementKind::Aps;
    case 13: return MeasurementKind::Cps;
    case 0: return MeasurementKind::Frf;
    case 2: return MeasurementKind::Coh;
    default: return MeasurementKind::Unknown;
  }
}

long long OrvaStoredPoints(const OrvaContent& h) {
  return h.NumPoints + (KindOfOrvaFunctionType(h.FunctionType) == MeasurementKind::Time ? 1 : 0);
}

std::optional<OrvaContent> ReadOrvaRecords(std::string_view bytes, std::string* why) {
  if (!LooksLikeOrva(bytes)) {
    Fail(why, "not an ORVA file: no file tag 2829");
    return std::nullopt;
  }
  if (bytes.size() < kOrvaHeaderBytes) {
    Fail(why, "ends before its data: " + std::to_string(bytes.size()) +
                  " bytes, its records need " + std::to_string(kOrvaHeaderBytes));
    return std::nullopt;
  }
  const char* p = bytes.data();
  OrvaContent c;
  c.fileBytes = bytes.size();
  c.FileTag = LoadLE16(p);
  c.PreambleSize = LoadLE16(p + 2);
  const char* f = p + kFunctionHeader;
  c.FunctionType = LoadLE16(f);
  c.NumPoints = LoadLE16(f + 4);
  c.Title.assign(f + 26, 128);
  c.Creator.assign(f + 338, 24);
  c.MinReal = LoadLE32f(f + 392);
  c.MaxReal = LoadLE32f(f + 396);
  c.MinImag = LoadLE32f(f + 400);
  c.MaxImag = LoadLE32f(f + 404);
  c.MaxMagnitude = LoadLE32f(f + 408);
  c.XStart = LoadLE32f(p + kAbscissa);
  c.XIncrement = LoadLE32f(p + kAbscissa + 4);
  c.XEnd = LoadLE32f(p + kAbscissa + 8);
  for (int i = 0; i < 2; ++i) {
    const char* r = p + kChannelRecord[i];
    OrvaChannel& ch = c.channels[static_cast<std::size_t>(i)];
    ch.DofCode = LoadLE16(r);
    ch.UnitIndex = LoadLE16(r + 2);
    ch.UnitName.assign(r + 4, 8);
    ch.Calibration = LoadLE32f(r + 36);
    ch.CouplingCode = LoadLE16(r + 96);
  }
  return c;
}

std::optional<OrvaContent> ReadOrvaBytes(std::string_view bytes, std::uint64_t fileBytes,
                                         bool withData, std::string* why) {
  auto records = ReadOrvaRecords(bytes, why);
  if (!records) return std::nullopt;
  OrvaContent& c = *records;
  c.fileBytes = fileBytes;
  const long long points = OrvaStoredPoints(c);
  if (points < 1) {
    Fail(why, "NumPoints " + std::to_string(c.NumPoints) + " gives no data");
    return std::nullopt;
  }
  const std::uint64_t wanted = kOrvaHeaderBytes + 8 * static_cast<std::uint64_t>(points);
  if (fileBytes < wanted) {
    Fail(why, "ends before its data: it has " + std::to_string(fileBytes) +
                  " bytes, its NumPoints " + std::to_string(c.NumPoints) + " asks for " +
                  std::to_string(wanted));
    return std::nullopt;
  }
  if (fileBytes > wanted) {
    Fail(why, "holds " + std::to_string(fileBytes - wanted) + " bytes after its " +
                  std::to_string(points) + " points");
    return std::nullopt;
  }
  if (!withData) return records;
  if (bytes.size() < wanted) {
    Fail(why, "ends before its data");
    return std::nullopt;
  }
  c.data.resize(static_cast<std::size_t>(points));
  const char* d = bytes.data() + kOrvaHeaderBytes;
  for (auto& point : c.data) {
    point.Re = LoadLE32f(d);
    point.Im = LoadLE32f(d + 4);
    d += 8;
  }
  return records;
}

bool LooksLikeUff(std::string_view b) {
  std::size_t i = 0;
  while (i < b.size() && b[i] == ' ') ++i;
  return i + 2 <= b.size() && b.substr(i, 2) == "-1" &&
         (i + 2 == b.size() || b[i + 2] == '\r' || b[i + 2] == '\n');
}

MeasurementKind KindOfUffFunctionType(int functionType) {
  switch (functionType) {
    case 1: return MeasurementKind::Time;
    case 2: return MeasurementKind::Aps;
    case 3: return MeasurementKind::Cps;
    case 4: return MeasurementKind::Frf;
    case 6: return MeasurementKind::Coh;
    default: return MeasurementKind::Unknown;
  }
}

namespace {

// Lines of a text with their numbers; CR LF or LF ends a line.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool Done() const { return pos_ >= text_.size(); }
  std::size_t Remaining() const { return pos_ < text_.size() ? text_.size() - pos_ : 0; }
  std::size_t Number() const { return number_; }  // of the line last taken
  // The line last taken is the text's last and has no line end: the file was cut there.
  bool CutShort() const { return pos_ > text_.size(); }
  // The next n bytes as they lie (binary data); nothing when the text ends before them.
  std::optional<std::string_view> Bytes(std::size_t n) {
    if (pos_ > text_.size() || text_.size() - pos_ < n) return std::nullopt;
    const std::string_view b = text_.substr(pos_, n);
    pos_ += n;
    return b;
  }
  std::optional<std::string_view> Next() {
    if (Done()) return std::nullopt;
    auto end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end + 1;
    ++number_;
    return line;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

std::string_view Field(std::string_view line, std::size_t column, std::size_t width) {
  if (column - 1 >= line.size()) return {};
  return line.substr(column - 1, width);
}

// The common field of a UFF value ("  1.23450E+00", "-2.5", "17"): at most 15 digits and a
// power of ten within 10^22 either way, so that digits and power are both exact doubles and one
// multiplication or division rounds the value as from_chars does. False for anything else,
// which the general reading takes.
bool ShortDecimal(std::string_view f, double& out) {
  const char* p = f.data();
  const char* const end = p + f.size();
  if (p == end) return false;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool dot = false;
  for (; p != end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
      if (dot) ++decimals;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (count == 0 || count > 15) return false;
  int exponent = 0;
  if (p != end) {
    if (*p != 'E' && *p != 'e') return false;
    ++p;
    bool negativeExponent = false;
    if (p != end && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
    if (p == end || end - p > 3) return false;
    for (; p != end; ++p) {
      if (*p < '0' || *p > '9') return false;
      exponent = exponent * 10 + (*p - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  const int scale = exponent - decimals;
  if (scale < -kMaxExactPowerOfTen || scale > kMaxExactPowerOfTen) return false;
  const double mantissa = static_cast<double>(digits);
  const double value = scale >= 0 ? mantissa * kExactPowersOfTen[scale]
                                  : mantissa / kExactPowersOfTen[-scale];
  out = negative ? -value : value;
  return true;
}

// The data field the writers write, "  1.23457E+00" or " -1.23457E-07", read at fixed places:
// six digits times a power of ten within 10^22, one correctly rounded operation. False for any
// other field or a power out of that range, which the general reading takes.
bool E13Field(std::string_view f, double& out) {
  auto digit = [&](std::size_t i) { return static_cast<unsigned>(f[i]) - '0'; };
  if (f.size() != 13 || f[0] != ' ' || (f[1] != ' ' && f[1] != '-') || f[3] != '.' ||
      f[9] != 'E' || (f[10] != '+' && f[10] != '-'))
    return false;
  std::uint32_t digits = digit(2);
  if (digits > 9) return false;
  for (std::size_t i = 4; i < 9; ++i) {
    const unsigned d = digit(i);
    if (d > 9) return false;
    digits = digits * 10 + d;
  }
  const unsigned e1 = digit(11), e0 = digit(12);
  if (e1 > 9 || e0 > 9) return false;
  const int scale = (f[10] == '-' ? -1 : 1) * static_cast<int>(e1 * 10 + e0) - 5;
  if (scale < -kMaxExactPowerOfTen || scale > kMaxExactPowerOfTen) return false;
  const double mantissa = static_cast<double>(digits);
  const double value = scale >= 0 ? mantissa * kExactPowersOfTen[scale]
                                  : mantissa / kExactPowersOfTen[-scale];
  out = f[1] == '-' ? -value : value;
  return true;
}

// The fields of a dataset's records as the readers of each dataset take them: every problem
// named with its line, why it is not what the dataset's definition has.
struct RecordReader {
  Lines& lines;
  std::string* why;

  bool Refuse(const std::string& what) {
    return Fail(why, "line " + std::to_string(lines.Number()) + ": " + what);
  }

  std::optional<std::string_view> Line(const char* record) {
    auto l = lines.Next();
    if (!l || lines.CutShort()) {
      Fail(why, "ends inside a dataset, " + std::string(l ? "in" : "before") + " its " +
                     std::string(record));
      return std::nullopt;
    }
    return l;
  }

  bool Integer(std::string_view line, std::size_t column, std::size_t width, const char* name,
               int& out) {
    const std::string_view f = TrimView(Field(line, column, width));
    auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), out);
    if (f.empty() || ec != std::errc() || p != f.data() + f.size())
      return Refuse(std::string(name) + " '" + std::string(f) + "' is not an integer");
    return true;
  }

  // A real field as a number.
  bool Real(std::string_view field, const char* name, double& out) {
    if (E13Field(field, out)) return true;
    const std::string_view f = TrimView(field);
    if (ShortDecimal(f, out)) return true;
    auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), out);
    if (f.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
        p != f.data() + f.size()) {
      // Infinite and NaN values are written as words of the field's width.
      if (f == "Infinity" || f == "+Infinity" || f == "Inf" || f == "+Inf") {
        out = HUGE_VAL;
      } else if (f == "-Infinity" || f == "-Inf") {
        out = -HUGE_VAL;
      } else if (f == "NaN" || f == "nan" || f == "-NaN") {
        out = std::nan("");
      } else {
        return Refuse(std::string(name) + " '" + std::string(f) + "' is not a number");
      }
    }
    return true;
  }

  // A real field as the decimal it holds; one of more digits than the decimal holds is Unheld.
  bool Decimal(std::string_view field, const char* name, DecimalField& out) {
    if (ParseDecimalField(field, out)) return true;
    double number = 0;
    if (!Real(field, name, number)) return false;
    out = DecimalField{};
    out.kind = DecimalField::Kind::Unheld;
    return true;
  }

  // A D25.17 or E25.16 field: a D exponent read as E.
  bool FortranReal(std::string_view field, const char* name, double& out) {
    std::string f(TrimView(field));
    for (char& c : f)
      if (c == 'D' || c == 'd') c = 'E';
    // A three-digit exponent leaves no room for its letter: "1.0000000000000000-100".
    const auto sign = f.find_last_of("+-");
    if (f.find('E') == std::string::npos && sign != std::string::npos && sign > 0 &&
        f[sign - 1] >= '0' && f[sign - 1] <= '9')
      f.insert(sign, 1, 'E');
    return Real(f, name, out);
  }

  bool ClosingRecord(const std::string& where) {
    auto l = Line("closing -1");
    if (!l) return false;
    if (*l != "    -1")
      return Refuse("expected the closing -1 of " + where + ", found '" +
                    std::string(TrimView(*l).substr(0, 20)) + "'");
    return true;
  }

  bool Closing(std::size_t count) {
    auto l = Line("closing -1");
    if (!l) return false;
    if (*l != "    -1")
      return Refuse("expected the closing -1 after " + std::to_string(count) +
                    " values, found '" + std::string(TrimView(*l).substr(0, 20)) + "'");
    return true;
  }
};

bool ReadAxis(RecordReader& r, std::string_view l, Uff58::Axis& a) {
  return r.Integer(l, 1, 10, "specific data type", a.dataType) &&
         r.Integer(l, 11, 5, "length units exponent", a.lengthExp) &&
         r.Integer(l, 16, 5, "force units exponent", a.forceExp) &&
         r.Integer(l, 21, 5, "temperature units exponent", a.temperatureExp) &&
         (a.label = std::string(TrimView(Field(l, 27, 20))),
          a.unitLabel = std::string(TrimView(Field(l, 48, 20))), true);
}

// The fields of a 58b line 2 after "    58b": byte order, float format, ASCII lines, bytes.
struct BinaryHeader {
  int byteOrder = 0, floatFormat = 0, asciiLines = 0;
  long long bytes = 0;
};

bool ReadBinaryHeader(RecordReader& r, std::string_view l, BinaryHeader& b) {
  int bytes = 0;
  if (!r.Integer(l, 8, 6, "byte ordering", b.byteOrder) ||
      !r.Integer(l, 14, 6, "floating-point format", b.floatFormat) ||
      !r.Integer(l, 20, 12, "number of ASCII lines", b.asciiLines) ||
      !r.Integer(l, 32, 12, "number of bytes", bytes))
    return false;
  b.bytes = bytes;
  if (b.byteOrder != 1)
    return r.Refuse("byte ordering " + std::to_string(b.byteOrder) + " is not read");
  if (b.floatFormat != 2)
    return r.Refuse("floating-point format " + std::to_string(b.floatFormat) + " is not read");
  if (b.asciiLines != 11) return r.Refuse(std::to_string(b.asciiLines) + " ASCII lines, not 11");
  return true;
}

// The values of a 58b dataset: exactly the bytes its line 2 announces, little-endian, then
// the closing delimiter directly after the last byte.
bool ReadBinaryValues(RecordReader& r, Uff58& d, bool withValues, const BinaryHeader& b,
                      std::size_t count, std::size_t width) {
  d.binary = true;
  const auto wanted = static_cast<long long>(count * width);
  if (b.bytes != wanted)
    return r.Refuse("58b announces " + std::to_string(b.bytes) + " bytes, its record 7 asks for " +
                    std::to_string(wanted));
  const auto data = r.lines.Bytes(static_cast<std::size_t>(wanted));
  if (!data) return Fail(r.why, "ends inside a dataset, in its binary values");
  if (withValues) {
    for (std::size_t k = 0; k < count; ++k) {
      const char* p = data->data() + k * width;
      d.values.push_back(width == 4 ? static_cast<double>(std::bit_cast<float>(LoadLE32u(p)))
                                    : std::bit_cast<double>(static_cast<std::uint64_t>(LoadLE32u(p)) |
                                                            (static_cast<std::uint64_t>(LoadLE32u(p + 4)) << 32)));
    }
  }
  return r.Closing(count);
}

// Dataset 58, after its number line (for 58b, binary holds its header's fields): ID lines,
// records 6 to 11, the values as reading asks, the closing delimiter.
bool Read58(RecordReader& r, Uff58& d, UffValueReading reading, const BinaryHeader* binary) {
  for (auto& id : d.idLines) {
    auto l = r.Line("ID lines");
    if (!l) return false;
    id = std::string(*l);
  }
  auto l = r.Line("record 6");
  if (!l) return false;
  if (!r.Integer(*l, 1, 5, "function type", d.functionType) ||
      !r.Integer(*l, 6, 10, "function identification number", d.functionId) ||
      !r.Integer(*l, 16, 5, "version number", d.version) ||
      !r.Integer(*l, 21, 10, "load case", d.loadCase) ||
      !r.Integer(*l, 42, 10, "response node", d.responseNode) ||
      !r.Integer(*l, 52, 4, "response direction", d.responseDirection) ||
      !r.Integer(*l, 67, 10, "reference node", d.referenceNode) ||
      !r.Integer(*l, 77, 4, "reference direction", d.referenceDirection))
    return false;
  d.responseName = std::string(TrimView(Field(*l, 32, 10)));
  d.referenceName = std::string(TrimView(Field(*l, 57, 10)));
  l = r.Line("record 7");
  if (!l) return false;
  if (!r.Integer(*l, 1, 10, "ordinate data type", d.ordinateType) ||
      !r.Integer(*l, 11, 10, "number of points", d.numPoints) ||
      !r.Integer(*l, 21, 10, "abscissa spacing", d.spacing) ||
      !r.Real(Field(*l, 31, 13), "abscissa minimum", d.xStart) ||
      !r.Real(Field(*l, 44, 13), "abscissa increment", d.xIncrement) ||
      !r.Real(Field(*l, 57, 13), "z-axis value", d.zValue) ||
      !r.Decimal(Field(*l, 31, 13), "abscissa minimum", d.xStartField) ||
      !r.Decimal(Field(*l, 44, 13), "abscissa increment", d.xIncrementField) ||
      !r.Decimal(Field(*l, 57, 13), "z-axis value", d.zField))
    return false;
  for (auto& a : d.axes) {
    l = r.Line("records 8 to 11");
    if (!l || !ReadAxis(r, *l, a)) return false;
  }
  if (d.ordinateType != 2 && d.ordinateType != 4 && d.ordinateType != 5 && d.ordinateType != 6)
    return r.Refuse("ordinate data type " + std::to_string(d.ordinateType) + " is not read");
  if (d.spacing != 1) return r.Refuse("uneven abscissa spacing is not read");
  if (d.numPoints < 0) return r.Refuse("number of points " + std::to_string(d.numPoints));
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
  if (decimals)
    d.fields.resize(room);
  else if (withValues)
    d.values.reserve(room);
  if (binary) return ReadBinaryValues(r, d, withValues, *binary, count, dbl ? 8 : 4);
  std::size_t taken = 0;
  while (taken < count) {
    l = r.Line("data values");
    if (!l) return false;
    if (*l == "    -1")
      return r.Refuse("the dataset ends after " + std::to_string(taken) + " of its " +
                      std::to_string(count) + " values");
    const std::size_t here = std::min(perLine, count - taken);
    // A blank field where a value belongs: the dataset holds fewer values than it says.
    if (TrimView(Field(*l, (here - 1) * width + 1, width)).empty()) {
      std::size_t k = 0;
      while (k < here && !TrimView(Field(*l, k * width + 1, width)).empty()) ++k;
      return r.Refuse("the dataset ends after " + std::to_string(taken + k) + " of its " +
                      std::to_string(count) + " values");
    }
    if (decimals) {
      if (d.fields.size() < taken + here) d.fields.resize(taken + here);
      DecimalField* out = d.fields.data() + taken;
      const char* text = l->data();
      for (std::size_t k = 0; k < here; ++k) {
        // Whole fields: the blank check above saw the last one within the line.
        const std::string_view field(text + k * width, std::min(width, l->size() - k * width));
        if (!ParseWrittenE13(field, out[k]) && !r.Decimal(field, "data value", out[k]))
          return false;
      }
    } else if (withValues) {
      for (std::size_t k = 0; k < here; ++k) {
        double v = 0;
        if (!r.Real(l->substr(k * width, width), "data value", v)) return false;
        d.values.push_back(v);
      }
    }
    taken += here;
  }
  return r.Closing(count);
}

// Dataset 151: seven text records, then the closing delimiter.
bool Read151(RecordReader& r, Uff151& h) {
  for (std::size_t k = 0; k < h.records.size(); ++k) {
    auto l = r.Line("records of dataset 151");
    if (!l) return false;
    if (*l == "    -1")
      return r.Refuse("dataset 151 ends after " + std::to_string(k) + " of its 7 records");
    h.records[k] = std::string(TrimRight(*l));
  }
  return r.ClosingRecord("dataset 151 after its 7 records");
}

// Dataset 164: (I10,20A1,I10), (3D25.17), (D25.17), then the closing delimiter.
bool Read164(RecordReader& r, Uff164& u) {
  auto l = r.Line("records of dataset 164");
  if (!l || !r.Integer(*l, 1, 10, "units code", u.unitsCode) ||
      !r.Integer(*l, 31, 10, "temperature mode", u.temperatureMode))
    return false;
  u.description = std::string(TrimView(Field(*l, 11, 20)));
  l = r.Line("records of dataset 164");
  if (!l || !r.FortranReal(Field(*l, 1, 25), "length factor", u.length) ||
      !r.FortranReal(Field(*l, 26, 25), "force factor", u.force) ||
      !r.FortranReal(Field(*l, 51, 25), "temperature factor", u.temperature))
    return false;
  l = r.Line("records of dataset 164");
  if (!l || !r.FortranReal(Field(*l, 1, 25), "temperature offset", u.temperatureOffset))
    return false;
  return r.ClosingRecord("dataset 164 after its 3 records");
}

// Dataset 2411: per node (4I10) label, coordinate systems and colour, then (3E25.16) its
// coordinates (D exponents too, as files written before took them); up to the closing
// delimiter.
bool Read2411(RecordReader& r, std::vector<Uff2411Node>& nodes) {
  for (;;) {
    auto l = r.Line("records of dataset 2411");
    if (!l) return false;
    if (*l == "    -1") return true;
    Uff2411Node n;
    if (!r.Integer(*l, 1, 10, "node label", n.label) ||
        !r.Integer(*l, 11, 10, "export coordinate system", n.exportSystem) ||
        !r.Integer(*l, 21, 10, "displacement coordinate system", n.displacementSystem) ||
        !r.Integer(*l, 31, 10, "colour", n.colour))
      return false;
    l = r.Line("records of dataset 2411");
    if (!l || !r.FortranReal(Field(*l, 1, 25), "x", n.x) ||
        !r.FortranReal(Field(*l, 26, 25), "y", n.y) ||
        !r.FortranReal(Field(*l, 51, 25), "z", n.z))
      return false;
    nodes.push_back(n);
  }
}

// Dataset 82: (3I10) line number, node count and colour, (80A1) its label, (8I10) the nodes.
bool Read82(RecordReader& r, Uff82& t) {
  int count = 0;
  auto l = r.Line("records of dataset 82");
  if (!l || !r.Integer(*l, 1, 10, "trace line number", t.number) ||
      !r.Integer(*l, 11, 10, "number of nodes", count) || !r.Integer(*l, 21, 10, "colour", t.colour))
    return false;
  if (count < 0) return r.Refuse("number of nodes " + std::to_string(count));
  l = r.Line("records of dataset 82");
  if (!l) return false;
  t.label = std::string(TrimView(Field(*l, 1, 80)));
  while (t.nodes.size() < static_cast<std::size_t>(count)) {
    l = r.Line("nodes of dataset 82");
    if (!l) return false;
    if (*l == "    -1")
      return r.Refuse("dataset 82 ends after " + std::to_string(t.nodes.size()) + " of its " +
                      std::to_string(count) + " nodes");
    const std::size_t here = std::min<std::size_t>(8, static_cast<std::size_t>(count) - t.nodes.size());
    for (std::size_t k = 0; k < here; ++k) {
      int node = 0;
      if (!r.Integer(*l, 1 + 10 * k, 10, "node", node)) return false;
      t.nodes.push_back(node);
    }
  }
  return r.ClosingRecord("dataset 82 after its nodes");
}

}  // namespace

std::optional<UffContent> ReadUffText(std::string_view text, UffValueReading reading,
                                      std::string* why) {
  UffContent content;
  Lines lines(text);
  RecordReader reader{lines, why};
  while (!lines.Done()) {
    auto l = lines.Next();
    if (TrimView(*l).empty() && lines.Done()) break;
    if (*l != "    -1") {
      reader.Refuse("expected a dataset's opening -1");
      return std::nullopt;
    }
    auto numberLine = reader.Line("dataset number");
    if (!numberLine) return std::nullopt;
    int number = 0;
    if (!reader.Integer(*numberLine, 1, 6, "dataset number", number)) return std::nullopt;
    content.order.emplace_back(number, lines.Number());
    const std::string_view numberField = TrimView(Field(*numberLine, 1, 7));
    if (number == 58 && (numberField == "58" || numberField == "58b")) {
      Uff58 d;
      d.line = lines.Number();
      BinaryHeader binary;
      const bool isBinary = numberField == "58b";
      if (isBinary && !ReadBinaryHeader(reader, *numberLine, binary)) return std::nullopt;
      if (!Read58(reader, d, reading, isBinary ? &binary : nullptr)) return std::nullopt;
      content.datasets.push_back(std::move(d));
      continue;
    }
    if (number == 151) {
      Uff151 h;
      h.line = lines.Number();
      if (!Read151(reader, h)) return std::nullopt;
      content.headers.push_back(std::move(h));
      continue;
    }
    if (number == 164) {
      Uff164 u;
      u.line = lines.Number();
      if (!Read164(reader, u)) return std::nullopt;
      content.units.push_back(std::move(u));
      continue;
    }
    if (number == 2411) {
      if (!Read2411(reader, content.nodes)) return std::nullopt;
      continue;
    }
    if (number == 82) {
      Uff82 t;
      t.line = lines.Number();
      if (!Read82(reader, t)) return std::nullopt;
      content.traces.push_back(std::move(t));
      continue;
    }
    // Another dataset: passed over up to its closing delimiter.
    for (;;) {
      auto body = lines.Next();
      if (!body) {
        Fail(why, "ends inside dataset " + std::to_string(number));
        return std::nullopt;
      }
      if (*body == "    -1") break;
    }
  }
  return content;
}

namespace {

std::int32_t TypeCodeOf(MeasurementKind kind) {
  switch (kind) {
    case MeasurementKind::Time: return 101;
    case MeasurementKind::Aps: return 121;
    case MeasurementKind::Cps: return 125;
    case MeasurementKind::Frf: return 131;
    case MeasurementKind::Coh: return 137;
    default: return 0;
  }
}

Measurement Shaped(MeasurementKind kind, std::string title, double start, double end,
                   std::vector<DataPoint> data, const std::string& name) {
  Measurement m;
  m.header.IntGroup1[0] = TypeCodeOf(kind);
  m.header.IntGroup1[3] = static_cast<std::int32_t>(data.size()) - 1;
  m.header.AbscissaRange = {start, end};
  title.resize(80, ' ');
  m.header.HeaderText1 = std::move(title);
  m.header.HeaderText2.assign(48, ' ');
  m.MeasurementData = std::move(data);
  m.SourceFileName = name;
  m.KindName = KindNameOf(kind);
  m.DataScale = 1.0;
  ComputeExtremes(m);
  return m;
}

std::string DofText(int node, int direction) {
  const int d = direction < 0 ? -direction : direction;
  if (d < 1 || d > 6) return node == 0 ? "-" : std::to_string(node);
  return (direction < 0 ? "-" : "") + std::to_string(node) +
         DirectionLetters[static_cast<std::size_t>(d - 1)];
}

}  // namespace

Measurement MeasurementOfOrva(const OrvaContent& file, const std::string& name) {
  return Shaped(KindOfOrvaFunctionType(file.FunctionType), file.Title.substr(0, 80),
                static_cast<double>(file.XStart), static_cast<double>(file.XEnd), file.data, name);
}

Measurement MeasurementOfUff58(const Uff58& d, const std::string& name) {
  std::vector<DataPoint> data;
  const std::size_t step = d.Complex() ? 2 : 1;
  const std::size_t points = d.values.size() / step;
  for (std::size_t i = 0; i < points; ++i)
    data.push_back({static_cast<float>(d.values[i * step]),
                    step == 2 ? static_cast<float>(d.values[i * step + 1]) : 0.0f});
  if (data.empty()) data.push_back({});
  const double end = d.xStart + d.xIncrement * static_cast<double>(data.size() - 1);
  Measurement m = Shaped(KindOfUffFunctionType(d.functionType), d.idLines[0], d.xStart, end,
                         std::move(data), name);
  std::string text2 = d.idLines[2];
  text2.resize(48, ' ');
  m.header.HeaderText2 = std::move(text2);
  return m;
}

std::string Uff58Caption(const Uff58& d, std::size_t index) {
  const char* kind = KindNameOf(KindOfUffFunctionType(d.functionType));
  return std::to_string(index + 1) + " " + (*kind ? kind : "?") + "  A " +
         DofText(d.referenceNode, d.referenceDirection) + "  B " +
         DofText(d.responseNode, d.responseDirection);
}

std::optional<TranslatedFile> ReadTranslatedFile(const std::string& pathUtf8, std::string* why) {
  std::FILE* f = OpenRegularFileForReading(PathFromUtf8(pathUtf8));
  if (!f) {
    Fail(why, "cannot be read");
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    bytes.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    Fail(why, "cannot be read");
    return std::nullopt;
  }
  TranslatedFile out;
  if (LooksLikeOrva(bytes)) {
    out.orva = ReadOrvaBytes(bytes, bytes.size(), true, why);
    if (!out.orva) return std::nullopt;
    return out;
  }
  if (LooksLikeUff(bytes)) {
    out.uff = ReadUffText(bytes, true, why);
    if (!out.uff) return std::nullopt;
    if (out.uff->datasets.empty()) {
      Fail(why, "holds no dataset 58");
      return std::nullopt;
    }
    return out;
  }
  Fail(why, "is neither an ORVA file nor a UFF file");
  return std::nullopt;
}

}  // namespace kt
