/*
 * Tests reading of the two geometry tables. ParseNodeTable fills Geometry::nodes from rows of
 * node, x, y, z. ParseTraceTable fills Geometry::traces from rows of line, colour and node
 * numbers, and those node numbers must already be in the node table, so nodes are read first. Each
 * parser gives nothing on success, or a problem with a row number and a reason, which
 * TableProblemText prefixes with the file name. LoadGeometry reads both files from disk and
 * reports the one that fails.
 */
#include "core/geometry_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kt {
namespace {

// The header row is skipped, the blank CRLF row between the data rows is dropped, and blanks
// around each field are trimmed, so " 0.5 " reads as 0.5 and "+2" as 2.
TEST(NodeTable, TakesAHeaderBlankRowsCrLfAndBlanksAroundFields) {
  Geometry g;
  const auto problem = ParseNodeTable(
      "node, x, y, z\r\n 1, 0, 0.5 ,-2.25\r\n\r\n7,1e-3,+2,3\n", "n.csv", g);
  ASSERT_FALSE(problem) << problem->reason;
  ASSERT_EQ(g.nodes.size(), 2u);
  EXPECT_EQ(g.nodes[0], (GeometryNode{1, 0.0, 0.5, -2.25}));
  EXPECT_EQ(g.nodes[1], (GeometryNode{7, 1e-3, 2.0, 3.0}));
  EXPECT_TRUE(g.HasNode(7));
  EXPECT_FALSE(g.HasNode(2));
}

// Each text holds nodes 1 and 2, with different line ends and leading bytes; the third mixes CRLF
// and LF in one file. All three must read the same two nodes.
TEST(NodeTable, TakesAHeaderOfWordsCrAloneAndAByteOrderMark) {
  for (const char* text : {"\xEF\xBB\xBFNode, X (m), Y, Z\r1,0,0,0\r2,1,0,0\r",
                           "\xEF\xBB\xBF" "1,0,0,0\r2,1,0,0", "node,x,y,z\r\n1,0,0,0\n2,1,0,0\r\n"}) {
    Geometry g;
    const auto problem = ParseNodeTable(text, "n.csv", g);
    ASSERT_FALSE(problem) << text << ": " << problem->reason;
    ASSERT_EQ(g.nodes.size(), 2u) << text;
    EXPECT_EQ(g.nodes[1], (GeometryNode{2, 1.0, 0.0, 0.0}));
  }
}

// Row 0 marks a problem with the table as a whole, and TableProblemText then gives the file name
// and the reason without a row.
TEST(GeometryTables, WithoutDataRowsAreRefusedAloud) {
  struct Case {
    const char* text;
    const char* reason;
  };
  for (const Case& c : {Case{"", "the table holds no rows"},
                        Case{"\r\n\r\n", "the table holds no rows"},
                        Case{"\xEF\xBB\xBF", "the table holds no rows"},
                        Case{"node,x,y,z\r\n", "the table holds a header row and no data"},
                        Case{"line, colour, nodes\r", "the table holds a header row and no data"}}) {
    Geometry g;
    ASSERT_FALSE(ParseNodeTable("1,0,0,0\n", "n.csv", g));
    // Both parsers must refuse the same empty or header-only text with the same reason.
    for (const bool traces : {false, true}) {
      const auto problem = traces ? ParseTraceTable(c.text, "t.csv", g)
                                  : ParseNodeTable(c.text, "n.csv", g);
      ASSERT_TRUE(problem) << c.text;
      EXPECT_EQ(problem->row, 0);
      EXPECT_EQ(TableProblemText(*problem),
                std::string(traces ? "t.csv: " : "n.csv: ") + c.reason);
    }
  }
}

TEST(GeometryTables, QuoteAtMostSixtyCharactersOfABadField) {
  Geometry g;
  // The field runs to five million characters, and the reason quotes only its first 60 followed by
  // "...".
  const auto problem = ParseNodeTable("1," + std::string(5'000'000, '7') + "x,0,0\n", "n.csv", g);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->reason, "'" + std::string(60, '7') + "...' is not a number");
}

