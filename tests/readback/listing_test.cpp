// The folder overview and the readers of written files it rests on.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/csv_table.h"
#include "readback/listing.h"
#include "export/orva_writer.h"
#include "readback/output_reader.h"
#include "readback/verifier.h"
#include "export/uff_geometry.h"
#include "export/uff_header.h"
#include "export/uff_writer.h"
#include "tests/export/test_support.h"
#include "tools/sample_data.h"

namespace kt {
namespace {

namespace fs = std::filesystem;

// Builds the ORVA file for one measurement in memory only; the messages PrepareOrvaFile sends go
// to a RecordingSink that is then dropped, and only the prepared bytes are returned.
std::string OrvaBytes(const Measurement& m, const char* a, const char* b,
                      const ExportSettings& settings) {
  PreparedExport out;
  test::RecordingSink sink;
  PrepareOrvaFile(m, a, b, settings, out, sink);
  return out.bytes;
}

std::string UffBytes(const Measurement& m, const char* a, const char* b,
                     const ExportSettings& settings) {
  PreparedExport out;
  test::RecordingSink sink;
  // A copy of the settings is changed so that turning exportOrva off never reaches the fixture's
  // own settings_.
  ExportSettings uff = settings;
  uff.exportOrva = false;
  PrepareUffDataset(m, a, b, uff, out, sink);
  return out.bytes;
}

SampleFile Analyser(const char* name, std::int32_t typeCode, int n, double end,
                    const char* text1 = "", const char* text2 = "") {
  SampleFile f;
  f.name = name;
  f.typeCode = typeCode;
  f.dataLength = n;
  f.abscissaEnd = end;
  f.headerText1 = text1;
  f.headerText2 = text2;
  f.re.assign(static_cast<std::size_t>(n) + 1, 1.0f);
  if (IsTwoPart(KindOfTypeCode(typeCode))) f.im.assign(f.re.size(), -1.0f);
  return f;
}

// Fills a scratch folder with seven analyser files, one ORVA file, a UFF file holding two
// datasets, and a subfolder "sub" holding one more analyser file.
class Listing : public test::ScratchDir {
 protected:
  void SetUp() override {
    test::ScratchDir::SetUp();
    std::vector<SampleFile> files = {
        Analyser("a_time.dat", 101, 8, 0.5, "TIME REC"), Analyser("b_aps.dat", 121, 4, 100),
        Analyser("c_cps.dat", 125, 4, 100), Analyser("d_frf.dat", 131, 4, 100, "  FRF\x01 \xC3\xA9", "SECOND"),
        Analyser("e_coh.dat", 137, 4, 100), Analyser("f_short.dat", 131, 4, 100),
        Analyser("g_unknown.dat", 110, 4, 100)};
    // f_short is given 540 bytes, while a complete four-point FRF file of this kind lists at 552.
    // Its listing therefore keeps its header fields and adds "ends before its data".
    files[5].fileSize = 540;
    for (const auto& f : files) WriteBytes(dir_ / f.name, MakeAnalyserFile(f));
    const Measurement frf = test::MakeMeasurement(131, 4, 0, 100);
    const Measurement coh = test::MakeMeasurement(137, 4, 0, 100);
    WriteBytes(dir_ / "001X002Y.FRF", OrvaBytes(frf, "Chan.A:1X", "Chan.B:2Y", settings_));
    // Two datasets, FRF 1X/2Y and COH 1X/3Z, are joined into one file, so run.asc lists as two
    // lines, "1,2" and "2,2".
    uff_ = UffBytes(frf, "Chan.A:1X", "Chan.B:2Y", settings_) +
           UffBytes(coh, "Chan.A:1X", "Chan.B:3Z", settings_);
    WriteBytes(dir_ / "run.asc", uff_);
    fs::create_directories(dir_ / "sub");
    WriteBytes(dir_ / "sub" / "h.dat", MakeAnalyserFile(Analyser("h.dat", 131, 2, 50)));
  }

  // Collects one CSV line per entry, in the order ListFolder reports them. The listing itself must
  // succeed, and no reason string is asked for.
  std::vector<std::string> Csv(bool recursive) {
    std::vector<std::string> lines;
    EXPECT_TRUE(ListFolder(dir_, recursive,
                           [&](const ListEntry& e) { lines.push_back(ListEntryCsv(e)); }, nullptr));
    return lines;
  }

