/*
 * Tests the UFF geometry output: the E25.16 number field, the 2411 node dataset, the 82 trace-line
 * dataset, and where UffWriter places the geometry in single-file and per-file output. Each record
 * test compares the exact text, including CR LF line ends and padding to 80 columns, and then
 * parses it back with test::UffReadBack to check the fields. The fixture tests run the same three
 * FRF measurements through a UffWriter with and without settings_.geometry. They then compare the
 * files, so the only difference the geometry may make is its own datasets or its own file.
 */
#include "export/uff_geometry.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/geometry_table.h"
#include "export/exporter.h"
#include "export/uff_writer.h"
#include "tests/support/uff_read_back.h"
#include "tests/export/test_support.h"
#include "tests/support/write_at_once.h"

namespace kt {
namespace {

// Builds two nodes whose coordinates cover zero, a negative fraction, small and large exponents
// and 1e-20, and one trace of ten node labels. The trace needs two label lines, eight and then
// two, and it holds 0 entries between the labels. The trace's 5 is written as its number and its
// 11 as its colour.
Geometry TwoNodesOneLine() {
  Geometry g;
  g.nodes = {{3, 0.0, -0.25, 1.5e-3}, {12, 1234.5, 1e-20, -7.0}};
  g.traces = {{5, 11, {3, 12, 0, 3, 12, 3, 12, 3, 12, 0}}};
  return g;
}

// Every expected text is 25 characters wide. A three-digit exponent takes one of the leading
// blanks instead of widening the field, and sixteen decimals give 17 significant digits, which are
// enough for a double to read back unchanged.
TEST(FormatE25_16, WritesTheMantissaWithSixteenDecimalsAndAtLeastTwoExponentDigits) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "   0.0000000000000000E+00"},
      {1.0, "   1.0000000000000000E+00"},
      {-0.25, "  -2.5000000000000000E-01"},
      {1234.5, "   1.2345000000000000E+03"},
      {1e-20, "   9.9999999999999995E-21"},  // the double nearest 1e-20
      {-1.5e200, " -1.5000000000000000E+200"},  // a third exponent digit keeps the letter
      {-1.2345678901234567e-100, " -1.2345678901234567E-100"},
      {-1.7976931348623157e308, " -1.7976931348623157E+308"},
      {0.1, "   1.0000000000000001E-01"},  // the double nearest 0.1, to 17 digits
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(FormatE25_16(value), text) << value;
  }
}

TEST(Dataset2411, RecordsFieldByField) {
  std::string out;
  AppendUff2411(TwoNodesOneLine(), out);
  // Each node takes two records. The first holds four I10 fields (label, then 0, 0 and 1) padded
  // to 80 columns. The second holds three 25-column coordinates (75 columns) plus 5 blanks.
  EXPECT_EQ(out,
            "    -1\r\n"
            "  2411\r\n"
            "         3         0         0         1" + std::string(40, ' ') + "\r\n"
            "   0.0000000000000000E+00  -2.5000000000000000E-01   1.5000000000000000E-03     \r\n"
            "        12         0         0         1" + std::string(40, ' ') + "\r\n"
            "   1.2345000000000000E+03   9.9999999999999995E-21  -7.0000000000000000E+00     \r\n"
            "    -1\r\n");

  test::UffReadBack reader(out);
  const auto file = reader.File();
  ASSERT_TRUE(file) << reader.error();
  // order lists the dataset numbers in the sequence the reader met them, so one entry means no
  // stray or empty dataset was written.
  ASSERT_EQ(file->order, std::vector<int>{2411});
  const auto& nodes = file->nodeSets.at(0);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1].label, 12);
  EXPECT_EQ(nodes[1].exportSystem, 0);
  EXPECT_EQ(nodes[1].displacementSystem, 0);
  EXPECT_EQ(nodes[1].colour, 1);
  // Double precision: the coordinates read back exactly.
  EXPECT_EQ(nodes[0].z, 1.5e-3);
  EXPECT_EQ(nodes[1].x, 1234.5);
  EXPECT_EQ(nodes[1].y, 1e-20);
}