TEST(TraceTable, TakesLinesWithPenLiftsAfterTheNodes) {
  Geometry g;
  ASSERT_FALSE(ParseNodeTable("1,0,0,0\n2,1,0,0\n3,1,1,0\n", "n.csv", g));
  // Node 0 is accepted in a trace line although the node table holds only 1, 2 and 3, so the row
  // keeps the 0 among its nodes as the pen lift the test name speaks of.
  const auto problem = ParseTraceTable("line,colour,nodes\n4,8,1,2,0,3,1\n9,0,2,3\n", "t.csv", g);
  ASSERT_FALSE(problem) << problem->reason;
  ASSERT_EQ(g.traces.size(), 2u);
  EXPECT_EQ(g.traces[0], (TraceLine{4, 8, {1, 2, 0, 3, 1}}));
  EXPECT_EQ(g.traces[1], (TraceLine{9, 0, {2, 3}}));
}

struct BadTable {
  const char* name;
  bool traces;  // the trace table (after the nodes 1, 2 and 3); otherwise the node table
  const char* text;
  // The row as the parser counts it: from 1, with header rows and blank rows counted.
  int row;
  const char* reason;
};

class BadTables : public ::testing::TestWithParam<BadTable> {};

TEST_P(BadTables, AreRefusedWithTheRowAndTheReasonAndTakeNothing) {
  const BadTable& c = GetParam();
  Geometry g;
  ASSERT_FALSE(ParseNodeTable("1,0,0,0\n2,1,0,0\n3,1,1,0\n", "n.csv", g));
  // The copy taken before the bad parse lets the test check that a refused table added no node and
  // no trace line to g.
  const Geometry before = g;
  const auto problem = c.traces ? ParseTraceTable(c.text, "t.csv", g)
                                : ParseNodeTable(c.text, "n.csv", g);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->row, c.row);
  EXPECT_EQ(problem->reason, c.reason);
  EXPECT_EQ(TableProblemText(*problem), std::string(c.traces ? "t.csv" : "n.csv") + ": row " +
                                            std::to_string(c.row) + ": " + c.reason);
  // A bad table leaves nothing half-read behind.
  EXPECT_EQ(g.nodes, before.nodes);
  EXPECT_EQ(g.traces, before.traces);
}

// Rows count every line, blank or header, including each lone CR, so CrAloneCountsLines fails on
// row 4. A header is recognised only as the first row, and a negative node in a trace line is
// refused as absent from the node table, not as a bad number. The lambda names each instance after
// its name field.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadTables,
    ::testing::Values(
        BadTable{"NotANumber", false, "node,x,y,z\n1,0,0,0\n2,0,x1,0\n", 3, "'x1' is not a number"},
        // A first row with a number in it is data, so a typo there is named, not dropped.
        BadTable{"TypoInTheFirstRow", false, "1a,0,0,0\n2,0,0,0\n", 1, "'1a' is not a number"},
        BadTable{"CrAloneCountsLines", false, "1,0,0,0\r\r2,0,0,0\r3,y,0,0\r", 4,
                 "'y' is not a number"},
        BadTable{"HeaderOnlyFirst", false, "1,0,0,0\nnode,x,y,z\n", 2, "'node' is not a number"},
        BadTable{"RepeatedNode", false, "1,0,0,0\n\n1,1,1,1\n", 3, "node 1 is repeated"},
        BadTable{"TooFewFields", false, "1,0,0\n", 1, "3 fields, not 4 (node, x, y, z)"},
        BadTable{"TooManyFields", false, "1,0,0,0,0\n", 1, "5 fields, not 4 (node, x, y, z)"},
        BadTable{"FractionalNode", false, "1.5,0,0,0\n", 1,
                 "node '1.5' is not a whole number above 0"},
        BadTable{"NodeZero", false, "0,0,0,0\n", 1, "node '0' is not a whole number above 0"},
        BadTable{"NotFinite", false, "1,inf,0,0\n", 1, "'inf' is not a number"},
        BadTable{"EmptyField", false, "1,,0,0\n", 1, "'' is not a number"},
        BadTable{"TraceTypoInTheFirstRow", true, "1,8,1,2x\n", 1, "'2x' is not a number"},
        BadTable{"UndefinedNode", true, "line,colour,nodes\n1,8,1,2\n2,8,3,4\n", 3,
                 "node 4 is not in the node table"},
        BadTable{"TraceNotANumber", true, "1,8,1,two\n", 1, "'two' is not a number"},
        BadTable{"TraceNodeNotWhole", true, "1,8,1,2.5\n", 1, "'2.5' is not a whole number"},
        BadTable{"RepeatedLine", true, "1,8,1,2\n1,8,2,3\n", 2, "trace line 1 is repeated"},
        BadTable{"LineZero", true, "0,8,1,2\n", 1, "trace line '0' is not above 0"},
        BadTable{"NegativeColour", true, "1,-1,1,2\n", 1, "colour '-1' is below 0"},
        BadTable{"NoNodes", true, "1,8\n", 1, "2 fields, not at least 3 (line, colour, nodes)"},
        BadTable{"NegativeNode", true, "1,8,1,-2\n", 1, "node -2 is not in the node table"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TraceTable, RefusesMoreNodesThanOneTraceLineHolds) {
  Geometry g;
  ASSERT_FALSE(ParseNodeTable("1,0,0,0\n", "n.csv", g));
  std::string row = "1,8";
  // The loop runs kMaxTraceNodes + 1 times, giving 251 nodes in the row; cutting off the last ",1"
  // leaves 250, which is accepted.
  for (std::size_t i = 0; i <= kMaxTraceNodes; ++i) row += ",1";
  const auto problem = ParseTraceTable(row, "t.csv", g);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->reason, "251 nodes, more than 250 in one trace line");
  row.resize(row.size() - 2);
  EXPECT_FALSE(ParseTraceTable(row, "t.csv", g));
}

