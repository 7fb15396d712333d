/*
 * Implements the line splitting and field parsing that the dataset readers share. UffLines walks a
 * text held whole, handing out CR LF lines and counting them. RecordReader adds checks on top:
 * each check either succeeds or writes one message naming the line, and where it can the column,
 * into *why and returns false, so a reader can chain checks with &&. Reals are tried in turn as
 * the exact written E13 form, as a short decimal scaled by one exact power of ten, and through
 * std::from_chars, with the words for infinity and NaN as the last resort.
 */
#include "readback/uff_record.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/power_of_ten.h"
#include "core/text.h"

namespace kt {

// After a last line without LF, pos_ is one past the text's end; the first test covers that case
// and keeps the subtraction from wrapping.
std::optional<std::string_view> UffLines::Bytes(std::size_t n) {
  if (pos_ > text_.size() || text_.size() - pos_ < n) return std::nullopt;
  const std::string_view b = text_.substr(pos_, n);
  pos_ += n;
  return b;
}

std::optional<std::string_view> UffLines::Next() {
  if (Done()) return std::nullopt;
  auto end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  std::string_view line = text_.substr(pos_, end - pos_);
  // Set only for a line that ends with an LF and has no CR before it; an empty line ended by a
  // bare LF counts too. The last line of a text without any LF is left to CutShort instead.
  lfAlone_ = end < text_.size() && (line.empty() || line.back() != '\r');
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // When no LF is found, end is the text's size and pos_ becomes size + 1, which CutShort reports
  // and Done treats as finished.
  pos_ = end + 1;
  ++number_;
  return line;
}

// Stores the message only when a sink is given and returns false in both cases, so callers can
// write return Refused(...).
bool Refused(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

namespace {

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
  // Fifteen decimal digits stay below 2^53 and so are exact in a double. Longer fields, and fields
  // with no digit such as a lone sign or dot, fall through to from_chars.
  if (count == 0 || count > 15) return false;
  int exponent = 0;
  if (p != end) {
    if (*p != 'E' && *p != 'e') return false;
    ++p;
    bool negativeExponent = false;
    if (p != end && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
    // An empty exponent, or one longer than three digits, is left to the general reading.
    if (p == end || end - p > 3) return false;
    for (; p != end; ++p) {
      if (*p < '0' || *p > '9') return false;
      exponent = exponent * 10 + (*p - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  // For "1.5E+02": digits are 15, decimals 1 and exponent 2, so scale is 2 - 1 = 1 and the value
  // is 15 * 10 = 150.
  const int scale = exponent - decimals;
  if (scale < -kMaxExactPowerOfTen || scale > kMaxExactPowerOfTen) return false;
  const double mantissa = static_cast<double>(digits);
  const double value = scale >= 0 ? mantissa * kExactPowersOfTen[scale]
                                  : mantissa / kExactPowersOfTen[-scale];
  out = negative ? -value : value;
  return true;
}

}  // namespace

// Accepts only the form that ParseWrittenE13 recognises. It rebuilds the value from the digits and
// exponent with one exact multiplication or division, as ShortDecimal does, and refuses scales
// beyond the table of exact powers.
bool E13Number(std::string_view f, double& out) {
  DecimalField d;
  if (!ParseWrittenE13(f, d)) return false;
  const int scale = d.exponent;
  if (scale < -kMaxExactPowerOfTen || scale > kMaxExactPowerOfTen) return false;
  const double mantissa = static_cast<double>(d.digits);
  const double value = scale >= 0 ? mantissa * kExactPowersOfTen[scale]
                                  : mantissa / kExactPowersOfTen[-scale];
  out = d.negative ? -value : value;
  return true;
}

bool RecordReader::Refuse(const std::string& what) {
  return Refused(why, "line " + std::to_string(lines.Number()) + ": " + what);
}

bool RecordReader::RefuseAt(std::size_t column, const std::string& what) {
  return Refused(why, "line " + std::to_string(lines.Number()) + ", column " +
                          std::to_string(column) + ": " + what);
}

// A missing line is reported as ending before the record, and a last line without a line end as
// ending in it. Both are reported as the text ending inside the dataset.
std::optional<std::string_view> RecordReader::Line(const char* record) {
  auto l = lines.Next();
  if (!l || lines.CutShort()) {
    Refused(why, "ends inside a dataset, " + std::string(l ? "in" : "before") + " its " +
                     std::string(record));
    return std::nullopt;
  }
  if (lines.LfAlone()) {
    // The column given is one past the line's text, where the bare LF stands.
    RefuseAt(l->size() + 1, "LF alone ends the line (" + std::string(record) +
                                "), where the program writes CR LF");
    return std::nullopt;
  }
  return l;
}

// With width 80, a line of 79 columns is refused at column 80 and a line of 81 columns at column
// 81.
bool RecordReader::Width(std::string_view line, std::size_t width, const char* record) {
  if (line.size() > width)
    return RefuseAt(width + 1, "text after column " + std::to_string(width) + " of " + record);
  if (line.size() < width)
    return RefuseAt(line.size() + 1, std::string(record) + " ends at column " +
                                         std::to_string(line.size()) + ", " +
                                         std::to_string(width) + " columns are written");
  return true;
}

bool RecordReader::Blank(std::string_view line, std::size_t first, std::size_t last,
                         const char* record) {
  // The loop stops at the line's end, so columns past it count as blank; a short line is Width's
  // to refuse.
  for (std::size_t c = first; c <= last && c <= line.size(); ++c)
    if (line[c - 1] != ' ')
      return RefuseAt(c, "'" + std::string(1, line[c - 1]) + "' where " + record +
                             " leaves the column blank");
  return true;
}

// Only leading blanks are skipped, and from_chars must consume the rest of the field, so trailing
// blanks, a leading + (which from_chars does not take) or an all-blank field are refused. The
// column reported is the first non-blank one: for a field at column 11 holding "      12 3", it is
// column 17. For an all-blank field it is one past the field.
bool RecordReader::Integer(std::string_view line, const Column& c, int& out) {
  const std::string_view field = FieldOf(line, c);
  std::string_view f = field;
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), out);
  if (f.empty() || ec != std::errc() || p != f.data() + f.size())
    return RefuseAt(c.first + (field.size() - f.size()),
                    std::string(c.name) + " '" + std::string(TrimView(field)) +
                        "' is not a right-aligned integer");
  return true;
}

// The forms are tried cheapest first. The words for infinity and NaN are looked at only after
// from_chars has not taken the whole trimmed field.
bool RecordReader::Real(std::string_view field, const char* name, double& out) {
  if (E13Number(field, out)) return true;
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

// A field that ParseDecimalField cannot hold must still read as a number through Real. It is then
// returned as an empty DecimalField marked Unheld, and the number itself is dropped.
bool RecordReader::Decimal(std::string_view field, const char* name, DecimalField& out) {
  if (ParseDecimalField(field, out)) return true;
  double number = 0;
  if (!Real(field, name, number)) return false;
  out = DecimalField{};
  out.kind = DecimalField::Kind::Unheld;
  return true;
}

bool RecordReader::FortranReal(std::string_view field, const char* name, double& out) {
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

bool RecordReader::Closing(const std::string& where) {
  auto l = Line("closing -1");
  if (!l) return false;
  // The refusal shows at most the first 20 characters of what was found, trimmed.
  if (*l != kUffDelimiter)
    return Refuse("expected the closing -1 " + where + ", found '" +
                  std::string(TrimView(*l).substr(0, 20)) + "'");
  return true;
}

}  // namespace kt
