// The one reader of the program's tables: rows and fields whatever the line ends.

#include "core/csv_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kt {
namespace {

using Rows = std::vector<TableRow>;

// Each case pairs input bytes with the expected rows, each row written as its line number followed
// by its fields.
struct RowsCase {
  const char* what;
  std::string bytes;
  Rows rows;
};

// gtest names a failing parameter by its what text instead of dumping the bytes.
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.what; }

class TableRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(TableRows, AreTheSameWhateverEndsTheLines) {
  EXPECT_EQ(ReadTableRows(GetParam().bytes), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableRows,
    ::testing::Values(
        RowsCase{"LF", "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        RowsCase{"CR alone", "a,b\r1,2\r", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        RowsCase{"CR LF, no last line end", "a,b\r\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        RowsCase{"a byte order mark", "\xEF\xBB\xBFH01X.DAT,1X\n", {{1, {"H01X.DAT", "1X"}}}},
        RowsCase{"empty lines keep the count",
                 "\r\n\r\n1,2\r\r3,4\n",
                 {{3, {"1", "2"}}, {5, {"3", "4"}}}},
        RowsCase{"a quoted field over two lines",
                 "\"a\r\nb\",\"x\"\"y\"\n1,2\n",
                 {{1, {"a\r\nb", "x\"y"}}, {3, {"1", "2"}}}},
        RowsCase{"nothing", "", {}},
        RowsCase{"a mark and empty lines only", "\xEF\xBB\xBF\r\n\n", {}}));

TEST(ShownField, QuotesAtMostSixtyCharactersAndEscapesControls) {
  EXPECT_EQ(ShownField("x1"), "x1");
  // The escape byte 0x1b is shown as the four characters \x1b.
  EXPECT_EQ(ShownField("a\x1b[2Jb"), "a\\x1b[2Jb");
  const std::string huge(5'000'000, 'z');
  EXPECT_EQ(ShownField(huge), std::string(60, 'z') + "...");
  // Sixty characters, not bytes: a two-byte character is never cut in half.
  std::string wide;
  // Each "\xC3\xA9" is one two-byte UTF-8 character, so seventy of them run past the limit and
  // sixty characters make 120 bytes.
  for (int i = 0; i < 70; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(ShownField(wide), wide.substr(0, 120) + "...");
}

}  // namespace
}  // namespace kt