TEST(Dataset82, RecordsFieldByFieldEightNodesALine) {
  std::string out;
  AppendUff82(TwoNodesOneLine().traces[0], out);
  // The header record is three I10 fields: the trace number, the label count (10, taken from the
  // vector's size) and the colour. That is 30 columns, so 50 blanks pad it to 80.
  const std::string pad(80 - 30, ' ');
  EXPECT_EQ(out,
            "    -1\r\n"
            "    82\r\n"
            "         5        10        11" + pad + "\r\n"
            "Trace line 5" + std::string(80 - 12, ' ') + "\r\n"
            "         3        12         0         3        12         3        12         3\r\n"
            "        12         0" + std::string(60, ' ') + "\r\n"
            "    -1\r\n");

  test::UffReadBack reader(out);
  const auto file = reader.File();
  ASSERT_TRUE(file) << reader.error();
  const test::Dataset82& d = file->traces.at(0);
  EXPECT_EQ(d.number, 5);
  EXPECT_EQ(d.nodeCount, 10);
  EXPECT_EQ(d.colour, 11);
  EXPECT_EQ(d.id, "Trace line 5");
  EXPECT_EQ(d.nodes, TwoNodesOneLine().traces[0].nodes);
}

// Eight I10 labels fill all 80 columns, so no padding is needed and no empty label line may come
// before the closing -1, which the find on "8\r\n    -1" checks.
TEST(Dataset82, ExactlyEightNodesFillOneLine) {
  std::string out;
  AppendUff82({1, 0, {1, 2, 3, 4, 5, 6, 7, 8}}, out);
  test::UffReadBack reader(out);
  const auto file = reader.File();
  ASSERT_TRUE(file) << reader.error();
  EXPECT_EQ(file->traces.at(0).nodes.size(), 8u);
  EXPECT_NE(out.find("         8\r\n    -1\r\n"), std::string::npos);
}

TEST(UffGeometry, NodesFirstThenOneDataset82PerLine) {
  Geometry g = TwoNodesOneLine();
  g.traces.push_back({6, 2, {12, 3}});
  std::string out;
  AppendUffGeometry(g, out);
  test::UffReadBack reader(out);
  const auto file = reader.File();
  ASSERT_TRUE(file) << reader.error();
  EXPECT_EQ(file->order, (std::vector<int>{2411, 82, 82}));

  // Trace lines alone (no node table read) write no empty node dataset.
  out.clear();
  // With no nodes the output starts directly with dataset 82. rfind with position 0 tests only for
  // a prefix.
  AppendUffGeometry(Geometry{{}, {{1, 0, {0}}}}, out);
  EXPECT_EQ(out.rfind("    -1\r\n    82\r\n", 0), 0u);
}

class UffGeometryOutput : public test::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // ORVA export disables geometry output (see OrvaOutputWritesNoGeometry), so it is turned off
    // here to let the geometry be written.
    settings_.exportOrva = false;
  }
  // Three FRFs, 1X, 2X and 3X against 3Z, as a run writes them.
  void Run(UffWriter& writer) {
    // Each measurement gets a different length (5, 6 and 7), so its datasets differ. The third is
    // passed as the last group, so a single file is committed after it.
    for (int k = 1; k <= 3; ++k) {
      const std::string a = "Chan.A:" + std::to_string(k) + "X";
      const ExportResult r =
          test::WriteUffDataset(writer, test::MakeMeasurement(131, 4 + k), a, "Chan.B:3Z", settings_,
                                 k == 3, sink_);
      EXPECT_TRUE(r.written);
    }
    writer.CloseSingleFile(sink_);
    EXPECT_TRUE(sink_.messages.empty());
  }
  void UseGeometry() {
    settings_.geometry = std::make_shared<const Geometry>(TwoNodesOneLine());
  }
};

