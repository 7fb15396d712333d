/*
 * Tests UffWriter's dataset 58 output, its two file modes and its error reporting. In per-file
 * mode each measurement goes to a file named from its two DOF lines. In single-file mode datasets
 * are appended to one open file, which takes its final name only after the last group, on
 * CloseSingleFile, or when the writer is destroyed. Output is checked both against exact expected
 * lines and by parsing it back with UffReadBack, whose floats must equal the measurement's values
 * exactly.
 */
#include "export/uff_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/uff_read_back.h"
#include "export/format.h"
#include "export/format_e13.h"
#include "export/orva_writer.h"
#include "test_support.h"
#include "tests/support/write_at_once.h"

namespace kt {
namespace {

using test::Dataset58;
using test::UffReadBack;
using test::MakeMeasurement;

// Splits on CR LF, for example "a\r\nb\r\n" into {"a", "b"}. A text that does not end in CR LF
// fails the expectation below, so every test using this also checks the final line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", pos)) {
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  EXPECT_EQ(pos, text.size()) << "text after the last CR LF";
  return lines;
}

// On a parse failure this records the failure and returns an empty vector, so the callers' size
// checks fail as well.
std::vector<Dataset58> ReadBack(const std::string& text) {
  UffReadBack reader(text);
  auto datasets = reader.Functions();
  EXPECT_TRUE(datasets) << reader.error();
  return datasets ? *datasets : std::vector<Dataset58>{};
}

const std::string kBlankLine(80, ' ');
const std::string kCharacteristics =
    "    0    0    0 NONE                 NONE                             ";

// Each kind's ORVA code by its first position in UffFunctionMap: FRF's 0 is found at 3 (not at
// 4, transmissibility), COH's 2 at 5; a code found nowhere reads as position 0.
TEST(UffFunctionType, EachKindByItsOrvaCode) {
  const std::pair<MeasurementKind, int> cases[] = {
      {MeasurementKind::Time, 1}, {MeasurementKind::Aps, 2}, {MeasurementKind::Cps, 3},
      {MeasurementKind::Frf, 4},  {MeasurementKind::Coh, 6},
  };
  for (const auto& [kind, uffType] : cases)
    EXPECT_EQ(UffFunctionType(OrvaFunctionType(kind)), uffType) << OrvaFunctionType(kind);
  // Codes found nowhere read as position 0, and one is added just as FRF's position 3 gives 4 and
  // COH's 5 gives 6, so both of these yield type 1.
  EXPECT_EQ(UffFunctionType(7), 1);
  EXPECT_EQ(UffFunctionType(-1), 1);
}

// One writer_ lives for the whole test, so any single file it holds open carries from one Write to
// the next.
class UffWriterTest : public test::ScratchDir {
 protected:
  ExportResult Write(const Measurement& m, const char* lineA, const char* lineB,
                     bool lastGroup = false) {
    return test::WriteUffDataset(writer_, m, lineA, lineB, settings_, lastGroup, sink_);
  }
  UffWriter writer_;
};

TEST_F(UffWriterTest, TheWorkedFrfExampleLineByLine) {
  Measurement m = MakeMeasurement(131, 800, 0, 800);
  m.header.HeaderText2 = std::string(40, 'a') + "BEYOND40";
  const ExportResult r = Write(m, "Chan.A:1X", "Chan.B:5Z");
  EXPECT_TRUE(r.written);
  EXPECT_FALSE(r.endRun);
  // Line B's node and direction form the name's first part and line A's the second, each padded to
  // three digits.
  EXPECT_EQ(r.currentFileName, "001X005Z.asc");
  EXPECT_TRUE(sink_.messages.empty());

  const auto lines = Lines(Read(dir_ / "001X005Z.asc"));
  // 801 points at three per line need 267 data lines, plus 13 header lines and the closing -1.
  ASSERT_EQ(lines.size(), 13u + 267u + 1u);
  EXPECT_EQ(lines[0], "    -1");
  EXPECT_EQ(lines[1], "    58");
  EXPECT_EQ(lines[2], m.header.HeaderText1);
  EXPECT_EQ(lines[3], kBlankLine);
  EXPECT_EQ(lines[4], std::string(40, 'a') + std::string(40, ' '));
  EXPECT_EQ(lines[5], "KT2710 DISK TRANSLATOR" + std::string(58, ' '));
  EXPECT_EQ(lines[6], "NONE");
  EXPECT_EQ(lines[7],
            "    4         0    0         0 NONE               5   3 NONE               1   1");
  EXPECT_EQ(lines[8],
            "         5       801         1  0.00000E+00  1.00000E+00  0.00000E+00           ");
  EXPECT_EQ(lines[9], "        18" + kCharacteristics);
  EXPECT_EQ(lines[10], "        12" + kCharacteristics);  // channel B: m/s2
  EXPECT_EQ(lines[11], "        13" + kCharacteristics);  // channel A: N
  EXPECT_EQ(lines[12], "         0" + kCharacteristics);
  for (std::size_t i = 7; i < 13; ++i) EXPECT_EQ(lines[i].size(), 80u) << i;
  // Three complex points of two 13-column fields each fill 78 columns, and two blanks reach 80.
  EXPECT_EQ(lines[13], "  1.50000E+00 -1.00000E+00  1.75000E+00 -1.12500E+00  2.00000E+00 "
                       "-1.25000E+00  ");
  EXPECT_EQ(lines.back(), "    -1");
}

TEST_F(UffWriterTest, LineBreaksInHeaderTextsBecomeBlanksInTheIdLinesOnly) {
  struct Case {
    std::string text1, text2;  // as read: 80 and 48 bytes
    std::string id1, id3;      // ID lines 1 and 3
  };
  auto padded = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  // The length argument keeps the embedded NUL and everything after it, which a plain C-string
  // constructor would cut off.
  const std::string others("\t\x1b]0;X\a\x00\x7f\xe9\xff", 10);
  const Case cases[] = {
      {padded("A\rB\nC\r\nD", 80), padded("E\r\nF", 48), padded("A B C  D", 80),
       padded("E  F", 80)},
      // A text that would close the dataset and open another one.
      {padded("X\r\n    -1\r\n    58", 80), padded("\n", 48), padded("X      -1      58", 80),
       std::string(80, ' ')},
      // Every other byte stays as it is.
      {padded(others, 80), padded(others, 48), padded(others, 80), padded(others, 80)},
      // Line 3 is cut at 40, the break beyond it goes with the rest.
      {padded("", 80), std::string(40, 'a') + "\r\n" + std::string(6, 'b'), padded("", 80),
       std::string(40, 'a') + std::string(40, ' ')},
  };
  for (const Case& c : cases) {
    Measurement m = MakeMeasurement(131, 2);
    m.header.HeaderText1 = c.text1;
    m.header.HeaderText2 = c.text2;
    ASSERT_TRUE(Write(m, "Chan.A:1X", "Chan.B:2Y").written);
    const std::string text = Read(dir_ / "001X002Y.asc");
    const auto lines = Lines(text);
    // Three points fit on one data line: 13 header lines, one data line and the closing -1.
    ASSERT_EQ(lines.size(), 13u + 1u + 1u);
    EXPECT_EQ(lines[2], c.id1);
    EXPECT_EQ(lines[4], c.id3);
    EXPECT_EQ(ReadBack(text).size(), 1u);

    // ORVA keeps the text as read: its title is a binary field.
    const FilledRecords filled = FillFunctionRecords(m, "Chan.A:1X", "Chan.B:2Y", settings_);
    const std::string orva = BuildOrvaFile(filled, m);
    EXPECT_EQ(orva.substr(FilePreamble::kSize + FunctionHeader::kTitle.offset, 80), c.text1);
  }
}

TEST_F(UffWriterTest, EveryValueReadsBack) {
  // Values of six significant digits, which an E13.5 field holds exactly.
  Measurement m = MakeMeasurement(133, 299, 12.5, 1000);
  for (std::size_t i = 0; i < m.MeasurementData.size(); ++i) {
    auto value = [](std::size_t k, int sign) {
      // Six digits from 100000 to 999999 with exponents from -40 to 29, parsed to float, so the
      // values reach into the subnormal range.
      const std::string text = std::to_string(100000 + (k * 7919) % 900000) + "e" +
                               std::to_string(static_cast<int>(k % 70) - 40);
      float v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      return static_cast<float>(sign) * v;
    };
    m.MeasurementData[i] = {value(i, 1), value(i + 1000, i % 2 ? -1 : 1)};
  }
  m.MeasurementData[5] = {0.0f, std::numeric_limits<float>::denorm_min()};
  m.MeasurementData[6] = {1000.0f, -1000.0f};  // " 10.00000E+02"

  // The name pads both nodes to four digits here, and the minus of -3Y appears as direction -2,
  // not in the name.
  ASSERT_TRUE(Write(m, "Chan.A:-3Y", "Chan.B:1000P").written);
  const auto datasets = ReadBack(Read(dir_ / "0003Y1000P.asc"));
  ASSERT_EQ(datasets.size(), 1u);
  const Dataset58& d = datasets[0];
  EXPECT_EQ(d.functionType, 4);
  EXPECT_EQ(d.responseNode, 1000);
  EXPECT_EQ(d.responseDirection, 6);
  EXPECT_EQ(d.referenceNode, 3);
  EXPECT_EQ(d.referenceDirection, -2);
  EXPECT_EQ(d.ordinateType, 5);
  EXPECT_EQ(d.numPoints, 300);
  EXPECT_EQ(d.spacing, 1);
  EXPECT_EQ(d.xStart, 12.5f);
  // The increment is (1000 - 12.5) / 299. The field holds six digits, so only a near match is
  // required.
  EXPECT_NEAR(d.xIncrement, 987.5 / 299, 5e-6);
  EXPECT_EQ(d.dataTypes, (std::array<int, 4>{18, 12, 13, 0}));
  ASSERT_EQ(d.re.size(), 300u);
  for (std::size_t i = 0; i < 300; ++i) {
    ASSERT_EQ(d.re[i], m.MeasurementData[i].Re) << i;
    ASSERT_EQ(d.im[i], m.MeasurementData[i].Im) << i;
  }
}

TEST_F(UffWriterTest, KindsAndShortRecords) {
  struct Case {
    std::int32_t typeCode, n;
    int functionType, numPoints, dataLines;
    const char* increment;
  };
  const Case cases[] = {
      {131, 3, 4, 4, 2, "  2.66667E+02"},     // NumPoints 4: two lines, the second holds one
      {121, 5, 2, 6, 2, "  1.60000E+02"},     // APS
      {126, 5, 3, 6, 2, "  1.60000E+02"},     // CPS
      {137, 7, 6, 8, 3, "  1.14286E+02"},     // COH
      {102, 7, 1, 7, 3, "  1.33333E+02"},     // TIME: NumPoints = DataLength
      {131, 0, 4, 1, 1, "  0.00000E+00"},     // one point: increment 0
      {101, 1, 1, 1, 1, "  0.00000E+00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeCode);
    std::filesystem::remove(dir_ / "001X005Z.asc");
    const Measurement m = MakeMeasurement(c.typeCode, c.n, 0, 800);
    ASSERT_TRUE(Write(m, "Chan.A:1X", "Chan.B:5Z").written);
    const std::string text = Read(dir_ / "001X005Z.asc");
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 13u + static_cast<std::size_t>(c.dataLines) + 1u);
    EXPECT_EQ(lines[8].substr(43, 13), c.increment);
    EXPECT_EQ(lines[9].substr(0, 10), "        18");

    const auto datasets = ReadBack(text);
    ASSERT_EQ(datasets.size(), 1u);
    EXPECT_EQ(datasets[0].functionType, c.functionType);
    EXPECT_EQ(datasets[0].numPoints, c.numPoints);
    for (std::size_t i = 0; i < datasets[0].re.size(); ++i) {
      EXPECT_EQ(datasets[0].re[i], m.MeasurementData[i].Re);
      EXPECT_EQ(datasets[0].im[i], m.MeasurementData[i].Im);
    }
    // For single-part kinds every imaginary field, at columns 13, 39 and 65, must be zero. Blank
    // fields past the last point are skipped.
    if (!IsTwoPart(KindOfTypeCode(c.typeCode))) {
      for (std::size_t l = 13; l + 1 < lines.size(); ++l) {
        for (std::size_t col = 13; col < 78; col += 26) {
          const std::string field = lines[l].substr(col, 13);
          if (field != std::string(13, ' ')) {
            EXPECT_EQ(field, "  0.00000E+00");
          }
        }
      }
    }
  }

  std::filesystem::remove(dir_ / "001X005Z.asc");
  ASSERT_TRUE(Write(MakeMeasurement(131, 3), "Chan.A:1X", "Chan.B:5Z").written);
  const auto lines = Lines(Read(dir_ / "001X005Z.asc"));
  // Four points put one point on the second line: 26 columns and 54 blanks.
  EXPECT_EQ(lines[14], "  2.25000E+00 -1.37500E+00" + std::string(54, ' '));
}

// The data lines against the same values formatted one at a time: three points a line,
// blanks to column 80, and zeros for points the measurement lacks.
TEST_F(UffWriterTest, DataLinesHoldEveryPointInOrderThenZeros) {
  for (std::int32_t n = 0; n <= 8; ++n) {
    for (std::size_t missing : {0u, 1u, 4u}) {
      SCOPED_TRACE("N " + std::to_string(n) + ", missing " + std::to_string(missing));
      Measurement m = MakeMeasurement(131, n);
      for (std::size_t i = 0; i < m.MeasurementData.size(); ++i)
        m.MeasurementData[i] = {std::ldexp(-1.0f - static_cast<float>(i), static_cast<int>(i)),
                                1e-7f * static_cast<float>(i + 3)};
      // Dropping up to four points leaves the data shorter than NumPoints, so the writer must fill
      // with zero points instead of reading past the end.
      m.MeasurementData.resize(m.MeasurementData.size() -
                               std::min<std::size_t>(m.MeasurementData.size(), missing));

      std::string expected;
      const auto points = static_cast<std::size_t>(n) + 1;
      for (std::size_t i = 0; i < points; ++i) {
        const DataPoint p = i < m.MeasurementData.size() ? m.MeasurementData[i] : DataPoint{};
        expected += FormatE13(static_cast<double>(p.Re)) + FormatE13(static_cast<double>(p.Im));
        if (i % 3 == 2 || i + 1 == points) {
          // A line holding k points pads by 80 - 26k, for example 28 blanks after two points.
          expected.resize(expected.size() + 80 - (i % 3 + 1) * 26, ' ');
          expected += "\r\n";
        }
      }
      expected += "    -1\r\n";

      std::filesystem::remove(dir_ / "001X005Z.asc");
      ASSERT_TRUE(Write(m, "Chan.A:1X", "Chan.B:5Z").written);
      const std::string text = Read(dir_ / "001X005Z.asc");
      ASSERT_GE(text.size(), expected.size());
      EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
    }
  }
}

TEST_F(UffWriterTest, NonFiniteValuesKeepTheColumns) {
  Measurement m = MakeMeasurement(131, 2);
  m.MeasurementData[0] = {std::numeric_limits<float>::quiet_NaN(), HUGE_VALF};
  m.MeasurementData[1] = {-HUGE_VALF, 1.0f};
  ASSERT_TRUE(Write(m, "Chan.A:1X", "Chan.B:5Z").written);
  const auto lines = Lines(Read(dir_ / "001X005Z.asc"));
  // Non-finite values are right-aligned in their 13 columns, so the later fields stay in place.
  EXPECT_EQ(lines[13], "          NaN          Inf         -Inf  1.00000E+00  2.00000E+00 "
                       "-1.25000E+00  ");
}

TEST_F(UffWriterTest, PerFileNamesUseTheExtensionAndReplaceOlderFiles) {
  settings_.UffExtension = "unv";
  // An existing 200000-byte file under the target name must be replaced completely, and the single
  // entry afterwards shows that no working file is left.
  WriteBytes(dir_ / "003Y005Z.unv", std::string(200000, 'x'));
  const ExportResult r = Write(MakeMeasurement(131, 8), "Chan.A:-3Y", "Chan.B:5Z", true);
  EXPECT_EQ(r.currentFileName, "003Y005Z.unv");
  const std::string text = Read(dir_ / "003Y005Z.unv");
  EXPECT_EQ(ReadBack(text).size(), 1u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"003Y005Z.unv"});
}