  std::string uff_;
};

TEST_F(Listing, EveryKindEveryProblemAndTheOutputsOneLineEach) {
  // Both run.asc lines carry the size of the whole file, not the size of their own dataset.
  const std::string uffSize = std::to_string(uff_.size());
  // In d_frf the leading blanks of header text 1 are dropped, and the control byte and each of the
  // two non-ASCII bytes show as "?". Type 110 gives no kind and no x unit, only "unknown kind".
  // Without recursion, "sub" lists as a size 0 entry that is not a regular file.
  const std::vector<std::string> expected = {
      "001X002Y.FRF,ORVA,,,FRF,4,5,0,100,Hz,1X,2Y,FRF TEST RUN 7,,692,\r\n",
      "a_time.dat,analyser,,,TIME,8,9,0,0.5,s,,,TIME REC,,548,\r\n",
      "b_aps.dat,analyser,,,APS,4,5,0,100,Hz,,,,,532,\r\n",
      "c_cps.dat,analyser,,,CPS,4,5,0,100,Hz,,,,,552,\r\n",
      "d_frf.dat,analyser,,,FRF,4,5,0,100,Hz,,,FRF? ??,SECOND,552,\r\n",
      "e_coh.dat,analyser,,,COH,4,5,0,100,Hz,,,,,532,\r\n",
      "f_short.dat,analyser,,,FRF,4,5,0,100,Hz,,,,,540,ends before its data\r\n",
      "g_unknown.dat,analyser,,,,4,5,0,100,,,,,,532,unknown kind\r\n",
      "run.asc,UFF,1,2,FRF,4,5,0,100,Hz,1X,2Y,FRF TEST RUN 7,SECOND LINE OF TEXT," + uffSize + ",\r\n",
      "run.asc,UFF,2,2,COH,4,5,0,100,Hz,1X,3Z,FRF TEST RUN 7,SECOND LINE OF TEXT," + uffSize + ",\r\n",
      "sub,,,,,,,,,,,,,,0,not a regular file\r\n"};
  const auto lines = Csv(false);
  // The count is checked first, so a missing or extra entry fails once instead of shifting every
  // later comparison.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST_F(Listing, RecursiveEntersFoldersInsteadOfListingThem) {
  const auto lines = Csv(true);
  ASSERT_FALSE(lines.empty());
  // With recursion, "sub" gives no line of its own; its file comes last, named by its path
  // relative to the folder given.
  EXPECT_EQ(lines.back(), "sub/h.dat,analyser,,,FRF,2,3,0,50,Hz,,,,,536,\r\n");
}

TEST_F(Listing, TheTextFormSaysHowManyDatasetsAndCountsEachKind) {
  std::string text;
  KindCounter counter;
  ASSERT_TRUE(ListFolder(dir_, false, [&](const ListEntry& e) {
    text += ListEntryText(e);
    counter.Add(e);
  }, nullptr));
  // "[2/2]" is the dataset's place and the count of datasets in that file; the two header texts
  // are quoted.
  EXPECT_NE(text.find("run.asc [2/2]  UFF COH  DataLength 4  0 to 100 Hz  A 1X B 3Z  "
                      "\"FRF TEST RUN 7\" \"SECOND LINE OF TEXT\"  " +
                      std::to_string(uff_.size()) + " bytes\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("f_short.dat  FRF  DataLength 4  0 to 100 Hz  \"\" \"\"  540 bytes  "
                      "ends before its data\n"),
            std::string::npos)
      << text;
  // FRF counts 4: the ORVA file, d_frf, f_short and run.asc's first dataset. COH counts 2.
  // Problems count 3: f_short, g_unknown and sub. f_short is therefore counted both as FRF and as
  // a problem.
  EXPECT_EQ(counter.Text(), "TIME: 1\nAPS: 1\nCPS: 1\nFRF: 4\nCOH: 2\nproblems: 3\n");
}

TEST_F(Listing, AFolderThatCannotBeReadIsSaid) {
  std::string why;
  // A folder that does not exist makes the call return false and fills the reason.
  EXPECT_FALSE(ListFolder(dir_ / "missing", false, [](const ListEntry&) {}, &why));
  EXPECT_FALSE(why.empty());
}

TEST_F(Listing, AFileGivenInPlaceOfAFolderIsListedAlone) {
  std::vector<ListEntry> entries;
  std::string why;
  // Recursion is asked for, yet a plain file gives exactly one entry, named by the full path as
  // given.
  EXPECT_TRUE(ListFolder(dir_ / "b_aps.dat", true,
                         [&](const ListEntry& e) { entries.push_back(e); }, &why));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].file, (dir_ / "b_aps.dat").generic_string());
  EXPECT_EQ(entries[0].kind, "APS");
}

