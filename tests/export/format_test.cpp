#include "export/format.h"

#include <gtest/gtest.h>

#include <vector>

namespace kt {
namespace {

TEST(PadLeft, FillsToWidthAndNeverCuts) {
  EXPECT_EQ(PadLeft(7, 3, '0'), "007");
  EXPECT_EQ(PadLeft(1000, 3, '0'), "1000");
  EXPECT_EQ(PadLeft(12, 4, '0'), "0012");
  EXPECT_EQ(PadLeft("  12 ", 3, '0'), "012");
  EXPECT_EQ(PadLeft("123", 3, '0'), "123");
  EXPECT_EQ(PadLeft("", 2, '*'), "**");
}

TEST(FindCodeIndex, FirstMatchWinsAndNoMatchGivesZero) {
  const std::vector<int> list{1, 12, 13, 0, 0, 2};
  EXPECT_EQ(FindCodeIndex(list, 12, 5), 1);
  EXPECT_EQ(FindCodeIndex(list, 0, 5), 3);
  EXPECT_EQ(FindCodeIndex(list, 2, 5), 5);
  EXPECT_EQ(FindCodeIndex(list, 7, 5), 0);
  EXPECT_EQ(FindCodeIndex(list, 2, 4), 0);   // beyond last
  EXPECT_EQ(FindCodeIndex(list, 12, -1), 0);
  EXPECT_EQ(FindCodeIndex(list, 2, 40), 5);  // last beyond the list is not read past its end
  // The program's table: FRF's 0 is found at 3, never at 4; COH's 2 at 5.
  EXPECT_EQ(FindCodeIndex(UffFunctionMap, 0, 5), 3);
  EXPECT_EQ(FindCodeIndex(UffFunctionMap, 2, 5), 5);
  EXPECT_EQ(FindCodeIndex(UffFunctionMap, 13, 5), 2);
}

}  // namespace
}  // namespace kt