class UffSingleFileTest : public UffWriterTest {
 protected:
  void SetUp() override {
    UffWriterTest::SetUp();
    settings_.uffSingleFile = true;
    settings_.uffSingleFileName = "run.uff";
  }
  // Three measurements told apart by their DOFs.
  ExportResult WriteNumber(int k, bool lastGroup) {
    const std::string a = "Chan.A:" + std::to_string(k) + "X";
    return Write(MakeMeasurement(131, 10 + k), a.c_str(), "Chan.B:9Z", lastGroup);
  }
  std::vector<int> ReferenceNodes(const std::string& name) {
    std::vector<int> nodes;
    for (const auto& d : ReadBack(Read(dir_ / name))) nodes.push_back(d.referenceNode);
    return nodes;
  }
};

TEST_F(UffSingleFileTest, ANameOf252BytesCanBeWritten) {
  // Its temporary file's name must fit the 255-byte limit as well.
  settings_.uffSingleFileName = std::string(248, 'r') + ".unv";
  WriteNumber(1, true);
  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_EQ(ReferenceNodes(settings_.uffSingleFileName), std::vector<int>{1});
  EXPECT_EQ(Entries(), std::vector<std::string>{settings_.uffSingleFileName});
}

TEST_F(UffSingleFileTest, ThreeMeasurementsGoIntoOneFileCommittedAfterTheLast) {
  for (int k = 1; k <= 3; ++k) {
    const ExportResult r = WriteNumber(k, k == 3);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.currentFileName, "run.uff");
    // The file stays open after the first two measurements and is committed by the third, which is
    // flagged as the last group.
    EXPECT_EQ(writer_.SingleFileOpen(), k < 3);
  }
  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_EQ(ReferenceNodes("run.uff"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Entries(), std::vector<std::string>{"run.uff"});
}

