#pragma once
// A number field of a UFF text as the decimal it holds, and the decimal a value's 13-character
// field must hold: the proof compares the two as decimals, exactly. Both are the readers' own,
// written from the field's definition, never through the writers' code.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace kt {

// +-digits x 10^exponent, or a word for an infinite or NaN value; Unheld for a number of more
// significant digits than 64 bits hold, which equals nothing.
struct DecimalField {
  enum class Kind : std::uint8_t { Finite, Infinite, NaN, Unheld };
  std::uint64_t digits = 0;
  std::int32_t exponent = 0;
  bool negative = false;
  Kind kind = Kind::Finite;
};

// The field as the writers write it, " d.dddddE+dd" or "-d.dddddE-dd", read at its fixed
// places; false for any other text.
inline bool ParseWrittenE13(std::string_view f, DecimalField& out) {
  if (f.size() != 13 || f[0] != ' ' || (f[1] != ' ' && f[1] != '-') || f[3] != '.' ||
      f[9] != 'E' || (f[10] != '+' && f[10] != '-'))
    return false;
  auto digit = [&](std::size_t i) { return static_cast<unsigned>(f[i]) - '0'; };
  const unsigned d0 = digit(2), d1 = digit(4), d2 = digit(5), d3 = digit(6), d4 = digit(7),
                 d5 = digit(8), e1 = digit(11), e0 = digit(12);
  if ((d0 > 9) | (d1 > 9) | (d2 > 9) | (d3 > 9) | (d4 > 9) | (d5 > 9) | (e1 > 9) | (e0 > 9))
    return false;
  out.kind = DecimalField::Kind::Finite;
  out.digits = ((((d0 * 10 + d1) * 10 + d2) * 10 + d3) * 10 + d4) * 10 + d5;
  out.exponent = (f[10] == '-' ? -1 : 1) * static_cast<int>(e1 * 10 + e0) - 5;
  out.negative = f[1] == '-';
  return true;
}

// Any other field text, blanks around it allowed: an optional sign, digits with an optional
// point, an optional exponent (E, e, D or d, an optional sign, digits); or Inf, Infinity, NaN
// with an optional sign. False for anything else and for more than 19 significant digits.
bool ParseAnyDecimalField(std::string_view text, DecimalField& out);

// Either of the two.
inline bool ParseDecimalField(std::string_view text, DecimalField& out) {
  return ParseWrittenE13(text, out) || ParseAnyDecimalField(text, out);
}

// The same value (never for Unheld): zeros alike whatever their sign, NaN alike whatever its sign, infinities
// by their sign, finite values by their decimal value (1.00000E+03 is 10.00000E+02).
bool SameDecimal(const DecimalField& a, const DecimalField& b);

// What the 13-character E13.5 field of value holds, by the field's definition: e the largest
// integer not above ln|value| / ln 10 (the library logarithm), the mantissa value / 10^e in
// double precision (10^k the double nearest it; beyond 10^308 in two steps) rounded to five
// decimals half away from zero on its exact binary value, so digits x 10^(e - 5). 0 for 0,
// the words for infinities and NaN.
DecimalField E13Decimal(double value);

// For the decimal exponents e of -340 to 307 (at e + 340): the decade [10^e, 10^(e+1)) less a
// billionth at either end, and 10^(5 - e).
struct E13Decade {
  double low, high, scale;
};
inline constexpr int kE13LowestDecade = -340, kE13HighestDecade = 307;
extern const E13Decade* const kE13Decades;

// SameDecimal(field, E13Decimal(value)) where the quick way cannot tell.
bool IsE13OfSlowly(const DecimalField& field, double value);

// SameDecimal(field, E13Decimal(value)), taking the common case without the rounding's own
// steps: a field of six digits, and a value inside the field's decade away from its ends
// (where the definition's logarithm gives that decade) whose mantissa x 10^5, within 10^-8 of
// the one the definition forms, lies well within half a unit of the field's digits.
inline bool IsE13Of(const DecimalField& field, double value) {
  const int e = field.exponent + 5;
  if (field.kind == DecimalField::Kind::Finite && field.digits >= 100000 &&
      field.digits <= 999999 && e >= kE13LowestDecade && e <= kE13HighestDecade &&
      field.negative == std::signbit(value)) {
    const E13Decade& decade = kE13Decades[e - kE13LowestDecade];
    const double a = std::fabs(value);  // no branch on the sign, which data mispredicts
    const double off = a * decade.scale - static_cast<double>(field.digits);
    if (a > decade.low && a < decade.high && off > -0.5 + 5e-8 && off < 0.5 - 5e-8) return true;
  }
  return IsE13OfSlowly(field, value);
}

// "1.23457E-07", "-Inf", "NaN": the decimal for a message, its digits as they are.
std::string ShownDecimal(const DecimalField& d);

}  // namespace kt