TEST(LoadGeometry, ReadsBothFilesOrNamesTheOneThatFails) {
  namespace fs = std::filesystem;
  // The folder name carries the random seed of the test run, so runs with different seeds use
  // different folders; the last line of the test removes it.
  const fs::path dir = fs::temp_directory_path() /
                       ("kt_geometry_" +
                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  std::ofstream(dir / "n.csv") << "1,0,0,0\n2,1,0,0\n";
  std::ofstream(dir / "t.csv") << "1,3,1,2\n";
  std::ofstream(dir / "bad.csv") << "1,3,1,5\n";

  // With both files good, the load holds a geometry and no problem.
  GeometryLoad load = LoadGeometry((dir / "n.csv").string(), (dir / "t.csv").string());
  ASSERT_TRUE(load.geometry);
  EXPECT_FALSE(load.problem);
  EXPECT_EQ(load.geometry->nodes.size(), 2u);
  EXPECT_EQ(load.geometry->traces.size(), 1u);

  // An empty trace path gives a geometry with no trace lines.
  load = LoadGeometry((dir / "n.csv").string(), "");
  ASSERT_TRUE(load.geometry);
  EXPECT_TRUE(load.geometry->traces.empty());

  // bad.csv names node 5, which n.csv lacks, so the load gives no geometry, and the problem is row
  // 1 of the trace file.
  load = LoadGeometry((dir / "n.csv").string(), (dir / "bad.csv").string());
  EXPECT_FALSE(load.geometry);
  ASSERT_TRUE(load.problem);
  EXPECT_EQ(load.problem->row, 1);
  EXPECT_EQ(load.problem->reason, "node 5 is not in the node table");

  // A trace table needs the nodes it names.
  load = LoadGeometry("", (dir / "t.csv").string());
  ASSERT_TRUE(load.problem);
  EXPECT_EQ(load.problem->reason, "node 1 is not in the node table");

  // A missing file is a problem with no row.
  load = LoadGeometry((dir / "missing.csv").string(), "");
  ASSERT_TRUE(load.problem);
  EXPECT_EQ(load.problem->row, 0);
  // rfind(prefix, 0) returns 0 only when the text starts with the path followed by ": ".
  EXPECT_EQ(TableProblemText(*load.problem).rfind((dir / "missing.csv").string() + ": ", 0), 0u);

  // A folder is no table.
  load = LoadGeometry(dir.string(), "");
  EXPECT_TRUE(load.problem);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kt