TEST_F(UffSingleFileTest, AnEndedRunKeepsItsDatasetsAndTheNextRunReplacesTheFile) {
  WriteBytes(dir_ / "run.uff", "an older file");
  WriteNumber(1, false);
  EXPECT_EQ(Read(dir_ / "run.uff"), "an older file");  // nothing replaced until the commit
  EXPECT_TRUE(writer_.CloseSingleFile(sink_));
  EXPECT_FALSE(writer_.SingleFileOpen());
  EXPECT_EQ(ReferenceNodes("run.uff"), std::vector<int>{1});

  WriteNumber(2, false);
  WriteNumber(3, true);
  EXPECT_EQ(ReferenceNodes("run.uff"), (std::vector<int>{2, 3}));
  // A second close with nothing open still returns true.
  EXPECT_TRUE(writer_.CloseSingleFile(sink_));  // nothing open: nothing to do
  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_EQ(Entries(), std::vector<std::string>{"run.uff"});
}

TEST_F(UffSingleFileTest, TheWriterGoingAwayCommitsAnOpenFile) {
  {
    UffWriter writer;
    test::WriteUffDataset(writer, MakeMeasurement(131, 4), "A:1X", "B:2X", settings_, false, sink_);
  }
  EXPECT_EQ(ReferenceNodes("run.uff"), std::vector<int>{1});
}

