#include "core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/dof_list.h"

namespace kt {
namespace {

struct NumberCase {
  const char* text;
  double value;
};

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
  const NumberCase cases[] = {
      {"12X", 12},        {"X", 0},          {"-3", -3},        {"", 0},
      {"  7", 7},         {"1 2", 12},       {"- 5", -5},       {"+4Y", 4},
      {"2.5V", 2.5},      {".5", 0.5},       {"5.", 5},         {"-.25", -0.25},
      {"1E3", 1000},      {"1e-2", 0.01},    {"1 E 3", 1000},   {"1E+03", 1000},
      {"12E", 12},        {"12EX", 12},      {"1.2.3", 1.2},    {"abc", 0},
      {"-", 0},           {".", 0},          {"-X", 0},         {"\t3\n", 3},
      {"3000P", 3000},    {"12y ", 12},      {"0X", 0},         {"1E400", HUGE_VAL},
      {"1E-400", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
  EXPECT_FALSE(std::signbit(LeadingNumber("-0")));
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(-3.5), -4);
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(2.4999), 2);
  EXPECT_EQ(RoundHalfEven(2.5001), 3);
  EXPECT_EQ(RoundHalfEven(121.0), 121);
}

TEST(ToInt16, FailsOutsideTheSigned16BitRange) {
  EXPECT_EQ(ToInt16(32767.0), 32767);
  EXPECT_EQ(ToInt16(-32768.0), -32768);
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_FALSE(ToInt16(32767.5));  // rounds to 32768
  EXPECT_FALSE(ToInt16(32771.0));
  EXPECT_FALSE(ToInt16(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(ToInt16(HUGE_VAL));
}

TEST(TextHelpers, TrimAndUpperCase) {
  EXPECT_EQ(Trim("  12X "), "12X");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\t1X"), "\t1X");  // only blanks are trimmed
  EXPECT_EQ(ToUpper("a001.dat"), "A001.DAT");
  EXPECT_EQ(ToUpper("\xe9x"), "\xe9X");
}

TEST(DofList, LabelIsTheTextAfterTheFirstColon) {
  EXPECT_EQ(LabelOfLine("Chan.A:1X"), "1X");
  EXPECT_EQ(LabelOfLine("  Chan.B:-12Y  "), "-12Y");
  EXPECT_EQ(LabelOfLine("Chan.B: 5Z"), " 5Z");
  EXPECT_EQ(LabelOfLine("a:b:c"), "b:c");
  EXPECT_EQ(LabelOfLine("5Z"), "5Z");
  EXPECT_EQ(GroupCount(DofList(9)), 2);
  EXPECT_EQ(GroupCount(DofList(3)), 0);
}

}  // namespace
}  // namespace kt