TEST_F(UffGeometryOutput, ASingleFileStartsWithTheGeometryAndKeepsItsDatasetsAsTheyWere) {
  settings_.uffSingleFile = true;
  settings_.uffSingleFileName = "run.unv";
  {
    UffWriter writer;
    Run(writer);
  }
  const std::string plain = Read(dir_ / "run.unv");
  UseGeometry();
  {
    UffWriter writer;
    Run(writer);
  }
  const std::string withGeometry = Read(dir_ / "run.unv");
  std::string geometry;
  AppendUffGeometry(*settings_.geometry, geometry);
  // The geometry must appear byte for byte in front of the unchanged 58 datasets, and the run must
  // leave no extra file behind.
  EXPECT_EQ(withGeometry, geometry + plain);
  EXPECT_EQ(Entries(), std::vector<std::string>{"run.unv"});
}

TEST_F(UffGeometryOutput, PerFileOutputsGetAGeometryFileBesideThemOncePerRun) {
  {
    UffWriter writer;
    Run(writer);
  }
  const std::vector<std::string> names = {"001X003Z.asc", "002X003Z.asc", "003X003Z.asc"};
  ASSERT_EQ(Entries(), names);
  std::vector<std::string> plain;
  for (const auto& n : names) plain.push_back(Read(dir_ / n));

  UseGeometry();
  UffWriter writer;
  Run(writer);
  std::vector<std::string> expected = names;
  expected.push_back("geometry.asc");
  ASSERT_EQ(Entries(), expected);
  // The per-measurement files stay byte-identical to the run without geometry, and the geometry
  // goes into a separate file.
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(Read(dir_ / names[k]), plain[k]);
  std::string geometry;
  AppendUffGeometry(*settings_.geometry, geometry);
  EXPECT_EQ(Read(dir_ / "geometry.asc"), geometry);

  // The next run (same writer) writes it again, with the extension in force.
  settings_.UffExtension = "unv";
  // The file is deleted first, so its reappearance under the new extension shows that the same
  // writer writes the geometry again on a new run, not just once per writer.
  std::filesystem::remove(dir_ / "geometry.asc");
  Run(writer);
  EXPECT_EQ(Read(dir_ / "geometry.unv"), geometry);
}

TEST_F(UffGeometryOutput, TheCompleteProfilePutsTheGeometryAfterTheHeader) {
  settings_.uffProfile = UffProfile::Complete;
  UseGeometry();
  for (bool single : {true, false}) {
    SCOPED_TRACE(single);
    settings_.uffSingleFile = single;
    settings_.uffSingleFileName = "run.uff";
    UffWriter writer;
    // The complete profile scales from the values as the file holds them.
    for (int k = 1; k <= 3; ++k) {
      Measurement m = test::MakeMeasurement(131, 4);
      m.RawData = m.MeasurementData;
      const std::string a = "Chan.A:" + std::to_string(k) + "X";
      test::WriteUffDataset(writer, m, a, "Chan.B:3Z", settings_, k == 3, sink_);
    }
    EXPECT_TRUE(sink_.messages.empty());
    const std::string text = Read(dir_ / (single ? "run.uff" : "geometry.asc"));
    test::UffReadBack reader(text);
    const auto file = reader.File();
    ASSERT_TRUE(file) << reader.error();
    std::vector<int> order = {151, 164, 2411, 82};
    // In a single file the three dataset 58 records follow the header and the geometry. In
    // per-file mode geometry.asc holds only the header and the geometry.
    if (single) order.insert(order.end(), 3, 58);
    EXPECT_EQ(file->order, order);
    // The header's model name is the name of the file that holds it.
    EXPECT_EQ(file->headers.at(0).modelName, single ? "run.uff" : "geometry.asc");
  }
}

TEST_F(UffGeometryOutput, OrvaOutputWritesNoGeometry) {
  UseGeometry();
  settings_.exportOrva = true;
  // WritesGeometry is false whenever ORVA export is on, even with a geometry set, so no written
  // file name may contain "geometry".
  EXPECT_FALSE(settings_.WritesGeometry());
  FileExporter exporter;
  DofList list = {"H.DAT", "Chan.A:1X", "Chan.B:3Z", ""};
  test::ExportAtOnce(exporter, test::MakeMeasurement(131, 4), list, 0, settings_, true, sink_);
  exporter.EndRun(sink_);
  for (const auto& name : Entries()) EXPECT_EQ(name.find("geometry"), std::string::npos);
}

}  // namespace
}  // namespace kt
