/*
 * Formats a double by letting to_chars round it to 15 significant digits in scientific form,
 * taking the digits and exponent back out of that text, dropping trailing zeros, then laying the
 * digits out plainly or in E form.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace kt {

namespace {

// Scientific precision counts digits after the point, hence 14 below for 15 in all.
constexpr int kSignificantDigits = 15;

}  // namespace

std::string ShortestDecimal(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0.0) return "0";

  // "d.dddddddddddddde+XX": rounding to 15 digits first is what hides binary noise such as
  // 0.1 + 0.2 = 0.30000000000000004.
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                 std::chars_format::scientific, kSignificantDigits - 1);
  if (ec != std::errc()) return "0";
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const auto e = text.find('e');
  int exponent = 0;
  // from_chars takes a leading minus but not a plus, so a "+" after the e is stepped over.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);

  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = value < 0 ? "-" : "";
  // 1e20 gives exponent 20, "1E+20"; 1.5e-7 gives "1.5E-07", padded to two exponent digits.
  if (exponent >= kSignificantDigits || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) out += '.' + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (exponent < 0) {
    out += '.';
    // 0.05 has exponent -2: ".", one zero, then "5", giving ".05"; 0.5 adds no zeros, giving ".5".
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    // The exponent plus one digits stand before the point: 1234.5 has exponent 3, so "1234" then
    // ".5"; 1e3 pads "1" with zeros to "1000".
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole);
      out += '.';
      out += digits.substr(whole);
    }
  }
  return out;
}

}  // namespace kt
