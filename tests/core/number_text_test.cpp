/*
 * Pins down ShortestDecimal: it rounds to 15 significant digits, drops trailing zeros and the zero
 * before the point, gives a signless zero for -0.0, and uses exponent form with a sign and at
 * least two exponent digits outside the fixed range. The tests also check its words for non-finite
 * values and that LeadingNumber reads its output back.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/text.h"

namespace kt {
namespace {

struct Case {
  double value;
  const char* text;
};

// In these cases the fixed form covers 1e-5 up to 15 integer digits. 123456789012345 stays fixed,
// while 1e15 needs 16 digits and prints as 1E+15, and 1.5e-7 prints as 1.5E-07.
TEST(ShortestDecimal, PrintsTheClassicForm) {
  const Case cases[] = {
      {1, "1"},
      {0.5, ".5"},
      {2.5, "2.5"},
      {-0.25, "-.25"},
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {123.456, "123.456"},
      {0.001, ".001"},
      {1e-5, ".00001"},
      {-1.25e-5, "-.0000125"},
      {9.99999999999999e-6, "9.99999999999999E-06"},
      {1.5e-7, "1.5E-07"},
      {1e-300, "1E-300"},
      {1e14, "100000000000000"},
      {123456789012345, "123456789012345"},
      {1e15, "1E+15"},
      {1234567890123456, "1.23456789012346E+15"},
      {1e20, "1E+20"},
      {-1e100, "-1E+100"},
      {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortestDecimal(c.value), c.text) << c.value;
}

TEST(ShortestDecimal, RoundsToFifteenDigitsBeforeDroppingZeros) {
  EXPECT_EQ(ShortestDecimal(0.1 + 0.2), ".3");
  EXPECT_EQ(ShortestDecimal(1.0 / 3.0), ".333333333333333");
  EXPECT_EQ(ShortestDecimal(2.0 / 3.0), ".666666666666667");
  EXPECT_EQ(ShortestDecimal(-2.0 / 3.0), "-.666666666666667");
  // Rounding carries into a new digit and so into exponent form.
  EXPECT_EQ(ShortestDecimal(999999999999999.9), "1E+15");
  // 9.999999999999999e-6 rounds to 1.00000000000000e-5, which falls back inside the fixed range
  // and prints as .00001.
  EXPECT_EQ(ShortestDecimal(9.999999999999999e-6), ".00001");
}

TEST(ShortestDecimal, NonFiniteValuesGiveAWord) {
  EXPECT_EQ(ShortestDecimal(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(ShortestDecimal(-std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(ShortestDecimal(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(ShortestDecimal, ReadsBackAsTheSameValue) {
  // Each value here has at most 15 significant digits, so the 15-digit text reads back to the same
  // double.
  for (double v : {0.1, -2.5, 1e20, 1.5e-7, 123456789012345.0, 3.14159265358979, 1e-5, 7e300})
    EXPECT_EQ(LeadingNumber(ShortestDecimal(v)), v) << ShortestDecimal(v);
}

}  // namespace
}  // namespace kt