TEST_F(UffSingleFileTest, SwitchingModesMidRunTakesEffectAtTheNextMeasurement) {
  WriteNumber(1, false);
  settings_.uffSingleFile = false;
  const ExportResult perFile = WriteNumber(2, false);
  EXPECT_EQ(perFile.currentFileName, "002X009Z.asc");
  // A per-file write in the middle of a run goes to its own file and leaves the single file open.
  EXPECT_TRUE(writer_.SingleFileOpen());
  settings_.uffSingleFile = true;
  settings_.uffSingleFileName = "other.uff";  // the open file keeps its name
  EXPECT_EQ(WriteNumber(3, true).currentFileName, "run.uff");
  EXPECT_EQ(ReferenceNodes("run.uff"), (std::vector<int>{1, 3}));
  EXPECT_EQ(ReferenceNodes("002X009Z.asc"), std::vector<int>{2});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"002X009Z.asc", "run.uff"}));
}

TEST_F(UffSingleFileTest, ARefusedLastMeasurementStillClosesTheFile) {
  WriteNumber(1, false);
  const ExportResult r =
      Write(MakeMeasurement(131, 4), "Chan.A:1x", "Chan.B:9Z", /*lastGroup=*/true);
  EXPECT_FALSE(r.written);
  EXPECT_EQ(sink_.messages.size(), 1u);
  EXPECT_FALSE(writer_.SingleFileOpen());
  EXPECT_EQ(ReferenceNodes("run.uff"), std::vector<int>{1});
}