// Cells a spreadsheet would take as a formula begin with "'"; numbers, DOFs and every other
// cell stay as they are.
TEST(ListingCsv, TextCellsThatAreFormulasToASpreadsheetAreMadeText) {
  // Each lead is a character that can start a formula, or a tab or CR.
  for (const std::string lead : {"=", "+", "-", "@", "\t", "\r"}) {
    ListEntry e;
    e.file = lead + "SUM(A1).dat";
    e.format = "ORVA";
    e.kind = "FRF";
    // xStart and the DOFs also begin with "-" or "+", but the expected row keeps them without a
    // quote.
    e.xStart = "-5";
    e.dofA = "-1X";
    e.dofB = "+2Y";
    e.headerText1 = lead + "cmd|' /C calc'!A0";
    e.headerText2 = lead + "2";
    e.problem = lead + "x";
    const std::string row = ListEntryCsv(e);
    // Header texts get the quote first and are then CSV-quoted, as the writer's own cells are.
    const auto cell = [](const std::string& text) { return CsvField("'" + text); };
    // A tab or CR in a name or problem is escaped, which leaves nothing to guard.
    const std::string escaped = lead == "\t" ? "\\t" : lead == "\r" ? "\\r" : "'" + lead;
    // Empty fields stay empty, and the file size column shows 0, the default of an unfilled entry.
    EXPECT_EQ(row, CsvField(escaped + "SUM(A1).dat") + ",ORVA,,,FRF,,,-5,,,-1X,+2Y," +
                       cell(lead + "cmd|' /C calc'!A0") + "," + cell(lead + "2") + ",0," +
                       CsvField(escaped + "x") + "\r\n")
        << lead;
  }
  // An "=" that is not the cell's first character, even after a blank, leaves the cell unchanged.
  ListEntry plain;
  plain.file = "a=b.dat";
  plain.headerText1 = " =not first";
  EXPECT_EQ(ListEntryCsv(plain), "a=b.dat,,,,,,,,,,,, =not first,,0,\r\n");
  // An empty cell gains no quote.
  EXPECT_EQ(SpreadsheetText(""), "");
}

#ifndef _WIN32
// Names may hold any byte but "/" and NUL: shown in the text form as --dry-run shows them.
TEST_F(Listing, TheTextFormEscapesControlCharactersInNames) {
  // One valid two-point FRF file is written under each odd name, so only the name can differ in
  // the listing.
  const std::string h = MakeAnalyserFile(Analyser("x", 131, 2, 50));
  WriteBytes(dir_ / "sub" / "\x1b]0;title\x07.dat", h);
  WriteBytes(dir_ / "sub" / "two\nlines.dat", h);
  WriteBytes(dir_ / "sub" / "c1\xC2\x9B" "31m.dat", h);
  std::string text;
  ASSERT_TRUE(ListFolder(dir_ / "sub", false,
                         [&](const ListEntry& e) { text += ListEntryText(e); }, nullptr));
  // The four entries are the three new names and h.dat from SetUp. Four line ends prove that the
  // newline inside "two\nlines.dat" did not split a line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_NE(text.find("\\x1b]0;title\\x07.dat  FRF"), std::string::npos) << text;
  EXPECT_NE(text.find("two\\nlines.dat  FRF"), std::string::npos) << text;
  // C2 9B is valid UTF-8 for a C1 control character, yet it is escaped byte by byte, in lower
  // case.
  EXPECT_NE(text.find("c1\\xc2\\x9b31m.dat  FRF"), std::string::npos) << text;
}

