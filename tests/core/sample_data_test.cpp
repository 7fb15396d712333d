/*
 * Checks the sample-data tools that generate analyser measurement files and a node geometry. The
 * first test builds a single file and decodes it byte by byte. The others write the whole sample
 * set or geometry to a temporary directory and read it back through the production readers. Those
 * tests then check physical features of the data: resonance peaks, a coherence dip at each
 * resonance, and an antiresonance at the driving point. Each test that writes files removes its
 * directory before and after the run.
 */
#include "tools/sample_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "core/geometry_table.h"
#include "core/reader.h"
#include "core/text.h"

namespace kt {
namespace {

namespace fs = std::filesystem;

TEST(MakeAnalyserFile, LaysOutHeaderFillerAndBothParts) {
  SampleFile f;
  f.typeCode = 131;
  f.dataLength = 2;
  f.abscissaEnd = 100;
  f.headerText1 = std::string(90, 'x');  // cut to 80
  f.headerText2 = "short";
  f.re = {1.0f};  // the rest written as 0
  f.im = {2.0f, 3.0f, 4.0f, 5.0f};  // the extra value is not written
  const std::string bytes = MakeAnalyserFile(f);
  // A data length of 2 gives three values per part. Each value takes 4 bytes for the real part and
  // 4 for the imaginary part, so 8 * 3 bytes follow the data offset.
  ASSERT_EQ(bytes.size(), kDataOffset + 8 * 3);
  const MeasurementHeader h = DecodeHeader(bytes.data());
  EXPECT_EQ(h.HeaderText1, std::string(80, 'x'));
  EXPECT_EQ(h.HeaderText2, "short" + std::string(43, ' '));
  EXPECT_EQ(h.TypeCode(), 131);
  EXPECT_EQ(h.DataLength(), 2);
  EXPECT_EQ(h.AbscissaEnd(), 100.0);
  // The gap between the header and the data offset holds only the filler byte.
  EXPECT_EQ(bytes.substr(kHeaderSize, kDataOffset - kHeaderSize),
            std::string(kDataOffset - kHeaderSize, '\xA5'));
  // The three real values come first: the one given value, then two zeros.
  EXPECT_EQ(bytes.substr(kDataOffset, 12), std::string("\x3F\x80\0\0\0\0\0\0\0\0\0\0", 12));
  // The imaginary part starts right after the 12 real bytes, and only its first three values are
  // written.
  EXPECT_EQ(bytes.substr(kDataOffset + 12, 4), std::string("\x40\0\0\0", 4));

  // An explicit file size overrides the length computed from the header and data.
  f.fileSize = 600;
  EXPECT_EQ(MakeAnalyserFile(f).size(), 600u);
  f.typeCode = 137;
  f.fileSize.reset();
  // Type 137 writes only the real part, so each of the three values takes 4 bytes.
  EXPECT_EQ(MakeAnalyserFile(f).size(), kDataOffset + 4 * 3) << "one part for COH";
}

TEST(SampleSet, IsTheSameEveryTime) {
  const auto a = SampleSet(), b = SampleSet();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(MakeAnalyserFile(a[i]), MakeAnalyserFile(b[i])) << a[i].name;
}

// The bracket's natural frequencies, 1.25 Hz lines.
constexpr std::size_t kResonanceLines[] = {69, 190, 294};

// The line of the largest magnitude within 4 lines of line.
std::size_t PeakNear(const std::vector<double>& mag, std::size_t line) {
  return static_cast<std::size_t>(
      std::max_element(mag.begin() + static_cast<long>(line) - 4,
                       mag.begin() + static_cast<long>(line) + 5) -
      mag.begin());
}

TEST(WriteSampleSet, WritesARovingHammerTestTheReaderTakes) {
  // Using the seed in the directory name keeps concurrent runs from sharing a directory.
  const fs::path dir = fs::temp_directory_path() /
                       ("kt_sample_" +
                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  const auto paths = WriteSampleSet(dir / "new");
  // 27 is 12 FRF + 12 COH + one each of TIME, APS and CPS, matching the kinds checked below.
  ASSERT_EQ(paths.size(), 27u);

  ExportSettings settings;
  settings.sourceDirectory = (dir / "new").string();
  struct NoMessages : MessageSink {
    // Any message from the reader fails the test.
    void Show(const Message& m) override { ADD_FAILURE() << m.text << " " << m.subject; }
  } sink;
  std::map<std::string, int> kinds;
  std::map<std::string, std::vector<double>> driving;
  for (const fs::path& p : paths) {
    const std::string name = p.filename().string();
    SCOPED_TRACE(name);
    EXPECT_EQ(p.extension(), ".dat");
    EXPECT_NE(ToUpper(name), name) << "lower-case names";
    Measurement m;
    // The reader is given the upper-case name of a file that was written in lower case.
    ASSERT_EQ(ReadMeasurement(m, {ToUpper(name), "", "", ""}, 0, settings, sink),
              ReadOutcome::Read);
    ASSERT_TRUE(ComputeExtremes(m));
    ++kinds[m.KindName];
    for (char c : m.header.HeaderText1 + m.header.HeaderText2)
      EXPECT_TRUE(c >= ' ' && c <= '~');
    // A data length of 400 yields 401 values, which is the size checked for the driving-point
    // arrays.
    EXPECT_EQ(m.header.DataLength(), m.KindName == "TIME" ? 800 : 400);

    std::vector<double> mag;
    for (const DataPoint& pt : m.MeasurementData)
      mag.push_back(static_cast<double>(std::hypot(pt.Re, pt.Im)));
    if (m.KindName == "FRF") {
      EXPECT_EQ(m.header.AbscissaEnd(), 500.0);
      for (std::size_t line : kResonanceLines) {
        const std::size_t peak = PeakNear(mag, line);
        // Each resonance peak must exceed twice the larger magnitude 20 lines (25 Hz) either side.
        EXPECT_GT(mag[peak], 2 * std::max(mag[peak - 20], mag[peak + 20])) << "resonance " << line;
      }
    }
    if (m.KindName == "COH") {
      EXPECT_GE(m.MinReal, 0.0f);
      EXPECT_LE(m.MaxReal, 1.0f);
      const auto good = std::count_if(mag.begin(), mag.end(), [](double c) { return c > 0.9; });
      EXPECT_GT(good, 250) << "mostly good coherence";
      for (std::size_t line : kResonanceLines)
        EXPECT_LT(mag[line], std::min(mag[line - 10], mag[line + 10])) << "leakage " << line;
    }
    // Point 01z is where the accelerometer sits, so these two files hold the driving-point FRF and
    // coherence.
    if (name == "h01z.dat" || name == "c01z.dat") driving[m.KindName] = mag;
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{
                       {"FRF", 12}, {"COH", 12}, {"TIME", 1}, {"APS", 1}, {"CPS", 1}}));

  // At the accelerometer's own point an antiresonance lies between neighbouring resonances,
  // and the coherence drops there.
  const auto& h = driving["FRF"];
  const auto& c = driving["COH"];
  ASSERT_EQ(h.size(), 401u);
  ASSERT_EQ(c.size(), 401u);
  // Compares adjacent resonance pairs (69, 190) and (190, 294).
  for (std::size_t i = 0; i + 1 < std::size(kResonanceLines); ++i) {
    const std::size_t from = PeakNear(h, kResonanceLines[i]), to = PeakNear(h, kResonanceLines[i + 1]);
    const auto low = std::min_element(h.begin() + static_cast<long>(from),
                                      h.begin() + static_cast<long>(to));
    // The minimum between two peaks must be under a twentieth of the smaller peak.
    EXPECT_LT(*low * 20, std::min(h[from], h[to])) << "antiresonance after " << from;
    const auto line = static_cast<std::size_t>(low - h.begin());
    EXPECT_LT(c[line], 0.95) << "coherence at the antiresonance " << line;
  }
  fs::remove_all(dir);
}

// The run takes TIME and APS as the roving channel's (A, with B fixed): their header texts
// say so, and the APS is the hammer's.
TEST(SampleSet, TimeAndApsNameTheRovingChannel) {
  for (const SampleFile& f : SampleSet()) {
    // Only the TIME and APS files are checked here.
    if (f.name != "time01z.dat" && f.name != "aps01z.dat") continue;
    SCOPED_TRACE(f.name);
    EXPECT_NE(f.headerText1.find(" CH A "), std::string::npos);
    EXPECT_TRUE(f.headerText1.ends_with(" A:1Z"));
    EXPECT_EQ(f.headerText1.find("B:"), std::string::npos);
    if (f.name == "aps01z.dat") {
      // A short blow's spectrum: flat near 0 Hz, small at 500 Hz (an acceleration's would be 0
      // at 0 Hz and peak at the resonances).
      const float peak = *std::max_element(f.re.begin(), f.re.end());
      // The first and last values bound the spectrum's ends relative to its maximum.
      EXPECT_GT(f.re.front(), 0.9f * peak);
      EXPECT_LT(f.re.back(), 0.01f * peak);
    }
  }
}

// Writes both geometry tables and loads them back together to check node coverage.
TEST(WriteSampleGeometry, WritesPointsOneToNineAndAWireframeTheTablesTake) {
  const fs::path dir = fs::temp_directory_path() /
                       ("kt_sample_geometry_" +
                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  const auto paths = WriteSampleGeometry(dir);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].filename(), "nodes.csv");
  EXPECT_EQ(paths[1].filename(), "traces.csv");
  const GeometryLoad load = LoadGeometry(paths[0].string(), paths[1].string());
  // Prints the load problem only when no geometry came back.
  ASSERT_TRUE(load.geometry) << TableProblemText(*load.problem);
  ASSERT_EQ(load.geometry->nodes.size(), 9u);
  for (int node = 1; node <= 9; ++node) EXPECT_TRUE(load.geometry->HasNode(node)) << node;
  // Every node is on the wireframe.
  for (const GeometryNode& n : load.geometry->nodes) {
    bool drawn = false;
    for (const TraceLine& line : load.geometry->traces)
      drawn = drawn || std::find(line.nodes.begin(), line.nodes.end(), n.label) != line.nodes.end();
    EXPECT_TRUE(drawn) << n.label;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kt
