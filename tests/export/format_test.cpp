#include "export/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kt {
namespace {

const Tables& T() {
  static const Tables tables = BuildTables();
  return tables;
}

TEST(PadLeft, FillsToWidthAndNeverCuts) {
  EXPECT_EQ(PadLeft(7, 3, '0'), "007");
  EXPECT_EQ(PadLeft(1000, 3, '0'), "1000");
  EXPECT_EQ(PadLeft(12, 4, '0'), "0012");
  EXPECT_EQ(PadLeft("  12 ", 3, '0'), "012");
  EXPECT_EQ(PadLeft("123", 3, '0'), "123");
  EXPECT_EQ(PadLeft("", 2, '*'), "**");
}

TEST(FindCodeIndex, FirstMatchWinsAndNoMatchGivesZero) {
  const std::vector<std::string> list{"1", "12", "13", "0", "0", "2"};
  EXPECT_EQ(FindCodeIndex(list, 12, 5), 1);
  EXPECT_EQ(FindCodeIndex(list, 0, 5), 3);
  EXPECT_EQ(FindCodeIndex(list, 2, 5), 5);
  EXPECT_EQ(FindCodeIndex(list, 7, 5), 0);
  EXPECT_EQ(FindCodeIndex(list, 2, 4), 0);   // beyond last
  EXPECT_EQ(FindCodeIndex(list, 12, -1), 0);
  EXPECT_EQ(FindCodeIndex(list, 2, 40), 5);  // last beyond the list is not read past its end
  // The start-up table: FRF's 0 is found at 3, never at 4; COH's 2 at 5.
  EXPECT_EQ(FindCodeIndex(T().UffFunctionMap, 0, 5), 3);
  EXPECT_EQ(FindCodeIndex(T().UffFunctionMap, 2, 5), 5);
  EXPECT_EQ(FindCodeIndex(T().UffFunctionMap, 13, 5), 2);
}

struct LabelCase {
  const char* label;
  double code;                       // DofLabelToCode
  std::optional<std::int16_t> dof;   // EncodeDofLabel
};

TEST(DofLabel, CodesAndWhatCanBeEncoded) {
  const LabelCase cases[] = {
      {"1X", 11, 11},
      {"12X", 121, 121},
      {"-3Y", -32, -32},
      {"3000P", 30006, 30006},
      {" 5Z", 53, 53},
      {"1YX", 11, 11},            // X is tried first; "1Y" before it reads 1
      {"X", 1, 1},                // no number reads as point 0
      {"-X", 1, 1},               // a sign without digits is lost
      {"3276P", 32766, 32766},
      {"-3276P", -32766, -32766},
      {"1.04X", 11.4, 11},        // rounds within its direction
      {"1x", 0, std::nullopt},    // lower case is no direction letter
      {"", 0, std::nullopt},
      {"1A", 0, std::nullopt},
      {"3277X", 32771, std::nullopt},  // outside 16 bits
      {"0.9X", 10, std::nullopt},      // last digit names no direction
      {"1.5X", 16, std::nullopt},      // would read back as P
      {"1.25X", 13.5, std::nullopt},   // 13.5 rounds to 14: R, not X
      {"1e999X", HUGE_VAL, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(DofLabelToCode(c.label, T()), c.code) << c.label;
    EXPECT_EQ(EncodeDofLabel(c.label, T()), c.dof) << c.label;
  }
}

TEST(DofCode, ReadsBackPointDirectionAndLetter) {
  struct Case {
    std::int16_t code;
    int point, direction;
    const char* letter;
  };
  const Case cases[] = {
      {-32, 3, -2, "Y"}, {121, 12, 1, "X"}, {30006, 3000, 6, "P"},
      {-32768, 3276, -8, ""}, {10, 1, 0, ""}, {0, 0, 0, ""}, {17, 1, 7, ""},
  };
  for (const auto& c : cases) {
    const DofCodeParts parts = SplitDofCode(c.code);
    EXPECT_EQ(parts.point, c.point) << c.code;
    EXPECT_EQ(parts.direction, c.direction) << c.code;
    EXPECT_EQ(DirectionLetterOf(c.code, T()), c.letter) << c.code;
  }
}

TEST(FormatE13, Examples) {
  struct Case {
    double value;
    const char* text;
  };
  const float tiniest = std::numeric_limits<float>::denorm_min();
  const Case cases[] = {
      {0, "  0.00000E+00"},
      {-0.0, "  0.00000E+00"},
      {5, "  5.00000E+00"},
      {-1, " -1.00000E+00"},
      {250, "  2.50000E+02"},
      {-0.00123, " -1.23000E-03"},
      {0.1f, "  1.00000E-01"},
      {1.5e-20, "  1.50000E-20"},
      {1000, " 10.00000E+02"},        // ln 1000 / ln 10 falls just below 3
      {-1000, "-10.00000E+02"},
      {9.999996, " 10.00000E+00"},    // rounding reaches 10: not renormalised
      {1.015625, "  1.01563E+00"},    // an exact tie rounds away from zero
      {-1.015625, " -1.01563E+00"},
      {1.234565, "  1.23456E+00"},    // just below the tie in binary
      {0.5, "  5.00000E-01"},
      {800, "  8.00000E+02"},
      {tiniest, "  1.40130E-45"},
      {2 * tiniest, "  2.80260E-45"},
      {std::numeric_limits<float>::min(), "  1.17549E-38"},
      {std::numeric_limits<float>::max(), "  3.40282E+38"},
      {-std::numeric_limits<float>::max(), " -3.40282E+38"},
      {1e-100, " 1.00000E-100"},
      {1e101, "10.00000E+100"},
      {-1e101, "-10.00000E+10"},      // 14 characters keep their first 13
      {std::numeric_limits<double>::quiet_NaN(), "          NaN"},
      {HUGE_VAL, "          Inf"},
      {-HUGE_VAL, "         -Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatE13(c.value), c.text) << c.value;
    char buffer[kE13Width + 2] = "##############";
    FormatE13(c.value, buffer);
    EXPECT_EQ(std::string(buffer, kE13Width), c.text);
    EXPECT_EQ(buffer[kE13Width], '#') << "wrote past its 13 characters";
  }
}

// The slow way: the exact decimal expansion of the mantissa's binary value, rounded by its
// digits, with every step of the format done on texts.
std::string ExactDecimal(double m) {
  int x = 0;
  const double fraction = std::frexp(m, &x);
  std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int twos = x - 53;  // m = mantissa x 2^twos
  // Decimal digits, least significant first.
  std::vector<int> digits;
  for (; mantissa; mantissa /= 10) digits.push_back(static_cast<int>(mantissa % 10));
  int fractionDigits = 0;
  auto multiply = [&digits](int factor) {
    int carry = 0;
    for (int& d : digits) {
      const int v = d * factor + carry;
      d = v % 10;
      carry = v / 10;
    }
    for (; carry; carry /= 10) digits.push_back(carry % 10);
  };
  for (; twos > 0; --twos) multiply(2);
  for (; twos < 0; ++twos, ++fractionDigits) multiply(5);  // 2^-1 = 5 / 10
  while (static_cast<int>(digits.size()) <= fractionDigits) digits.push_back(0);
  std::string text;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (static_cast<int>(digits.rend() - it) == fractionDigits) text += '.';
    text += static_cast<char>('0' + *it);
  }
  if (fractionDigits == 0) text += '.';
  return text;
}

std::string RoundFiveDecimalsAway(const std::string& exact) {
  const auto point = exact.find('.');
  std::string kept = exact.substr(0, point) + (exact.substr(point + 1) + "000000").substr(0, 5);
  const char sixth = (exact.substr(point + 1) + "000000")[5];
  if (sixth >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i)
      kept[static_cast<std::size_t>(i)] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[static_cast<std::size_t>(i)];
  }
  return kept.substr(0, kept.size() - 5) + "." + kept.substr(kept.size() - 5);
}

// 10^e as the nearest double, the way a literal reads (pow may miss it: 10^23 is a tie).
double Pow10(int e) { return std::strtod(("1e" + std::to_string(e)).c_str(), nullptr); }

std::string ReferenceE13(double v) {
  if (v == 0) return "  0.00000E+00";
  const int e = static_cast<int>(std::floor(std::log(std::fabs(v)) / std::log(10.0)));
  const double m = e > 0 ? v / Pow10(e) : e < 0 ? v * Pow10(-e) : v;
  std::string text = (m < 0 ? "-" : "") + RoundFiveDecimalsAway(ExactDecimal(std::fabs(m)));
  std::string exponent = std::to_string(std::abs(e));
  if (exponent.size() < 2) exponent = "0" + exponent;
  text += std::string("E") + (e < 0 ? "-" : "+") + exponent;
  if (text.size() < 13) text = std::string(13 - text.size(), ' ') + text;
  return text.substr(0, 13);
}

TEST(FormatE13, ReferenceAgreesWithTheHandExamples) {
  EXPECT_EQ(ReferenceE13(1.015625), "  1.01563E+00");
  EXPECT_EQ(ReferenceE13(1000), " 10.00000E+02");
  EXPECT_EQ(ReferenceE13(-0.00123), " -1.23000E-03");
}

TEST(FormatE13, MatchesTheExactReferenceOverManyValues) {
  std::mt19937_64 random(2710);
  std::vector<double> values;
  // Every kind of single-precision value, subnormals included.
  for (int i = 0; i < 60000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f)) values.push_back(f);
  }
  // Doubles over a wide range of magnitudes.
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-300, 300);
  for (int i = 0; i < 30000; ++i)
    values.push_back((i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, exponent(random)));
  // Near the ties of the fifth decimal, and near every power of ten in both precisions.
  std::uniform_int_distribution<int> sixDigits(100000, 999999);
  for (int i = 0; i < 30000; ++i) {
    const double tie = (sixDigits(random) * 10 + 5) / 1e6;
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 10.0));
    values.push_back(static_cast<float>(tie));
  }
  for (int e = -45; e <= 38; ++e) {
    const float p = static_cast<float>(std::pow(10.0, e));
    for (float f : {p, std::nextafter(p, 0.0f), std::nextafter(p, HUGE_VALF)}) {
      values.push_back(f);
      values.push_back(-f);
    }
  }
  for (int e = -300; e <= 300; ++e) {
    const double p = std::pow(10.0, e);
    for (double d : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), 9.999995 * p})
      values.push_back(d);
    // Either side of the margin around a power of ten inside which the logarithm decides.
    for (double r : {5e-10, 1e-9, 2e-9, 1e-8, 2e-8})
      for (double d : {p * (1 + r), p * (1 - r), 10 * p * (1 - r)}) values.push_back(d);
  }

  int mismatches = 0;
  for (double v : values) {
    const std::string fast = FormatE13(v);
    const std::string slow = ReferenceE13(v);
    if (fast != slow && ++mismatches <= 10)
      ADD_FAILURE() << std::hexfloat << v << ": " << fast << " vs " << slow;
    ASSERT_EQ(fast.size(), 13u);
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace kt