TEST_F(UffSingleFileTest, AFileThatCannotBeOpenedIsReportedOnceAndEndsTheRun) {
  // The earlier file is write-protected (by its mode bits, whoever runs the test): it stays.
  WriteBytes(dir_ / settings_.uffSingleFileName, "earlier");
  std::filesystem::permissions(dir_ / settings_.uffSingleFileName,
                               std::filesystem::perms::owner_read);
  // When the file cannot be opened the run ends with one message naming the file. The earlier file
  // stays as it was, and no working file is left beside it.
  const ExportResult r = WriteNumber(1, false);
  EXPECT_FALSE(r.written);
  EXPECT_TRUE(r.endRun);
  EXPECT_EQ(r.currentFileName, settings_.uffSingleFileName);
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "File I/O Error.75");
  EXPECT_EQ(sink_.messages[0].title, "Error Message");
  EXPECT_EQ(sink_.messages[0].subject, settings_.uffSingleFileName);
  EXPECT_FALSE(writer_.SingleFileOpen());
  EXPECT_EQ(Read(dir_ / settings_.uffSingleFileName), "earlier");
  EXPECT_EQ(Entries().size(), 1u);
  std::filesystem::permissions(dir_ / settings_.uffSingleFileName,
                               std::filesystem::perms::owner_all);

  sink_.messages.clear();
  settings_.DestinationPath = (dir_ / "missing").string();
  settings_.uffSingleFileName = "run.uff";
  // A missing destination directory also ends the run, with a different message text.
  EXPECT_TRUE(WriteNumber(1, false).endRun);
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "File I/O Error.76");
}

