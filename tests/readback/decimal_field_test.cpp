/*
 * Tests the decimal field parser used to read UFF text back, and the check that FormatE13 output
 * holds the expected decimal. ParseDecimalField splits a text into digits, a base-ten exponent, a
 * sign and a kind. SameDecimal compares the values regardless of how they are spelled, E13Decimal
 * gives the decimal a FormatE13 field should hold, and IsE13Of is a quicker comparison against a
 * double. The main test runs FormatE13 over a large set of values and requires all of these to
 * agree.
 */
#include "readback/decimal_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "export/format_e13.h"

namespace kt {
namespace {

DecimalField Parsed(const std::string& text) {
  DecimalField d;
  // A failed parse is recorded but d is still returned, so the caller's checks go on and report as
  // well.
  EXPECT_TRUE(ParseDecimalField(text, d)) << text;
  return d;
}

// The proof's own rounding gives, for every value, the decimal the writer's field holds:
// powers of ten (where the logarithm decides the exponent), ties and near ties, the float
// range's ends, and random floats and doubles.
TEST(E13Decimal, IsTheDecimalOfTheFieldFormatE13Writes) {
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 1000, -1000, 9.999996, 1.015625,
                                -1.015625, 1.234565, 0.5, 99999.95, 1e-5, 3.461e-05,
                                static_cast<double>(std::numeric_limits<float>::max()),
                                static_cast<double>(std::numeric_limits<float>::denorm_min()),
                                static_cast<double>(std::numeric_limits<float>::min())};
  // Each float power of ten from 1e-45 to 1e38, with its neighbours on both sides and both signs,
  // sits exactly where the field's exponent changes.
  for (int k = -45; k <= 38; ++k) {
    const float p = std::strtof(("1e" + std::to_string(k)).c_str(), nullptr);
    for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, std::numeric_limits<float>::infinity())}) {
      values.push_back(static_cast<double>(v));
      values.push_back(-static_cast<double>(v));
    }
  }
  for (double p = 1; p < 1e15; p *= 10) values.push_back(p);
  // The fixed seed makes the random values the same on every run, and bit patterns that decode to
  // a non-finite float are skipped.
  std::mt19937 random(2710);
  for (int i = 0; i < 200000; ++i) {
    const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f)) values.push_back(static_cast<double>(f));
  }
  std::uniform_real_distribution<double> exponent(-99, 99);
  for (int i = 0; i < 50000; ++i) values.push_back(std::pow(10.0, exponent(random)));
  // Ties of the sixth digit that are exact in binary.
  for (int i = 0; i < 2000; ++i)
    values.push_back((static_cast<double>(random() % 900000) + 100000.5) / 32.0);
  for (double v : values) {
    const std::string field = FormatE13(v);
    DecimalField written;
    ASSERT_TRUE(ParseDecimalField(field, written)) << field;
    ASSERT_TRUE(SameDecimal(written, E13Decimal(v)))
        << v << ": written '" << field << "', expected " << ShownDecimal(E13Decimal(v));
    // The quick comparison agrees, and refuses the last digit one off either way.
    ASSERT_TRUE(IsE13Of(written, v)) << field;
    for (const std::uint64_t other : {written.digits + 1, written.digits - 1}) {
      DecimalField off = written;
      off.digits = other;
      // Zero is skipped because digits - 1 would wrap around the unsigned value.
      if (written.digits != 0) {
        ASSERT_FALSE(IsE13Of(off, v)) << field;
      }
    }
  }
  for (double v : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    DecimalField written;
    ASSERT_TRUE(ParseDecimalField(FormatE13(v), written));
    EXPECT_TRUE(SameDecimal(written, E13Decimal(v))) << v;
  }
}

TEST(ParseDecimalField, ReadsTheNumberATextHolds) {
  struct Case {
    const char* text;
    std::uint64_t digits;
    int exponent;
    bool negative;
    DecimalField::Kind kind;
  };
  using K = DecimalField::Kind;
  const Case cases[] = {
      {"  1.23457E-07", 123457, -12, false, K::Finite},
      {" -1.23457E+07", 123457, 2, true, K::Finite},
      {" 10.00000E+02", 1000000, -3, false, K::Finite},
      {"0.0", 0, -1, false, K::Finite},
      {"   -0.00123", 123, -5, true, K::Finite},
      {"+17", 17, 0, false, K::Finite},
      {"2.5d3", 25, 2, false, K::Finite},
      {"1.0000000000000000D-100", 10000000000000000, -116, false, K::Finite},
      {"1234567890123456789000", 1234567890123456789, 3, false, K::Finite},
      {"          Inf", 0, 0, false, K::Infinite},
      {"         -Inf", 0, 0, true, K::Infinite},
      {"-infinity", 0, 0, true, K::Infinite},
      {"          NaN", 0, 0, false, K::NaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DecimalField d = Parsed(c.text);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.negative, c.negative);
    if (c.kind != K::Finite) continue;
    EXPECT_EQ(d.digits, c.digits);
    EXPECT_EQ(d.exponent, c.exponent);
  }
  for (const char* bad : {"", "   ", "1.2.3", "E5", "1E", "1E+", "1.5x", "- 1", "12345678901234567891",
                          "1e1234567", "Infinit"}) {
    DecimalField d;
    EXPECT_FALSE(ParseDecimalField(bad, d)) << bad;
  }
}

TEST(SameDecimal, ComparesValuesNotTheirSpelling) {
  // Trailing zeros and the sign of zero do not matter, NaN matches NaN whatever its sign, and both
  // infinity spellings match.
  const std::pair<const char*, const char*> same[] = {
      {"  1.00000E+03", " 10.00000E+02"}, {"0.0", " -0.00000E+00"},  {"3.5", "35E-1"},
      {"NaN", "-nan"},                    {"-Inf", "-Infinity"},     {"1.234570E+00", "1.23457"}};
  for (const auto& [a, b] : same) EXPECT_TRUE(SameDecimal(Parsed(a), Parsed(b))) << a << " " << b;
  const std::pair<const char*, const char*> differ[] = {
      {"  3.46100E-05", "0.0"},         {"  3.46100E-05", " 0.00000E+01"},
      {"  1.23457E+00", "  1.23458E+00"}, {"  1.23457E+00", " -1.23457E+00"},
      {"Inf", "-Inf"},                  {"Inf", "  3.40282E+38"},
      {"NaN", "0"},                     {"1.23457E+00", "1.2346E+00"}};
  for (const auto& [a, b] : differ) EXPECT_FALSE(SameDecimal(Parsed(a), Parsed(b))) << a << " " << b;
  DecimalField unheld;
  unheld.kind = DecimalField::Kind::Unheld;
  // An Unheld field never matches, not even itself.
  EXPECT_FALSE(SameDecimal(unheld, unheld));
}

TEST(ShownDecimal, ShowsTheDigitsFound) {
  EXPECT_EQ(ShownDecimal(Parsed("  1.23457E-07")), "1.23457E-07");
  // The result always has one leading digit and keeps every digit found, so 10.00000E+02 is shown
  // as 1.000000E+03, and zero is shown as "0".
  EXPECT_EQ(ShownDecimal(Parsed(" 10.00000E+02")), "1.000000E+03");
  EXPECT_EQ(ShownDecimal(Parsed("-0.5")), "-5E-01");
  EXPECT_EQ(ShownDecimal(Parsed("0.0")), "0");
  EXPECT_EQ(ShownDecimal(Parsed("-Inf")), "-Inf");
}

}  // namespace
}  // namespace kt
