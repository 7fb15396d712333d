#pragma once
// A number field of a UFF text as the decimal it holds, and the decimal a value's 13-character
// field must hold: the proof compares the two as decimals, exactly. Both are the readers' own,
// written from the field's definition, never through the writers' code.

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

// A field's text, blanks around it allowed: an optional sign, digits with an optional point,
// an optional exponent (E, e, D or d, an optional sign, digits); or Inf, Infinity, NaN with
// an optional sign. False for anything else and for more than 19 significant digits.
bool ParseDecimalField(std::string_view text, DecimalField& out);

// The same value (never for Unheld): zeros alike whatever their sign, NaN alike whatever its sign, infinities
// by their sign, finite values by their decimal value (1.00000E+03 is 10.00000E+02).
bool SameDecimal(const DecimalField& a, const DecimalField& b);

// What the 13-character E13.5 field of value holds, by the field's definition: e the largest
// integer not above ln|value| / ln 10 (the library logarithm), the mantissa value / 10^e in
// double precision (10^k the double nearest it; beyond 10^308 in two steps) rounded to five
// decimals half away from zero on its exact binary value, so digits x 10^(e - 5). 0 for 0,
// the words for infinities and NaN.
DecimalField E13Decimal(double value);

// "1.23457E-07", "-Inf", "NaN": the decimal for a message, its digits as they are.
std::string ShownDecimal(const DecimalField& d);

}  // namespace kt