TEST_F(UffWriterTest, APerFileFailureIsOneMessageAndNoFile) {
  settings_.DestinationPath = (dir_ / "missing").string();
  const ExportResult r = Write(MakeMeasurement(131, 8), "Chan.A:1X", "Chan.B:5Z");
  EXPECT_FALSE(r.written);
  // Unlike in single-file mode, a per-file failure does not end the run, and the message names the
  // per-file name.
  EXPECT_FALSE(r.endRun);
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "File I/O Error.76");
  EXPECT_EQ(sink_.messages[0].subject, "001X005Z.asc");
  EXPECT_TRUE(Entries().empty());
}

TEST_F(UffWriterTest, RefusedMeasurementsWriteNothing) {
  // An unknown direction letter, the node 3277 and an empty node are each refused with exactly one
  // message.
  for (const char* lineA : {"Chan.A:1Q", "Chan.A:3277X", "Chan.A:"}) {
    sink_.messages.clear();
    const ExportResult r = Write(MakeMeasurement(131, 8), lineA, "Chan.B:5Z");
    EXPECT_FALSE(r.written);
    EXPECT_EQ(sink_.messages.size(), 1u) << lineA;
  }
  sink_.messages.clear();
  // Type code 0 is refused as not supported.
  EXPECT_FALSE(Write(MakeMeasurement(0, 8), "Chan.A:1X", "Chan.B:5Z").written);
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_NE(sink_.messages[0].text.find("not supported"), std::string::npos);
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace kt
