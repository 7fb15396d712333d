/*
 * Pins down the text that FormatOneDecimal and FormatWithPrefix produce, using tables of values
 * and expected texts, plus checks of the longest possible output and of the non-finite values.
 * FormatOneDecimal rounds the exact stored double, so a decimal literal stored just under a half
 * rounds down. FormatWithPrefix first scales by thousands to pick a prefix and only then rounds to
 * one decimal.
 */
#include "core/format_prefix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kt {
namespace {

struct FormatCase {
  double value;
  const char* text;
};

// 0.25 and 2.25 are exact in binary, so they are true halves and go away from zero, to 0.3 and
// 2.3. -0.04 rounds to zero and prints without a sign.
TEST(FormatOneDecimal, RoundsHalfAwayFromZeroOnTheExactBinaryValue) {
  const FormatCase cases[] = {
      {0, "0.0"},          {1, "1.0"},          {-1, "-1.0"},        {0.25, "0.3"},
      {-0.25, "-0.3"},     {2.25, "2.3"},       {0.75, "0.8"},       {99.75, "99.8"},
      {1234.45, "1234.5"},  // 1234.450000000000045...
      {0.15, "0.1"},        // 0.149999999999999994...
      {0.35, "0.3"},        // 0.349999999999999977...
      {9.95, "9.9"},        // 9.949999999999999289...
      {0.05, "0.1"},        // 0.050000000000000002...
      {9999.95, "10000.0"},  // 9999.950000000000727...
      {999.96, "1000.0"},  {-0.04, "0.0"},     {-0.0, "0.0"},
      {123456789.0, "123456789.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatOneDecimal(c.value), c.text) << c.value;
}

// The scaled magnitude stays between 1 and 1000 inclusive, and rounding follows the scaling. So
// 999.96 stays unprefixed and prints as 1000.0, 1000.04 becomes 1.00004K and shows as 1.0K, and
// 0.99996 becomes 999.96m and shows as 1000.0m.
TEST(FormatWithPrefix, ScalesByThousandsAndAppendsThePrefix) {
  const FormatCase cases[] = {
      {5000, "5.0K"},        {0.5, "500.0m"},       {1, "1.0"},
      {1000, "1000.0"},      {1e6, "1000.0K"},      {0, "0.0"},
      {-0.25, "-250.0m"},    {180, "180.0"},        {-180, "-180.0"},
      {999.96, "1000.0"},    {1000.04, "1.0K"},     {0.001, "1.0m"},
      {0.99996, "1000.0m"},  {2, "2.0"},            {-5000, "-5.0K"},
      {1e-6, "1.0u"},        {2.5e-9, "2.5n"},      {1e-12, "1.0p"},
      {3e-15, "3.0f"},       {4e-18, "4.0a"},       {2e9, "2.0G"},
      {7e12, "7.0T"},        {1e15, "1000.0T"},     {-0.0, "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatWithPrefix(c.value), c.text) << c.value;
}

// T and a are the ends of the prefix table. 1e16 prints as 10000.0T. 1e-20 becomes 0.01a, which
// rounds to 0.0a, and -1e-20 loses its sign the same way.
TEST(FormatWithPrefix, KeepsTheOuterPrefixesBeyondTheTable) {
  const FormatCase cases[] = {
      {1e16, "10000.0T"},
      {1e20, "100000000.0T"},
      {-1e20, "-100000000.0T"},
      {1e-20, "0.0a"},
      {-1e-20, "0.0a"},
      {2.5e-20, "0.0a"},
      {5e-20, "0.1a"},
      {std::numeric_limits<double>::denorm_min(), "0.0a"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatWithPrefix(c.value), c.text) << c.value;

  // The largest double divided by 1e12 is about 1.8e296, which has 297 digits before the point, so
  // the text is 297 characters plus ".0T".
  const std::string largest = FormatWithPrefix(std::numeric_limits<double>::max());
  EXPECT_EQ(largest.substr(0, 6), "179769");
  EXPECT_EQ(largest.substr(largest.size() - 3), ".0T");
  EXPECT_EQ(largest.size(), 297u + 3u);
}

TEST(FormatWithPrefix, NonFiniteValuesHaveTexts) {
  EXPECT_EQ(FormatWithPrefix(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(FormatWithPrefix(HUGE_VAL), "Inf");
  EXPECT_EQ(FormatWithPrefix(-HUGE_VAL), "-Inf");
}

}  // namespace
}  // namespace kt