// Every byte a terminal could act on, or that is not UTF-8, is escaped in both forms, and a
// backslash too, so that each shown name reads back to exactly one name.
TEST_F(Listing, NamesAreEscapedSoThatEachReadsBackToOneName) {
  const std::string h = MakeAnalyserFile(Analyser("x", 131, 2, 50));
  // Each row gives the bytes written as a name and the exact text both forms must show for it.
  const struct {
    std::string name;
    std::string shown;
  } names[] = {
      {"a\x9b" "31m.dat", "a\\x9b31m.dat"},             // the 8-bit CSI, raw
      {"c1\xC2\x9B.dat", "c1\\xc2\\x9b.dat"},          // the same as a character
      {"\x1b[2J.dat", "\\x1b[2J.dat"},
      {"bel\x07.dat", "bel\\x07.dat"},
      {"del\x7f.dat", "del\\x7f.dat"},
      {"bad\xC3(.dat", "bad\\xc3(.dat"},                // a cut sequence
      {"latin\xE9.dat", "latin\\xe9.dat"},
      {"back\x1b.dat", "back\\x1b.dat"},                // ESC
      {"back\\x1b.dat", "back\\\\x1b.dat"},            // a backslash, "x1b"
      {"caf\xC3\xA9.dat", "caf\xC3\xA9.dat"},           // UTF-8 shows as it is
  };
  for (const auto& n : names) WriteBytes(dir_ / "sub" / n.name, h);
  std::string text = "\n", csv = "\n";  // so that every line follows a line end
  ASSERT_TRUE(ListFolder(dir_ / "sub", false, [&](const ListEntry& e) {
    text += ListEntryText(e);
    csv += ListEntryCsv(e);
  }, nullptr));
  for (const auto& n : names) {
    SCOPED_TRACE(n.shown);
    // A shown name must start a line and be followed at once by the text form's separator, so no
    // raw byte can be left beside it.
    EXPECT_NE(text.find("\n" + n.shown + "  FRF  DataLength 2"), std::string::npos) << text;
    EXPECT_NE(csv.find("\n" + n.shown + ",analyser,"), std::string::npos) << csv;
  }
  // Beyond the listed names, neither output holds any raw ESC, 8-bit CSI, BEL or DEL byte.
  for (const std::string* out : {&text, &csv}) {
    EXPECT_EQ(out->find('\x1b'), std::string::npos);
    EXPECT_EQ(out->find('\x9b'), std::string::npos);
    EXPECT_EQ(out->find('\x07'), std::string::npos);
    EXPECT_EQ(out->find('\x7f'), std::string::npos);
  }
}

// Links back up the tree are not followed: each folder is listed once, and the link is named.
TEST_F(Listing, ARecursiveListingEntersEachFolderOnce) {
  // This is the recursive line count before any link exists; the links must add none.
  const std::size_t once = Csv(true).size();
  // "x" points at the folder itself, "sub/up" points from sub back to it, and "zz" points at sub.
  // Each one leads to a folder already listed.
  fs::create_directory_symlink(".", dir_ / "x");
  fs::create_directory_symlink("..", dir_ / "sub" / "up");
  fs::create_directory_symlink("sub", dir_ / "zz");
  std::vector<std::string> lines;
  std::vector<ListNote> notes;
  EXPECT_TRUE(ListFolder(dir_, true, [&](const ListEntry& e) { lines.push_back(e.file); },
                         nullptr, [&](const ListNote& n) { notes.push_back(n); }));
  EXPECT_EQ(lines.size(), once);
  // The notes come in the order the listing meets the links, so "sub/up" inside sub precedes "x"
  // and "zz". None of them is a failure.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].folder, "sub/up");
  EXPECT_EQ(notes[1].folder, "x");
  EXPECT_EQ(notes[2].folder, "zz");
  for (const ListNote& n : notes) {
    EXPECT_EQ(n.reason, "a link to a folder already listed, not followed");
    EXPECT_FALSE(n.failed);
  }
}

// The folder below that cannot be read is named, not the one given; the rest is listed.
TEST_F(Listing, ASubfolderThatCannotBeReadIsNamed) {
  fs::create_directories(dir_ / "sub" / "shut");
  // All permissions are removed so that opening the folder fails.
  fs::permissions(dir_ / "sub" / "shut", fs::perms::none);
  std::error_code probe;
  // If the folder still opens, the user ignores modes. The mode is restored so the scratch folder
  // can be removed, and the test is skipped.
  if (fs::directory_iterator(dir_ / "sub" / "shut", probe), !probe) {
    fs::permissions(dir_ / "sub" / "shut", fs::perms::owner_all);
    GTEST_SKIP() << "this user reads a folder whatever its mode (root)";
  }
  std::vector<std::string> lines;
  std::vector<ListNote> notes;
  std::string why;
  // The whole listing reports false, but the reason stays empty, because the folder given was
  // read.
  EXPECT_FALSE(ListFolder(dir_, true, [&](const ListEntry& e) { lines.push_back(e.file); }, &why,
                          [&](const ListNote& n) { notes.push_back(n); }));
  // Permissions are restored before the ASSERT below can return early, so the scratch folder stays
  // removable.
  fs::permissions(dir_ / "sub" / "shut", fs::perms::owner_all);
  EXPECT_TRUE(why.empty()) << why;
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].folder, "sub/shut");
  EXPECT_TRUE(notes[0].failed);
  // The unreadable subfolder did not stop the listing; the rest of sub was still listed.
  EXPECT_EQ(lines.back(), "sub/h.dat");
}
#endif

