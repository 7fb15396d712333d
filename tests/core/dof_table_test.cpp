// DOF tables: CSV rows of file and two DOF labels, read into the DOF list and written from it.

#include <gtest/gtest.h>

#include <string>

#include "core/dof_table.h"
#include "core/dof_labelling.h"
#include "core/texts.h"
#include "tests/export/test_support.h"

namespace kt {
namespace {

// What follows every label a table refuses.
const std::string kRule = std::string(" (") + texts::kStrictLabelRule + ")";

// One table case: the CSV bytes given to ParseDofTable and what must come back. The DOF list is
// flat, four strings per file: the file name, "Chan.A:" plus label, "Chan.B:" plus label, then an
// empty string.
struct TableCase {
  const char* what;
  std::string bytes;
  // Labels come back upper-cased and trimmed, while file names keep their case, as in "h01x.dat"
  // beside "Chan.A:1X".
  DofList list2;        // empty with problem set: the table queues nothing
  // The exact message text is compared, including the row number and the column named.
  std::string problem;  // "" when the table is read
};

// gtest prints a parameter through PrintTo, so a failing case is shown by its description rather
// than by its raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.what; }

class DofTableRows : public ::testing::TestWithParam<TableCase> {};

// A case passes either by giving the expected list or by failing with the expected message, never
// by both.
TEST_P(DofTableRows, QueueAsTheLabelsAreTypedOrSayWhichRowIsBad) {
  const TableCase& c = GetParam();
  const DofTableRead read = ParseDofTable(c.bytes);
  if (c.problem.empty()) {
    // ASSERT stops the test before the dereference on the next line when no list came back, and
    // the parser's problem is streamed to explain why.
    ASSERT_TRUE(read.list2) << read.problem;
    EXPECT_EQ(*read.list2, c.list2);
  } else {
    // A failed read yields no partial list, even when earlier rows were good.
    EXPECT_FALSE(read.list2);
    EXPECT_EQ(read.problem, c.problem);
  }
}

// A first row is skipped as a header only when it matches the three column titles, ignoring case
// and surrounding blanks; "file,a,b" is read as data and fails on "A". Row numbers count data rows
// only. A refused field longer than 60 characters is cut to 60 and followed by "...".
INSTANTIATE_TEST_SUITE_P(
    Cases, DofTableRows,
    ::testing::Values(
        TableCase{"header row, labels trimmed and upper-cased",
                  "file,channel A DOF,channel B DOF\r\nH1.DAT, 1x ,-12y\r\nc2.dat,3Z,9Z\r\n",
                  {"H1.DAT", "Chan.A:1X", "Chan.B:-12Y", "", "c2.dat", "Chan.A:3Z", "Chan.B:9Z", ""},
                  ""},
        TableCase{"no header row, LF line ends, no last line end",
                  "H1.DAT,1X,2Y\nP3.DAT,4Z,9Z",
                  {"H1.DAT", "Chan.A:1X", "Chan.B:2Y", "", "P3.DAT", "Chan.A:4Z", "Chan.B:9Z", ""},
                  ""},
        TableCase{"quoted fields and empty lines, the header retyped",
                  "\"File\",\" Channel A DOF\",\"channel b  dof\"\r\n\r\n\"H,1.DAT\",\"1X\",2Y\r\n\r\n",
                  {"H,1.DAT", "Chan.A:1X", "Chan.B:2Y", ""},
                  ""},
        TableCase{"CR alone and a byte order mark",
                  "\xEF\xBB\xBFh01x.dat,1X,2Y\rH02X.DAT,3X,4Y",
                  {"h01x.dat", "Chan.A:1X", "Chan.B:2Y", "", "H02X.DAT", "Chan.A:3X", "Chan.B:4Y", ""},
                  ""},
        TableCase{"a header only", "file,channel A DOF,channel B DOF\r\n", {},
                  "the table holds a header row and no data"},
        TableCase{"nothing", "", {}, "the table holds no rows"},
        TableCase{"empty lines only", "\r\n\n\r", {}, "the table holds no rows"},
        TableCase{"one line of garbage", "garbage\n", {},
                  "row 1: 1 columns, not 3 (file, channel A DOF, channel B DOF)"},
        TableCase{"another first row is data, a bad one named",
                  "file,a,b\r\nH1.DAT,1X,2Y\r\n", {}, "row 1, channel A: A is not a DOF label" + kRule},
        TableCase{"a bad label in the first row is named, not taken as a header",
                  "H1.DAT,1Q,2Y\r\nH2.DAT,1X,2Y\r\n", {}, "row 1, channel A: 1Q is not a DOF label" + kRule},
        TableCase{"rows count from the first data row",
                  "file,channel A DOF,channel B DOF\r\nH1.DAT,1X,2Y\r\nH2.DAT,1X,2Y\r\nH3.DAT,1Q,2Y\r\n", {},
                  "row 3, channel A: 1Q is not a DOF label" + kRule},
        TableCase{"a long field is quoted in part",
                  "H1.DAT,1X," + std::string(100000, '9') + "\r\n", {},
                  "row 1, channel B: " + std::string(60, '9') + "... is not a DOF label" + kRule},
        TableCase{"channel B without a direction letter", "H1.DAT,1X,12\r\n", {},
                  "row 1, channel B: 12 is not a DOF label" + kRule},
        TableCase{"a code that leaves 16 bits", "H1.DAT,1X,3277X\r\n", {},
                  "row 1, channel B: 3277X is not a DOF label" + kRule},
        TableCase{"point 0", "file,channel A DOF,channel B DOF\r\nH1.DAT,0X,1X\r\n", {},
                  "row 1, channel A: 0X is not a DOF label" + kRule},
        TableCase{"a file name with a folder", "H1.DAT,1X,1Y\r\n../H2.DAT,1X,1Y\r\n", {},
                  "row 2, file: ../H2.DAT is not a file name"},
        TableCase{"a row of two columns", "H1.DAT,1X\r\n", {},
                  "row 1: 2 columns, not 3 (file, channel A DOF, channel B DOF)"},
        TableCase{"labels as written: blanks and tabs around, any case, a negative direction",
                  "H1.DAT,\t 3276z ,-12Y\r\nH2.DAT,0001x,-3276P\r\n",
                  {"H1.DAT", "Chan.A:3276Z", "Chan.B:-12Y", "", "H2.DAT", "Chan.A:0001X",
                   "Chan.B:-3276P", ""},
                  ""},
        // What the lenient reading of a typed label would have taken as another DOF.
        TableCase{"a decimal comma", "H1.DAT,\"1,5X\",1Y\r\n", {},
                  "row 1, channel A: 1,5X is not a DOF label" + kRule},
        TableCase{"a range", "H1.DAT,1-2X,1Y\r\n", {},
                  "row 1, channel A: 1-2X is not a DOF label" + kRule},
        TableCase{"two letters", "H1.DAT,1X,1XY\r\n", {},
                  "row 1, channel B: 1XY is not a DOF label" + kRule},
        TableCase{"a blank inside", "H1.DAT,1 5X,1Y\r\n", {},
                  "row 1, channel A: 1 5X is not a DOF label" + kRule},
        TableCase{"an exponent", "H1.DAT,1e1X,1Y\r\n", {},
                  "row 1, channel A: 1E1X is not a DOF label" + kRule},
        TableCase{"the letter first", "H1.DAT,X1,1Y\r\n", {},
                  "row 1, channel A: X1 is not a DOF label" + kRule},
        TableCase{"a plus sign", "H1.DAT,+1X,1Y\r\n", {},
                  "row 1, channel A: +1X is not a DOF label" + kRule}));

class DofTableFile : public test::ScratchDir {};

TEST_F(DofTableFile, SavingAndLoadingGivesTheSameDofList) {
  // The second file name holds a comma and quotes, so the writer must quote it and double the
  // inner quotes.
  const DofList list2 = {"H1.DAT", "Chan.A:1X", "Chan.B:-12Y", "",
                         "A,\"B\".DAT", "Chan.A:3000P", "Chan.B:9Z", ""};
  test::RecordingSink& sink = sink_;
  ASSERT_TRUE(SaveDofTable(dir_ / "t.csv", list2, sink));
  // A written table always starts with the header row and ends every row with CRLF. Labels lose
  // their "Chan.A:"/"Chan.B:" prefixes and the empty fourth string.
  EXPECT_EQ(test::ReadFileBytes(dir_ / "t.csv"),
            "file,channel A DOF,channel B DOF\r\nH1.DAT,1X,-12Y\r\n\"A,\"\"B\"\".DAT\",3000P,9Z\r\n");
  DofList loaded;
  ASSERT_TRUE(LoadDofTable(dir_ / "t.csv", loaded, sink));
  EXPECT_EQ(loaded, list2);
  // A zero count shows neither the save nor the load reported anything to the sink.
  EXPECT_EQ(sink.count(), 0);
}

// Save checks every label before writing anything. Entries are numbered from 1 by group of four
// and named by their file, so "1Q" in the second group is reported as entry 2 (H2.DAT).
TEST_F(DofTableFile, AQueueWithALabelThatCannotBeEncodedIsNotSaved) {
  const DofList list2 = {"H1.DAT", "Chan.A:1X", "Chan.B:1Y", "",
                         "H2.DAT", "Chan.A:1Q", "Chan.B:1Y", ""};
  test::RecordingSink& sink = sink_;
  EXPECT_FALSE(SaveDofTable(dir_ / "t.csv", list2, sink));
  ASSERT_EQ(sink.count(), 1);
  EXPECT_EQ(sink.messages[0].text, "entry 2 (H2.DAT), channel A: 1Q is not a DOF label" + kRule);
  // A refused queue leaves no file behind, not even an empty or partial one.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "t.csv"));
}

// Whatever the window queued, a table it saves loads again as that queue, or is not saved:
// labels typed leniently in the window, names a setup file brought in.
TEST(DofTableSave, ASavedTableAlwaysLoads) {
  // These labels mix forms the table accepts with forms it refuses, and the file names include
  // folders, blanks and empty names. Each pairing checks that DofTableProblem and a reparse of
  // DofTableBytes agree on whether the list is a valid table.
  const char* labels[] = {"1X",   "1 5X", "-12y",  " 3276Z", "3277X", "1,5X", "0X",  "1XY",
                          "X1",   "1e1X", "-0X",   "1.0X",   "",      "12",   "1x ", "3000P",
                          "1-2X", "1Q",   "+1X",   "- 1X",   "\t2Y"};
  const char* names[] = {"H1.DAT", "a b.dat", "sub/H2.DAT", "..", "", " H3.DAT "};
  for (const char* name : names) {
    for (const char* label : labels) {
      const DofList list2 = {name, std::string("Chan.A:") + label, "Chan.B:9Z", ""};
      SCOPED_TRACE(std::string(name) + " / " + label);
      const bool saves = !DofTableProblem(list2);
      const DofTableRead read = ParseDofTable(DofTableBytes(list2));
      // The parser's problem is printed when the two disagree, and SCOPED_TRACE names the name and
      // label pair that failed.
      EXPECT_EQ(saves, read.list2.has_value()) << read.problem;
    }
  }
  // An empty list is refused with its own message, not with a label or row error.
  EXPECT_EQ(DofTableProblem({}), std::string(texts::kTableEmpty));
  // The labelling model's own lenient reading of a typed "1 5X" is not saved as a table.
  DofLabelling model;
  // The model keeps "1 5X" as typed. The expected message shows that its list carries that text
  // into the entry for H1.DAT, where the strict table rule refuses it.
  model.setText(DofBox::ChannelA, "1 5X");
  model.addSourceFile("H1.DAT");
  EXPECT_EQ(DofTableProblem(model.list2()),
            "entry 1 (H1.DAT), channel A: 1 5X is not a DOF label" + kRule);
}

// Row 1 is valid and row 2 is not, so this checks that loading does not apply rows one by one.
TEST_F(DofTableFile, ABadRowLeavesTheListAsItWas) {
  test::WriteFileBytes(dir_ / "t.csv", "H1.DAT,1X,1Y\r\nH2.DAT,1X,Y\r\n");
  DofList list2 = {"OLD.DAT", "Chan.A:1X", "Chan.B:1X", ""};
  const DofList before = list2;
  test::RecordingSink& sink = sink_;
  EXPECT_FALSE(LoadDofTable(dir_ / "t.csv", list2, sink));
  // The list still equals its earlier value, so the loaded rows are only put in place after the
  // whole table has been read.
  EXPECT_EQ(list2, before);
  ASSERT_EQ(sink.count(), 1);
  EXPECT_EQ(sink.messages[0].text, "row 2, channel B: Y is not a DOF label" + kRule);
}

}  // namespace
}  // namespace kt
