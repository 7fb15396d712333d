/*
 * Parses and rounds numbers taken from typed text, and trims or upper-cases strings. LeadingNumber
 * gathers the sign, digits, point and exponent into one buffer with the blanks skipped, then
 * converts that buffer once with std::from_chars. ToInt16 builds on RoundHalfEven.
 */
#include "core/text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kt {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double LeadingNumber(std::string_view text) {
  // Gather the number's characters with the blanks dropped, then convert once.
  std::string number;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  auto takeDigits = [&] {
    bool any = false;
    // Blanks are skipped before each digit, so "1 2" reads as 12.
    for (skipBlanks(); i < text.size() && IsDigit(text[i]); skipBlanks()) {
      number += text[i++];
      any = true;
    }
    return any;
  };

  skipBlanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool digits = takeDigits();
  skipBlanks();
  if (i < text.size() && text[i] == '.') {
    ++i;
    number += '.';
    // A point counts when there are digits on either side of it, so ".5" and "5." both read.
    digits = takeDigits() || digits;
  }
  if (!digits) return 0.0;

  skipBlanks();
  // An exponent letter with no digits after it is not part of the number: reading rewinds to mark,
  // so "3E" reads 3.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t mark = i;
    std::string exponent = "e";
    ++i;
    skipBlanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    std::string saved = number;
    number.clear();
    if (takeDigits()) {
      number = saved + exponent + number;
    } else {
      number = saved;
      i = mark;
    }
  }

  double value = 0.0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small gives zero, as the exponent's sign says.
    auto e = number.find('e');
    bool tiny = e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  // The sign is applied last, and only to a nonzero value, so "-0" reads as plain 0 rather than
  // negative zero.
  return negative && value != 0.0 ? -value : value;
}

double RoundHalfEven(double value) {
  double r = std::round(value);
  // For an exact half, rounding value / 2 and then doubling picks the even neighbour: 2.5 gives 2
  // x round(1.25) = 2.
  if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);
  return r;
}

std::optional<std::int16_t> ToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double r = RoundHalfEven(value);
  // The range check comes after rounding, so 32767.4 fits, while 32767.5 rounds to 32768 and gives
  // nothing.
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(r);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string_view TrimLeft(std::string_view text, std::string_view blanks) {
  const auto first = text.find_first_not_of(blanks);
  // A text made only of blanks gives an empty view, not npos.
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text, std::string_view blanks) {
  const auto last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view TrimView(std::string_view text, std::string_view blanks) {
  return TrimLeft(TrimRight(text, blanks), blanks);
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace kt