// The readers give back what the writers were handed: ORVA the very floats, UFF text within
// half a unit of each field's last digit.
TEST(OutputReaders, ReadBackTheMeasurementWritten) {
  ExportSettings settings;
  for (std::int32_t type : {101, 121, 125, 131, 137}) {
    SCOPED_TRACE(type);
    Measurement m = test::MakeMeasurement(type, 7, 0, 100);
    // This value has more significant digits than a six-digit UFF field holds: ORVA must keep it
    // exactly, while UFF must round it.
    m.MeasurementData[3].Re = 1.2345678e-7f;
    const std::string orva = OrvaBytes(m, "Chan.A:1X", "Chan.B:-12Y", settings);
    std::string why;
    // The reason is only filled when the read fails.
    const auto o = ReadOrvaBytes(orva, orva.size(), true, &why);
    ASSERT_TRUE(o) << why;
    EXPECT_EQ(KindOfOrvaFunctionType(o->FunctionType), KindOfTypeCode(type));
    // "Chan.B:-12Y" is read back from the file as DofCode -122, and in UFF as node 12 with
    // direction -2.
    EXPECT_EQ(o->channels[1].DofCode, -122);
    ASSERT_EQ(o->data.size(), m.MeasurementData.size());
    for (std::size_t i = 0; i < o->data.size(); ++i) {
      EXPECT_EQ(o->data[i].Re, m.MeasurementData[i].Re);
      EXPECT_EQ(o->data[i].Im, m.MeasurementData[i].Im);
    }

    const std::string uff = UffBytes(m, "Chan.A:1X", "Chan.B:-12Y", settings);
    const auto u = ReadUffText(uff, true, &why);
    ASSERT_TRUE(u) << why;
    ASSERT_EQ(u->datasets.size(), 1u);
    const Uff58& d = u->datasets[0];
    EXPECT_EQ(KindOfUffFunctionType(d.functionType), KindOfTypeCode(type));
    EXPECT_EQ(d.responseNode, 12);
    EXPECT_EQ(d.responseDirection, -2);
    // UFF values hold Re and Im of each point in turn, so values[6] is point 3's Re.
    ASSERT_EQ(d.values.size(), 2 * static_cast<std::size_t>(d.numPoints));
    // The field reads as "1.23457E-07", which parses to exactly the double 1.23457e-7.
    EXPECT_EQ(d.values[6], 1.23457e-7);
    // As decimals, each field is the value rounded to six digits.
    const auto decimals = ReadUffText(uff, UffValueReading::Decimals, &why);
    ASSERT_TRUE(decimals) << why;
    const Uff58& f = decimals->datasets[0];
    EXPECT_TRUE(f.values.empty());
    ASSERT_EQ(f.fields.size(), d.values.size());
    for (std::size_t i = 0; i < static_cast<std::size_t>(d.numPoints); ++i) {
      const DataPoint p = m.MeasurementData[i];
      EXPECT_TRUE(SameDecimal(f.fields[2 * i], E13Decimal(static_cast<double>(p.Re)))) << i;
      EXPECT_TRUE(SameDecimal(f.fields[2 * i + 1], E13Decimal(static_cast<double>(p.Im)))) << i;
    }
    // 123457 × 10^-12 = 1.23457e-7, the six-digit rounding of 1.2345678e-7.
    EXPECT_EQ(f.fields[6].digits, 123457u);  // 1.23457E-07
    EXPECT_EQ(f.fields[6].exponent, -12);
  }
}

