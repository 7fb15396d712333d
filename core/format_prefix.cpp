#include "core/format_prefix.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/tables.h"

namespace kt {
namespace {

// Index of the plain unit (no prefix) in SIPrefixes; entry i stands for 1000^(i - 6).
constexpr int kUnitPrefix = 6;

// Adds one unit in the last digit of a decimal text such as "12.9" (giving "13.0").
void IncrementLastDigit(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it == '.') continue;
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FormatOneDecimal(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";

  const double a = std::fabs(v);
  // Wide enough for the largest double in fixed notation with two decimals.
  std::array<char, 330> buf{};
  std::string text;
  // Only values ending in binary .25 or .75 lie exactly half way between two texts with one
  // decimal; to_chars breaks those ties to even, so they are rounded up by hand.
  if (std::fmod(a, 0.5) == 0.25) {
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a,
                                 std::chars_format::fixed, 2);
    text.assign(buf.data(), r.ptr - 1);  // the exact text ends in '5': drop it, round up
    IncrementLastDigit(text);
  } else {
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a,
                                 std::chars_format::fixed, 1);
    text.assign(buf.data(), r.ptr);
  }
  if (v < 0 && text.find_first_of("123456789") != std::string::npos) text.insert(0, 1, '-');
  return text;
}

std::string FormatWithPrefix(double v) {
  if (!std::isfinite(v)) return FormatOneDecimal(v);

  const int maxUp = static_cast<int>(SIPrefixes.size()) - 1 - kUnitPrefix;
  const int maxDown = kUnitPrefix;
  double a = std::fabs(v);
  int index = kUnitPrefix;
  if (a != 0) {
    if (a > 1) {
      for (int k = 0; a > 1000 && k < maxUp; ++k, ++index) a /= 1000;
    } else {
      for (int k = 0; a < 1 && k < maxDown; ++k, --index) a *= 1000;
    }
  }
  return FormatOneDecimal(std::signbit(v) ? -a : a).append(
      SIPrefixes[static_cast<std::size_t>(index)]);
}

}  // namespace kt