// A dataset 58b made by hand from the text one: line 2 with the binary fields, the values as
// little-endian float32 directly followed by the closing delimiter.
std::string Binary58(const std::string& text, const Measurement& m, std::size_t points) {
  std::vector<std::string> lines;
  // The text is split at each CRLF. Anything after the last CRLF is dropped.
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  std::string data;
  for (std::size_t i = 0; i < points; ++i)
    for (float v : {m.MeasurementData[i].Re, m.MeasurementData[i].Im}) {
      const auto u = std::bit_cast<std::uint32_t>(v);
      // Bytes are taken by shifting, lowest first, so the result is little-endian on any host.
      for (int b = 0; b < 4; ++b) data += static_cast<char>((u >> (8 * b)) & 0xFF);
    }
  char line2[81];
  // Ten fields fill 79 columns, which fit in the 81-byte buffer with its NUL. 11 matches the
  // eleven records copied below, and the byte count for six points is 6 × 2 × 4 = 48.
  std::snprintf(line2, sizeof line2, "%6d%c%6d%6d%12d%12zu%6d%6d%12d%12d", 58, 'b', 1, 2, 11,
                data.size(), 0, 0, 0, 0);
  std::string out = lines[0] + "\r\n" + line2 + "\r\n";
  // Records 3 through 13 of the text dataset are kept. Its text values are left out, and the
  // binary values take their place.
  for (std::size_t i = 2; i < 13; ++i) out += lines[i] + "\r\n";
  // The values are followed at once by the closing delimiter, with no line end between them.
  return out + data + "    -1\r\n";
}

TEST(OutputReaders, Binary58ValuesReadBackExactly) {
  ExportSettings settings;
  Measurement m = test::MakeMeasurement(131, 5, 0, 100);
  m.MeasurementData[2].Re = 1.2345678e-7f;
  // A data length of 5 gives six points, all of which are written.
  const std::string b = Binary58(UffBytes(m, "Chan.A:1X", "Chan.B:2Y", settings), m, 6);
  std::string why;
  // The dataset is read twice in a row, so the second reading shows the reader finds the next
  // dataset right after the binary values.
  const auto u = ReadUffText(b + b, true, &why);
  ASSERT_TRUE(u) << why;
  ASSERT_EQ(u->datasets.size(), 2u);
  const Uff58& d = u->datasets[1];
  EXPECT_TRUE(d.binary);
  ASSERT_EQ(d.values.size(), 12u);
  // Point 2's Re comes back as the written float, widened to double.
  EXPECT_EQ(d.values[4], static_cast<double>(1.2345678e-7f));
  // 58b values are numbers even where text values are read as decimals.
  const auto decimals = ReadUffText(b, UffValueReading::Decimals, &why);
  ASSERT_TRUE(decimals) << why;
  EXPECT_EQ(decimals->datasets[0].values, d.values);
  EXPECT_TRUE(decimals->datasets[0].fields.empty());

  struct Bad {
    const char* what;
    std::string bytes;
    std::string why;
  };
  std::string lineEndBeforeDelimiter = b;
  // The last 8 bytes of b are "    -1\r\n", so the CRLF lands between the values and the closing
  // delimiter.
  lineEndBeforeDelimiter.insert(b.size() - 8, "\r\n");
  // Cutting 20 bytes removes the 8-byte delimiter and 12 of the 48 value bytes, so the file ends
  // inside the values.
  for (const Bad& bad : {Bad{"cut short", b.substr(0, b.size() - 20), "dataset 1 (58b, line 2), ends inside a dataset, in its binary values"},
                         Bad{"a line end before the delimiter", lineEndBeforeDelimiter,
                             "dataset 1 (58b, line 2), line 14: expected the closing -1 after 12 "
                             "values, found ''"}}) {
    SCOPED_TRACE(bad.what);
    EXPECT_FALSE(ReadUffText(bad.bytes, true, &why));
    EXPECT_EQ(why, bad.why);
  }
}

// A dataset that announces two billion points is refused for what it lacks, without first
// making room for them all, in every way of reading its values.
TEST(OutputReaders, APointCountSizesNothingBeforeTheValues) {
  ExportSettings settings;
  const Measurement m = test::MakeMeasurement(131, 5, 0, 100);
  std::string text = UffBytes(m, "Chan.A:1X", "Chan.B:2Y", settings);
  // In record 7, the second ten-column field, the point count (6 here), is replaced by 2000000000.
  const auto record7 = text.find("         5         6         1");
  ASSERT_NE(record7, std::string::npos);
  text.replace(record7 + 10, 10, "2000000000");
  std::string binary = Binary58(UffBytes(m, "Chan.A:1X", "Chan.B:2Y", settings), m, 6);
  // The binary dataset keeps the text form's record 7, so the same search finds it.
  binary.replace(binary.find("         5         6         1") + 10, 10, "2000000000");
  // Both forms are tried with both readings, and each must be refused with a reason.
  for (const std::string* bytes : {&text, &binary}) {
    for (const auto reading : {UffValueReading::Numbers, UffValueReading::Decimals}) {
      std::string why;
      EXPECT_FALSE(ReadUffText(*bytes, reading, &why));
      EXPECT_FALSE(why.empty());
    }
  }
}

// Each text value reads as the general reading (strtod) takes it, and as the decimal its text
// holds: the short form of the written fields, and the forms whose power of ten is too far for
// the short reading.
TEST(OutputReaders, TextValuesReadAsTheirDecimalText) {
  const std::vector<std::string> fields = {"  1.23457E-07", " -9.99999E+22", " -0.00000E+00",
                                           "  4.94066E-24", "  1.00000E+30", "        17.25",
                                           "  3.40282E+38", "  1.17549e-38", "          -12"};
  // Each pair is the decimal digits and power of ten the field holds. For example, 17.25 is 1725 ×
  // 10^-2 and "-0.00000E+00" is 0 × 10^-5, negative.
  const std::pair<std::uint64_t, int> decimals[] = {{123457, -12}, {999999, 17}, {0, -5},
                                                    {494066, -29}, {100000, 25}, {1725, -2},
                                                    {340282, 33}, {117549, -43}, {12, 0}};
  std::string data;
  for (const auto& f : fields) data += f;
  // Records of 80 columns, as every record the program writes.
  auto record = [](std::string s) { return s.append(80 - s.size(), ' ') + "\r\n"; };
  // The file starts with the delimiter and the dataset number; four padded records and one
  // unpadded record follow.
  std::string text = "    -1\r\n    58\r\n";
  for (int k = 0; k < 4; ++k) text += record("NONE");
  text += "NONE\r\n";
  text += record("    6         0    0         0 NONE               1   3 NONE               1   1");
  // Record 7 announces 9 points, one for each field.
  text += record("         2         9         1  0.00000E+00  1.00000E+00  0.00000E+00");
  for (int k = 0; k < 4; ++k) text += record("         0    0    0    0 NONE                 NONE");
  // Nine fields of 13 columns make 117 characters: six fields fit in the first 78, and three go to
  // the next record.
  text += record(data.substr(0, 78)) + record(data.substr(78)) + "    -1\r\n";
  std::string why;
  const auto u = ReadUffText(text, true, &why);
  ASSERT_TRUE(u) << why;
  ASSERT_EQ(u->datasets.size(), 1u);
  const Uff58& d = u->datasets[0];
  ASSERT_EQ(d.values.size(), fields.size());
  for (std::size_t k = 0; k < fields.size(); ++k) {
    SCOPED_TRACE(fields[k]);
    const double want = std::strtod(fields[k].c_str(), nullptr);
    // The comparison is bit for bit, so a reading that lost the sign of "-0.00000E+00" would fail,
    // though -0.0 == 0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(d.values[k]), std::bit_cast<std::uint64_t>(want));
  }
  const auto asDecimals = ReadUffText(text, UffValueReading::Decimals, &why);
  ASSERT_TRUE(asDecimals) << why;
  const auto& read = asDecimals->datasets[0].fields;
  ASSERT_EQ(read.size(), fields.size());
  for (std::size_t k = 0; k < fields.size(); ++k) {
    SCOPED_TRACE(fields[k]);
    EXPECT_EQ(read[k].digits, decimals[k].first);
    EXPECT_EQ(read[k].exponent, decimals[k].second);
    // The sign is taken from the field's first non-blank character, which covers -0.
    EXPECT_EQ(read[k].negative, fields[k][fields[k].find_first_not_of(' ')] == '-');
  }
}

// Nodes and trace lines read back as the very doubles and labels of their tables, three-digit
// exponents (no room for the D) and a trace line over two records included; a change is named.
TEST(OutputReaders, GeometryDatasetsReadBack) {
  Geometry g;
  // -1e-100 and 1.5e200 need three-digit exponents.
  g.nodes = {{1, 0.05, -1e-100, 1.5e200}, {7, 0, 0.1, -0.3}};
  // The trace line lists nine node entries, the third of them 0.
  g.traces = {{4, 11, {1, 7, 0, 1, 7, 1, 7, 1, 7}}};
  std::string text;
  AppendUffGeometry(g, text);
  std::string why;
  const auto u = ReadUffText(text, true, &why);
  ASSERT_TRUE(u) << why;
  ASSERT_EQ(u->nodes.size(), 2u);
  EXPECT_EQ(u->nodes[0].label, 1);
  EXPECT_EQ(u->nodes[0].x, 0.05);
  EXPECT_EQ(u->nodes[0].y, -1e-100);
  EXPECT_EQ(u->nodes[0].z, 1.5e200);
  ASSERT_EQ(u->traces.size(), 1u);
  EXPECT_EQ(u->traces[0].label, "Trace line 4");
  // Nothing is reported when file and table agree.
  EXPECT_FALSE(CompareGeometry(*u, g));

  Geometry other = g;
  other.nodes[1].y = 0.1000000000000001;
  // A one-unit difference at the last digit is still named, with each value in its shortest form.
  EXPECT_EQ(CompareGeometry(*u, other), "node 7 y: file 0.1, table 0.1000000000000001");
  other = g;
  other.traces[0].nodes[8] = 0;
  // Index 8 is reported as node 9: positions are counted from 1.
  EXPECT_EQ(CompareGeometry(*u, other), "trace line 4 node 9: file 7, table 0");
}

// The complete profile's header datasets as its writer writes them, and a 151 short of records.
TEST(OutputReaders, HeaderAndUnitsDatasetsReadBack) {
  std::string text;
  // A time stamp of 0 is written as "01-Jan-70 00:00:00".
  AppendUffHeader("run.unv", "FRF TEST RUN 7", TimeStampOf(0), text);
  const Measurement m = test::MakeMeasurement(131, 4, 0, 100);
  ExportSettings settings;
  text += UffBytes(m, "Chan.A:1X", "Chan.B:2Y", settings);
  std::string why;
  const auto u = ReadUffText(text, true, &why);
  ASSERT_TRUE(u) << why;
  // order lists the datasets by number, as they appear in the file.
  ASSERT_EQ(u->order.size(), 3u);
  EXPECT_EQ(u->order[0].first, 151);
  EXPECT_EQ(u->order[1].first, 164);
  EXPECT_EQ(u->order[2].first, 58);
  ASSERT_EQ(u->headers.size(), 1u);
  EXPECT_EQ(u->headers[0].records[0], "run.unv");
  EXPECT_EQ(u->headers[0].records[1], "FRF TEST RUN 7");
  EXPECT_EQ(u->headers[0].records[4], "01-Jan-70 00:00:00");
  ASSERT_EQ(u->units.size(), 1u);
  EXPECT_EQ(u->units[0].unitsCode, 1);
  EXPECT_EQ(u->units[0].description, "SI: Meter (newton)");
  EXPECT_EQ(u->units[0].temperatureMode, 2);
  EXPECT_EQ(u->units[0].length, 1.0);
  EXPECT_EQ(u->units[0].force, 1.0);
  EXPECT_EQ(u->units[0].temperature, 1.0);
  EXPECT_EQ(u->units[0].temperatureOffset, 273.15);

  // Record 7, the last before the closing -1 of dataset 151, taken out.
  std::string shortHeader = text;
  // This finds the end of dataset 151, the opening of 164 and the number 164. Adding 2 moves past
  // the CRLF to the start of 151's closing delimiter.
  const auto closing = shortHeader.find("\r\n    -1\r\n    -1\r\n   164") + 2;
  // The search starts 3 back so it skips the CRLF ending record 7 and finds the one before it, so
  // record7 is where record 7 begins.
  const auto record7 = shortHeader.rfind("\r\n", closing - 3) + 2;
  // Record 7 is removed together with its line end.
  shortHeader.erase(record7, closing - record7);
  EXPECT_FALSE(ReadUffText(shortHeader, true, &why));
  // The reason states how many of the seven records were read.
  EXPECT_NE(why.find("ends after 6 of its 7 records"), std::string::npos) << why;
}

}  // namespace
}  // namespace kt
