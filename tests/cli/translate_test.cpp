// kt2710-translate run as a process on generated files, as a user or a script runs it.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <tuple>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/atomic_file.h"
#include "core/geometry_table.h"
#include "core/reader.h"
#include "core/axis_units.h"
#include "tests/support/uff_read_back.h"
#include "tools/sample_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace kt {
namespace {

namespace fs = std::filesystem;

// Result of one run of the program: its exit status and everything it wrote to stdout and stderr.
// The status starts at -1, so a run whose status was never set cannot pass a check that expects 0,
// 1 or 2.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

using test::ReadFileBytes;
using test::WriteFileBytes;

// Splits text at each '\n' into lines without their ends. An unterminated last piece gets "(no
// line end)" appended, so a message missing its final newline fails a comparison instead of
// matching. Empty text gives no lines; "a\nb" gives {"a", "b(no line end)"}.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each pass takes the text from start up to the next '\n', then moves start just past that '\n'.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start) + "(no line end)");
  return lines;
}

// Expected size of an ORVA output for a file built by Analyser with data length n: 652 bytes plus
// 8 for each of the n+1 points. For example, n = 8 gives 652 + 72 = 724.
constexpr std::size_t OrvaSize(int n) { return 652 + 8 * (static_cast<std::size_t>(n) + 1); }
// "    -1", "    58", the five id lines, records 6 to 11, three points per data line, "    -1".
constexpr std::size_t UffSize(int n) {
  // The last term rounds the n+1 points up to whole data lines of three. For n = 8: 24 + 328 + 6 +
  // 492 + 82 * 3 = 1096; n = 4 gives 1014, and n = 10 gives 1178.
  return 3 * 8 + 4 * 82 + 6 + 6 * 82 + 82 * ((static_cast<std::size_t>(n) + 1 + 2) / 3);
}

// Builds an analyser file with the given type code and data length n, holding n+1 points. The real
// parts run 100k, 100k+1, … and the imaginary parts 0, -1, …, so k makes each file's first value
// distinct. With k = 2 the first real value is 200.
SampleFile Analyser(const std::string& name, std::int32_t typeCode, int n, int k) {
  SampleFile f;
  f.name = name;
  f.typeCode = typeCode;
  f.dataLength = n;
  f.abscissaEnd = 500;
  f.headerText1 = "CLI TEST " + name;
  // The loop runs to n inclusive, so there is one point more than the data length. Sizes and point
  // counts elsewhere rely on that extra point.
  for (int i = 0; i <= n; ++i) {
    f.re.push_back(static_cast<float>(100 * k + i));
    f.im.push_back(static_cast<float>(-i));
  }
  return f;
}

// Fixture that gives each test a fresh scratch tree. It holds src/ with three analyser files and
// out/ as the working folder, and its helpers run the program and list what it wrote.
class TranslateTest : public ::testing::Test {
 public:
  // Sets up H1.DAT (type 131, 8, giving 9 points), C2.DAT (type 137, 4, giving 5 points) and
  // P3.DAT (type 121, 10, giving 11 points), with k = 1, 2, 3. Tests compare against these exact
  // bytes; one compares against MakeAnalyserFile(Analyser("C2.DAT", 137, 4, 2)).
  void SetUp() override {
    root_ = test::FreshScratchDir("kt_cli_");
    // Assigns the member and creates the folder in one step.
    fs::create_directories(src_ = root_ / "src");
    fs::create_directories(out_ = root_ / "out");
    // An FRF, a coherence and an auto power spectrum, queued as points 1 to 3 against 9Z.
    for (const auto& f : {Analyser("H1.DAT", 131, 8, 1), Analyser("C2.DAT", 137, 4, 2),
                          Analyser("P3.DAT", 121, 10, 3)})
      WriteFileBytes(src_ / f.name, MakeAnalyserFile(f));
  }
  // Removes the whole scratch tree. Tests that make a file read-only give it back its permissions
  // before returning.
  void TearDown() override { fs::remove_all(root_); }

  // Runs the program in out_ (the default destination) with the given arguments.
  Outcome Translate(const std::vector<std::string>& args) const {
    // Absolute on the drive the tests run on, for a Windows build run from a POSIX build tree.
    static const fs::path program = fs::absolute(KT2710_TRANSLATE);
    // Both captured streams go into root_, outside out_, so they never show up in Outputs().
    const fs::path out = root_ / "stdout.txt", err = root_ / "stderr.txt";
    Outcome o;
    // The working folder is out_, so a run without --dest writes there, and relative paths in
    // arguments resolve from there.
    o.status = test::RunProgram(program, args, out_, out, err);
    o.out = ReadFileBytes(out);
    o.err = ReadFileBytes(err);
#ifdef _WIN32
    // The console streams are text streams there, with CR LF line ends.
    for (std::string* text : {&o.out, &o.err})
      for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
#endif
    return o;
  }
  // The usual three groups as a setup file; returns its path.
  fs::path WriteSetup(const std::vector<std::string>& names = {"H1.DAT", "C2.DAT", "P3.DAT"},
                      const std::string& fileName = "run.txt") const {
    // k counts the groups from 1, so "XYZ"[k % 3] gives Y, Z, X for the first three. That makes
    // the labels 1Y, 2Z and 3X on channel A, each against 9Z on channel B. Each group has four
    // CRLF-ended lines, the last of them blank.
    std::string bytes;
    int k = 0;
    for (const auto& n : names) {
      ++k;
      // The name line, both channel lines and a blank line that ends the group.
      bytes += n + "\r\nChan.A:" + std::to_string(k) + "XYZ"[k % 3] + "\r\nChan.B:9Z\r\n\r\n";
    }
    WriteFileBytes(root_ / fileName, bytes);
    return root_ / fileName;
  }
  // Lists the files in out_ as sorted (name, size) pairs, so a comparison depends neither on
  // directory order nor on the lock file.
  std::vector<std::pair<std::string, std::uintmax_t>> Outputs() const {
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    for (const auto& e : fs::directory_iterator(out_)) {
      // On Windows a held folder lock is a hidden file, gone when it is let go.
      if (e.path().filename() == ".kt2710.lock") continue;
      files.emplace_back(e.path().filename().string(), e.file_size());
    }
    // Pairs sort by name first, which gives the order the expected lists are written in.
    std::sort(files.begin(), files.end());
    return files;
  }

  // root_ is the scratch root; src_ and out_ are its src and out subfolders. All three are set in
  // SetUp.
  fs::path root_, src_, out_;
};

using Files = std::vector<std::pair<std::string, std::uintmax_t>>;

// One output format to test. what names the case; options are appended after the setup and source
// arguments; outputs are the exact (name, size) pairs expected in out_.
struct FormatCase {
  const char* what;
  std::vector<std::string> options;
  Files outputs;
};

// gtest calls this to print a parameter in failure messages, so only the case name shows up
// instead of a byte dump.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.what; }

// A fixture parameterised by FormatCase. It shares SetUp, Translate and Outputs with
// TranslateTest.
class TranslateFormats : public TranslateTest,
                         public ::testing::WithParamInterface<FormatCase> {};

// A successful translation is silent: exit 0 with nothing on either stream. It must produce
// exactly the listed files with the sizes that OrvaSize and UffSize compute.
TEST_P(TranslateFormats, WritesOneFileEachWithItsExactNameAndSize) {
  const FormatCase& c = GetParam();
  // Only --setup and --source are fixed; the format options come from the case.
  std::vector<std::string> args = {"--setup", WriteSetup().string(), "--source", src_.string()};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const Outcome o = Translate(args);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, "");
  // Sizes are compared as well as names, so a file with a wrong point count or header length fails
  // even when its name is right.
  EXPECT_EQ(Outputs(), c.outputs);
}

// Setup labels: 1Y, 2Z and 3X on channel A, 9Z on B. TIME and APS files are named after the
// roving channel only.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateFormats,
    ::testing::Values(
        FormatCase{"Orva",
                   {},
                   {{"001Y009Z.FRF", OrvaSize(8)},
                    {"002Z009Z.COH", OrvaSize(4)},
                    {"003X.APS", OrvaSize(10)}}},
        FormatCase{"OrvaChannelAFixed",
                   {"--format", "orva", "--fixed", "A"},
                   {{"001Y009Z.FRF", OrvaSize(8)},
                    {"002Z009Z.COH", OrvaSize(4)},
                    {"009Z.APS", OrvaSize(10)}}},
        FormatCase{"Uff",
                   {"--format", "uff"},
                   {{"001Y009Z.asc", UffSize(8)},
                    {"002Z009Z.asc", UffSize(4)},
                    {"003X009Z.asc", UffSize(10)}}},
        FormatCase{"UffUnv",
                   {"--format=uff", "--uff-ext=unv"},
                   {{"001Y009Z.unv", UffSize(8)},
                    {"002Z009Z.unv", UffSize(4)},
                    {"003X009Z.unv", UffSize(10)}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

// --uff-single puts all three datasets into all.uff, in queue order. Its size is the sum of the
// three per-file UFF sizes, which shows that no extra header is added in the classic profile.
TEST_F(TranslateTest, SingleFileModeWritesEveryDatasetInOrderIntoOneFile) {
  const Outcome o = Translate({"--setup", WriteSetup().string(), "--source", src_.string(),
                               "--format", "uff", "--uff-single", "all.uff", "--cal-a", "2"});
  EXPECT_EQ(o.status, 0) << o.err;
  // 1096 + 1014 + 1178 = 3288 bytes.
  EXPECT_EQ(Outputs(), (Files{{"all.uff", UffSize(8) + UffSize(4) + UffSize(10)}}));

  const std::string text = ReadFileBytes(out_ / "all.uff");
  test::UffReadBack reader(text);
  const auto datasets = reader.Functions();
  ASSERT_TRUE(datasets) << reader.error();
  ASSERT_EQ(datasets->size(), 3u);
  // Point counts are data length plus one: 8 + 1, 4 + 1 and 10 + 1.
  const int points[] = {9, 5, 11};
  // The first values come from Analyser's 100k with --cal-a 2. FRF: 100 * 2 = 200. COH with k = 2:
  // 200, unscaled. APS with k = 3: 300 / 2 = 150.
  const float firstValue[] = {200, 200, 150};  // FRF times A's factor, COH as is, APS over A's
  for (int k = 0; k < 3; ++k) {
    const auto& d = (*datasets)[static_cast<std::size_t>(k)];
    // Reference nodes follow the channel-A points 1, 2, 3 of WriteSetup's labels; the response
    // node is channel B's 9.
    EXPECT_EQ(d.referenceNode, k + 1);
    EXPECT_EQ(d.responseNode, 9);
    EXPECT_EQ(d.numPoints, points[k]);
    EXPECT_FLOAT_EQ(d.re.at(0), firstValue[k]) << k;
  }
}

// One command line and everything the run should leave behind. It lists the exit status, the
// stderr lines after path substitution, and the names found in out_ afterwards.
struct StatusCase {
  const char* what;
  std::vector<std::string> args;  // "SETUP" stands for the usual setup file, "SRC" for src_
  int status;
  std::vector<std::string> errLines;  // "USAGE" stands for the usage text's first line
  std::vector<std::string> outputs;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.what; }

class TranslateStatus : public TranslateTest,
                        public ::testing::WithParamInterface<StatusCase> {};

// Each case runs against the same prepared setups and checks the exit status and the stderr lines.
// It also checks that stdout stays empty, that C2.DAT is unchanged and which files end up in out_.
TEST_P(TranslateStatus, ExitStatusMessagesAndOutputs) {
  const StatusCase& c = GetParam();
#ifdef _WIN32
  // Under Wine the setup file with a NUL byte in a name queues nothing at all; not yet known
  // whether Windows itself does the same.
  if (std::string_view(c.what) == "ANulByteInAQueuedName")
    GTEST_SKIP() << "under Wine a setup file with a NUL byte in a name queues nothing at all";
#endif
  // All the setup files any case refers to are written every time, so each case can name its own
  // by file name alone.
  WriteSetup();
  WriteSetup({"H1.DAT", "MISSING.DAT", "P3.DAT"}, "missing.txt");
  WriteSetup({"H1.DAT", "ODD.DAT", "P3.DAT"}, "odd.txt");
  WriteFileBytes(src_ / "ODD.DAT", MakeAnalyserFile(Analyser("ODD.DAT", 150, 4, 2)));
  WriteSetup({"H1.DAT", "SUB.DAT", "P3.DAT"}, "folder.txt");
  fs::create_directories(src_ / "SUB.DAT");
  // The length 7 keeps the embedded NUL; without it the string would stop at "A".
  WriteSetup({"H1.DAT", std::string("A\0B.DAT", 7), "P3.DAT"}, "nul.txt");
  WriteSetup({"H1.DAT", "HUGE.DAT", "P3.DAT"}, "huge.txt");
  SampleFile huge = Analyser("HUGE.DAT", 131, 4, 2);
  // 3.0e38 is close to the float maximum of about 3.4e38. With --cal-a 100 the scaled value no
  // longer fits, so the run must reject this point.
  huge.re[2] = 3.0e38f;
  WriteFileBytes(src_ / "HUGE.DAT", MakeAnalyserFile(huge));
  WriteFileBytes(root_ / "empty.txt", "");
  std::vector<std::string> args;
  // Expands the placeholders. "SRC…" becomes src_ plus the rest, so "SRC/H1.DAT" becomes a path
  // inside src_. "ROOT" becomes root_. A ".txt" argument right after --setup becomes a file in
  // root_. Any other argument, including a .txt given to --uff-single, goes through as written.
  for (const auto& a : c.args) {
    if (a.starts_with("SRC")) args.push_back(src_.string() + a.substr(3));
    else if (a == "ROOT") args.push_back(root_.string());
    else if (a.ends_with(".txt") && !args.empty() && args.back() == "--setup")
      args.push_back((root_ / a).string());
    else args.push_back(a);
  }
  const Outcome o = Translate(args);

  EXPECT_EQ(o.status, c.status);
  std::vector<std::string> err = Lines(o.err);
  const std::string usage = "usage: kt2710-translate --setup FILE [options]";
  for (auto& line : err)
    if (line == usage) line = "USAGE";
  // After a usage error only the message and the usage line are compared, because the rest of the
  // usage text follows.
  if (c.status == 2) err.resize(std::min<std::size_t>(err.size(), 2));  // the usage goes on
  // Paths are swapped back to placeholders. src_ is replaced before root_: src_ lies inside root_,
  // so doing root_ first would turn SRCDIR into ROOT/src. Only the first occurrence on each line
  // is replaced.
  for (auto& line : err) {  // paths differ from run to run
    if (auto at = line.find(src_.string()); at != std::string::npos)
      line.replace(at, src_.string().size(), "SRCDIR");
    if (auto at = line.find(root_.string()); at != std::string::npos)
      line.replace(at, root_.string().size(), "ROOT");
#ifdef _WIN32
    std::replace(line.begin(), line.end(), '\\', '/');  // paths joined with Windows' separator
#endif
  }
  // A copy of the expected lines, so they can be changed on Windows without touching the shared
  // parameter.
  std::vector<std::string> expected = c.errLines;
#ifdef _WIN32
  // The same on the expected side, whose escapes (\x1b, \n) hold backslashes too.
  for (auto& line : expected) std::replace(line.begin(), line.end(), '\\', '/');
#endif
  // The whole list is compared, so any extra, missing or reordered line fails.
  EXPECT_EQ(err, expected);
  EXPECT_EQ(o.out, "");
  // Whatever the options, the analyser files are never written over.
  EXPECT_EQ(ReadFileBytes(src_ / "C2.DAT"), MakeAnalyserFile(Analyser("C2.DAT", 137, 4, 2)));
  // Only names are compared here; the sizes are covered by TranslateFormats.
  std::vector<std::string> names;
  for (const auto& [name, size] : Outputs()) names.push_back(name);
  EXPECT_EQ(names, c.outputs);
}

// Each case's what string becomes its test name. Test names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateStatus,
    ::testing::Values(
        StatusCase{"AllGood",
                   {"--setup", "run.txt", "--source", "SRC"},
                   0,
                   {},
                   {"001Y009Z.FRF", "002Z009Z.COH", "003X.APS"}},
        StatusCase{"MissingSourceFile",
                   {"--setup", "missing.txt", "--source", "SRC"},
                   1,
                   {"File I/O Error.Please check the path. MISSING.DAT: no such file in SRCDIR"},
                   {"001Y009Z.FRF", "003X.APS"}},
        StatusCase{"UnknownMeasurementType",
                   {"--setup", "odd.txt", "--source", "SRC"},
                   1,
                   {"The measurement type of ODD.DAT (type code 150) is not supported."},
                   {"001Y009Z.FRF", "003X.APS"}},
        StatusCase{"SingleFileNameIsAPath",
                   {"--setup", "run.txt", "--source", "SRC", "--format", "uff", "--uff-single",
                    "nowhere/all.uff"},
                   2,
                   {"kt2710-translate: bad value for --uff-single: 'nowhere/all.uff': the name "
                    "holds a folder separator",
                    "USAGE"},
                   {}},
        StatusCase{"SingleFileNameLeavesTheDestination",
                   {"--setup", "run.txt", "--source", "SRC", "--format", "uff", "--uff-single",
                    "../all.uff"},
                   2,
                   {"kt2710-translate: bad value for --uff-single: '../all.uff': the name holds "
                    "a folder separator",
                    "USAGE"},
                   {}},
        StatusCase{"SingleFileWouldReplaceAQueuedSource",
                   {"--setup", "run.txt", "--source", "SRC", "--dest", "SRC", "--format", "uff",
                    "--uff-single", "c2.dat"},
                   2,
                   {"kt2710-translate: the single UFF file's name 'c2.dat' names the queued "
                    "file C2.DAT in the source folder, which is also the destination; give "
                    "another name",
                    "USAGE"},
                   {}},
        StatusCase{"SingleFileNamedLikeASourceInAnotherFolder",
                   {"--setup", "run.txt", "--source", "SRC", "--format", "uff", "--uff-single",
                    "C2.DAT", "-q"},
                   0,
                   {},
                   {"C2.DAT"}},
        StatusCase{"TerminalEscapeInAName",
                   {"--source", "SRC", "\x1b]0;X\x07.DAT"},
                   1,
                   {"File I/O Error.Please check the path. \\x1b]0;X\\x07.DAT: no such file "
                    "in SRCDIR"},
                   {}},
        StatusCase{"LineBreakInAName",
                   {"--source", "SRC", "A\nB.DAT"},
                   1,
                   {"File I/O Error.Please check the path. A\\nB.DAT: no such file in SRCDIR"},
                   {}},
        StatusCase{"HugeName",
                   {"--source", "SRC", std::string(1000, 'x') + ".DAT"},
                   1,
                   {"File I/O Error.Please check the path. " + std::string(126, 'X') + "..." +
                    std::string(122, 'X') + ".DAT: no such file in SRCDIR"},
                   {}},
        StatusCase{"SingleFileWouldReplaceTheSetupFile",
                   {"--setup", "run.txt", "--source", "SRC", "--dest", "ROOT", "--format", "uff",
                    "--uff-single", "run.txt"},
                   2,
                   {"kt2710-translate: the single UFF file's name 'run.txt' names the setup "
                    "file ROOT/run.txt; give another name",
                    "USAGE"},
                   {}},
        StatusCase{"DestinationIsAFile",
                   {"--setup", "run.txt", "--source", "SRC", "--dest", "SRC/H1.DAT"},
                   1,
                   {"Cannot create the destination folder. SRCDIR/H1.DAT: is not a folder"},
                   {}},
        StatusCase{"AFolderNamedLikeAQueuedFile",
                   {"--setup", "folder.txt", "--source", "SRC"},
                   1,
                   {"File I/O Error.Please check the path. SUB.DAT: is a folder"},
                   {"001Y009Z.FRF", "003X.APS"}},
        StatusCase{"ANulByteInAQueuedName",
                   {"--setup", "nul.txt", "--source", "SRC"},
                   1,
                   {"File I/O Error.Please check the path. A\\x00B.DAT: the name holds a NUL "
                    "byte"},
                   {"001Y009Z.FRF", "003X.APS"}},
        StatusCase{"AValueTooLargeAfterScaling",
                   {"--setup", "huge.txt", "--source", "SRC", "--cal-a", "100"},
                   1,
                   {"File I/O Error.Please check the path. HUGE.DAT: the value at point 2 is too large "
                    "after scaling by the calibration factor"},
                   {"001Y009Z.FRF", "003X.APS"}},
        StatusCase{"AnEmptySetupFile",
                   {"--setup", "empty.txt", "--source", "SRC"},
                   0,
                   {"warning: the setup file queues no file"},
                   {}},
        StatusCase{"DestinationCannotBeCreated",
                   {"--setup", "run.txt", "--source", "SRC", "--dest", "SRC/H1.DAT/out"},
                   1,
                   {"Cannot create the destination folder. SRCDIR/H1.DAT/out: is not a folder"},
                   {}},
        StatusCase{"UnreadableSetupFile",
                   {"--setup", "absent.txt", "--source", "SRC"},
                   1,
                   {"File Open error.53 ROOT/absent.txt: file not found"},
                   {}},
        StatusCase{"UnknownOption",
                   {"--setup", "run.txt", "--colour"},
                   2,
                   {"kt2710-translate: unknown option --colour", "USAGE"},
                   {}},
        StatusCase{"BadValue",
                   {"--setup", "run.txt", "--format", "xml"},
                   2,
                   {"kt2710-translate: bad value for --format: 'xml'", "USAGE"},
                   {}},
        StatusCase{"MissingValue",
                   {"--setup", "run.txt", "--cal-a"},
                   2,
                   {"kt2710-translate: option --cal-a needs a value", "USAGE"},
                   {}},
        StatusCase{"PathAsFileName",
                   {"--source", "SRC", "../src/H1.DAT"},
                   2,
                   {"kt2710-translate: '../src/H1.DAT': give file names only, and their "
                    "folder with --source DIR",
                    "USAGE"},
                   {}},
        StatusCase{"ParentAsFileName",
                   {"--source", "SRC", ".."},
                   2,
                   {"kt2710-translate: '..': give file names only, and their folder with "
                    "--source DIR",
                    "USAGE"},
                   {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

// --check on a queue holding one of every problem: each listed with its position, on stderr,
// and nothing written.
TEST_F(TranslateTest, CheckListsEveryProblemWithItsPositionAndWritesNothing) {
  // LONG.DAT has its data length set one past the range the message gives (0 to 32766).
  SampleFile tooLong = Analyser("LONG.DAT", 131, 4, 4);
  tooLong.dataLength = 32767;
  WriteFileBytes(src_ / "LONG.DAT", MakeAnalyserFile(tooLong));
  SampleFile cut = Analyser("CUT.DAT", 131, 8, 5);
  // The file size is cut to 560 bytes, below what the header asks for, so the check reports a file
  // that ends before its data.
  cut.fileSize = 560;
  WriteFileBytes(src_ / "CUT.DAT", MakeAnalyserFile(cut));
  WriteFileBytes(root_ / "check.txt",
                 "H1.DAT\r\nChan.A:1X\r\nChan.B:9Z\r\n\r\n"
                 "MISSING.DAT\r\nChan.A:2X\r\nChan.B:9Z\r\n\r\n"
                 "C2.DAT\r\nChan.A:3X\r\nChan.B:3277Z\r\n\r\n"
                 "LONG.DAT\r\nChan.A:4X\r\nChan.B:9Z\r\n\r\n"
                 "CUT.DAT\r\nChan.A:5X\r\nChan.B:9Z\r\n\r\n"
                 "H1.DAT\r\nChan.A:1X\r\nChan.B:9Z\r\n\r\n");
  // --check with a destination that does not exist yet. The test checks that every problem is
  // listed by queue position and that the folder is not created.
  const Outcome o = Translate({"--check", "--setup", (root_ / "check.txt").string(), "--source",
                               src_.string(), "--dest", (root_ / "made").string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(Lines(o.err),
            (std::vector<std::string>{
                "#2 MISSING.DAT: no such file in " + src_.string(),
                "#3 C2.DAT: the DOF label \"3277Z\" of channel B cannot be encoded",
                "#4 LONG.DAT: DataLength 32767 is outside 0 to 32766",
                "#5 CUT.DAT: the file ends before its data: it has 560 bytes, its header asks "
                "for 584",
                "#1, #6 001X009Z.FRF: written by H1.DAT, H1.DAT; only the last one stays"}))
      << o.err;
  EXPECT_EQ(o.out, "");
  // out_ is the working folder but not the destination; it stays empty as well.
  EXPECT_TRUE(Outputs().empty());
  EXPECT_FALSE(fs::exists(root_ / "made"));  // a missing destination is not made by a check
}

// On a queue with no problem, --check prints nothing, exits 0 and writes nothing.
TEST_F(TranslateTest, CheckOnACleanQueueSaysNothingAndExitsZero) {
  const Outcome o = Translate({"--check", "--setup", WriteSetup().string(), "--source",
                               src_.string()});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(Outputs().empty());
}

// Outputs that exist but cannot be replaced, and an output that would replace a queued source:
// --check names them and exits 1; a run reports each when it comes to it and leaves the
// files as they were.
TEST_F(TranslateTest, OutputsThatCannotOrMustNotBeWrittenAreNamedAndLeftAlone) {
  // Into the source folder: H1.DAT labelled 1X/2X writes 001X002X.FRF, an analyser file queued
  // after it; C2.DAT's output is write-protected, P3.DAT's is a folder.
  WriteFileBytes(src_ / "001X002X.FRF", MakeAnalyserFile(Analyser("001X002X.FRF", 131, 4, 7)));
  // The original bytes of the analyser file queued fourth. It must survive H1.DAT's output, which
  // would have the same name.
  const std::string analyser = ReadFileBytes(src_ / "001X002X.FRF");
  WriteFileBytes(src_ / "003X009Z.COH", "kept");
  // Owner read only, so the program finds the existing output cannot be replaced. Permissions are
  // restored at the end of the test.
  fs::permissions(src_ / "003X009Z.COH", fs::perms::owner_read);
  fs::create_directories(src_ / "004X.APS");
  WriteFileBytes(root_ / "among.txt",
                 "H1.DAT\r\nChan.A:1X\r\nChan.B:2X\r\n\r\n"
                 "C2.DAT\r\nChan.A:3X\r\nChan.B:9Z\r\n\r\n"
                 "P3.DAT\r\nChan.A:4X\r\nChan.B:9Z\r\n\r\n"
                 "001X002X.FRF\r\nChan.A:5X\r\nChan.B:2X\r\n\r\n");
  // The source folder is also the destination, so outputs land among the sources.
  const std::vector<std::string> args = {"--setup", (root_ / "among.txt").string(), "--source",
                                         src_.string(), "--dest", src_.string()};
  std::vector<std::string> check = args;
  check.push_back("--check");
  // --check gives one line per refused output, numbered by queue position.
  const Outcome checked = Translate(check);
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(Lines(checked.err), (std::vector<std::string>{
                                     "#1 001X002X.FRF: would replace queued source 001X002X.FRF",
                                     "#2 003X009Z.COH: the file is write-protected",
                                     "#3 004X.APS: a folder is in the way"}));

  // A real run reports the same three refusals with error code 75 instead of positions and exits
  // 1.
  const Outcome run = Translate(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.err),
            (std::vector<std::string>{
                "File I/O Error.75 001X002X.FRF: would replace queued source 001X002X.FRF",
                "File I/O Error.75 003X009Z.COH: the file is write-protected",
                "File I/O Error.75 004X.APS: a folder is in the way"}));
  // All three conflicting files must be left exactly as they were.
  EXPECT_EQ(ReadFileBytes(src_ / "001X002X.FRF"), analyser);
  EXPECT_EQ(ReadFileBytes(src_ / "003X009Z.COH"), "kept");
  EXPECT_TRUE(fs::is_directory(src_ / "004X.APS"));
  // The fourth entry is read as a source at its turn. It is labelled 5X against 2X and is a type
  // 131 file, so it writes 005X002X.FRF.
  EXPECT_TRUE(fs::is_regular_file(src_ / "005X002X.FRF")) << "the analyser file read at its turn";
  // Gives back write permission so TearDown can remove the file.
  fs::permissions(src_ / "003X009Z.COH", fs::perms::owner_all);
}

#ifndef _WIN32
// POSIX only: three names that differ only in case can exist side by side there. The program must
// refuse to choose among them rather than pick one.
TEST_F(TranslateTest, ANameSeveralFilesMatchIgnoringCaseIsNotGuessed) {
  WriteFileBytes(src_ / "bad.dat", MakeAnalyserFile(Analyser("bad.dat", 131, 4, 1)));
  WriteFileBytes(src_ / "Bad.dat", MakeAnalyserFile(Analyser("Bad.dat", 131, 4, 2)));
  // One of them spelled as queued is in no less doubt: "bad.dat" is queued as "BAD.DAT".
  WriteFileBytes(src_ / "BAD.DAT", MakeAnalyserFile(Analyser("BAD.DAT", 131, 4, 3)));
  // The same refusal both under --check (with a "#1 " position) and in a quiet run (as a File I/O
  // Error).
  for (const char* option : {"--check", "-q"}) {
    const Outcome o = Translate({"--source", src_.string(), option, "BAD.DAT"});
    EXPECT_EQ(o.status, 1);
    const std::string reason =
        "BAD.DAT: more than one file matches ignoring case: BAD.DAT, Bad.dat, bad.dat";
    // The expected line depends on the option: "#1 " plus the reason under --check, and the I/O
    // error prefix otherwise.
    EXPECT_EQ(Lines(o.err), std::vector<std::string>{std::string(option) == "--check"
                                                         ? "#1 " + reason
                                                         : "File I/O Error.Please check the "
                                                           "path. " + reason});
    EXPECT_TRUE(Outputs().empty());
  }
}
#endif

// The queued name holds control bytes. The dry run must print them as \x escapes and print the
// setup back with LF line ends.
TEST_F(TranslateTest, DryRunShowsControlBytesAsEscapes) {
  WriteFileBytes(root_ / "odd.txt", "\x1b]0;X\x07.DAT\r\nChan.A:1X\r\nChan.B:9Z\r\n\r\n");
  const Outcome o = Translate({"--setup", (root_ / "odd.txt").string(), "--dry-run"});
  EXPECT_EQ(o.status, 0);
  // Each control byte appears as the four characters of its escape, and the CRLF of the setup
  // becomes LF.
  EXPECT_EQ(o.out, "\\x1b]0;X\\x07.DAT\nChan.A:1X\nChan.B:9Z\n\n");
}

// Help goes to stdout with exit 0, and it must mention the range for the number of jobs and the
// --no-wait option.
TEST_F(TranslateTest, HelpStatesTheRangeOfJobs) {
  const Outcome o = Translate({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("N from 1 to 256"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("--no-wait"), std::string::npos);
}

// Two runs into one folder: the second waits while the first writes there, or with --no-wait
// ends at once; either way no file of it mixes with the other's.
TEST_F(TranslateTest, ASecondRunIntoTheSameFolderWaitsOrEndsAtOnce) {
  // A FolderLock held on out_ by the test stands for another translation already writing there.
  const fs::path setup = WriteSetup();
  // Held through a unique_ptr so the lock can be released at a chosen moment with reset().
  auto other = std::make_unique<FolderLock>();
  ASSERT_EQ(other->TryLock(out_), FolderLock::Outcome::Held);

  // The run has no --dest, so it writes to its working folder. That is why the message names the
  // destination as ".".
  const Outcome refused = Translate({"--setup", setup.string(), "--source", src_.string(),
                                     "--no-wait"});
  EXPECT_EQ(refused.status, 1);
  // With --no-wait the run gives one line and exits 1 at once, and nothing is written.
  EXPECT_EQ(Lines(refused.err), std::vector<std::string>{"another translation is writing to ."});
  EXPECT_TRUE(Outputs().empty());
  const Outcome checked = Translate({"--setup", setup.string(), "--source", src_.string(),
                                     "--check"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(Lines(checked.err), std::vector<std::string>{"another translation is writing to ."});

  // Without --no-wait it waits, says so once, and writes when the folder is free.
  const fs::path err = root_ / "waiting.txt";
  // Written by the thread and read only after join(), which orders the write before the read.
  int status = -1;
  // Run on a thread because this run blocks until the lock is let go. Its working folder is root_,
  // with an explicit --dest of out_, so its message shows the full path.
  std::thread second([&] {
    status = test::RunProgram(fs::absolute(KT2710_TRANSLATE),
                              {"--setup", setup.string(), "--source", src_.string(), "--dest",
                               out_.string()},
                              root_, root_ / "waiting-out.txt", err);
  });
  // The line the waiting run prints once, with the destination as given on its command line.
  const std::string waiting = "waiting: another translation is writing to " + out_.string();
  // Polls stderr every 10 ms, for up to 6000 rounds (about 60 seconds), until the waiting line
  // appears.
  for (int i = 0; i < 6000 && ReadFileBytes(err).find(waiting) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(ReadFileBytes(err).find(waiting), std::string::npos);
  EXPECT_TRUE(Outputs().empty()) << "nothing written while the other holds the folder";
  // Letting go of the lock is what allows the waiting run to go on and finish.
  other.reset();
  second.join();
  EXPECT_EQ(status, 0) << ReadFileBytes(err);
  std::string errText = ReadFileBytes(err);
#ifdef _WIN32
  for (std::size_t at; (at = errText.find("\r\n")) != std::string::npos;) errText.erase(at, 1);
#endif
  // The waiting line is the only line on stderr, so it was printed once and not on every retry.
  EXPECT_EQ(Lines(errText), std::vector<std::string>{waiting});
  EXPECT_EQ(Outputs().size(), 3u);
}

// A run that died left its temporary file: the next run into that folder removes it, and
// leaves every other file as it was.
TEST_F(TranslateTest, ARunAfterOneThatDiedRemovesItsTemporaryFile) {
  // A leftover named like the program's temporary files. Its 5000 bytes make it easy to tell apart
  // if it stayed.
  WriteFileBytes(out_ / ".kt2710-424242-0.tmp", std::string(5000, 'x'));
  WriteFileBytes(out_ / "notes.tmp", "mine");
  WriteFileBytes(out_ / "001Y009Z.FRF.bak", "mine too");
  // The run must remove only that leftover and keep notes.tmp and the .bak file, whose names only
  // look similar.
  const Outcome o = Translate({"--setup", WriteSetup().string(), "--source", src_.string(), "-q"});
  EXPECT_EQ(o.status, 0) << o.err;
  std::vector<std::string> names;
  for (const auto& [name, size] : Outputs()) names.push_back(name);
  // The sorted listing with the .kt2710 temporary file gone and both user files kept.
  EXPECT_EQ(names, (std::vector<std::string>{"001Y009Z.FRF", "001Y009Z.FRF.bak",
                                             "002Z009Z.COH", "003X.APS", "notes.tmp"}));
  EXPECT_EQ(ReadFileBytes(out_ / "notes.tmp"), "mine");
}

// Without --check, a repeated output is told before the run and changes no exit status.
TEST_F(TranslateTest, ARepeatedOutputIsAWarningThatLeavesTheExitStatus) {
  // One queue per case, with the exit status and stderr lines expected.
  struct Case {
    std::vector<std::string> names;
    int status;
    std::vector<std::string> err;
  };
  const Case cases[] = {
      {{"H1.DAT", "C2.DAT", "H1.DAT"},
       0,
       {"warning: #1, #3 001Y009Z.FRF: written by H1.DAT, H1.DAT; only the last one stays"}},
      {{"H1.DAT", "MISSING.DAT", "H1.DAT"},
       1,
       {"warning: #1, #3 001Y009Z.FRF: written by H1.DAT, H1.DAT; only the last one stays",
        "File I/O Error.Please check the path. MISSING.DAT: no such file in " + src_.string()}},
  };
  // Each case starts from an empty out_ and writes its own twice.txt.
  for (const Case& c : cases) {
    fs::remove_all(out_);
    fs::create_directories(out_);
    // Third entry labelled like the first: 1Y against 9Z.
    std::string bytes;
    // The first and third entries share the labels 1Y/9Z, so both write 001Y009Z.FRF.
    const char* labels[] = {"1Y", "2Z", "1Y"};
    for (std::size_t i = 0; i < c.names.size(); ++i)
      bytes += c.names[i] + "\r\nChan.A:" + labels[i] + "\r\nChan.B:9Z\r\n\r\n";
    WriteFileBytes(root_ / "twice.txt", bytes);
    const Outcome o =
        Translate({"--setup", (root_ / "twice.txt").string(), "--source", src_.string()});
    // The warning alone leaves status 0. The missing file in the second case is what makes it 1,
    // and the warning comes before the error.
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(Lines(o.err), c.err);
    EXPECT_TRUE(fs::exists(out_ / "001Y009Z.FRF"));
  }
}

// C2.DAT is replaced by a truncated copy. It alone is refused, while H1.DAT and P3.DAT before and
// after it are still written.
TEST_F(TranslateTest, ATruncatedFileIsRefusedAndTheFilesAroundItAreTranslated) {
  SampleFile cut = Analyser("C2.DAT", 137, 4, 2);
  cut.fileSize = 512 + 12;  // 20 bytes of data needed
  WriteFileBytes(src_ / "C2.DAT", MakeAnalyserFile(cut));
  const Outcome o = Translate({"--setup", WriteSetup().string(), "--source", src_.string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(Lines(o.err), std::vector<std::string>{
                              "File I/O Error.Please check the path. C2.DAT: the file ends "
                              "before its data: it has 524 bytes, its header asks for 532"});
  // No file for C2.DAT at all. Neither a partial file nor an empty one is left behind.
  EXPECT_EQ(Outputs(), (Files{{"001Y009Z.FRF", OrvaSize(8)}, {"003X.APS", OrvaSize(10)}}));
}

// Setup files with LF line ends, or with imperfect grouping. The reader must read them the way
// they look and warn where the grouping goes astray.
TEST_F(TranslateTest, SetupGroupsAreTakenAsTheyLook) {
  struct Case {
    const char* what;
    std::string setup;
    std::vector<std::string> err;
    std::vector<std::string> outputs;
  };
  // Groups with LF line ends only, unlike WriteSetup's CRLF.
  const std::string h1 = "H1.DAT\nChan.A:1Y\nChan.B:9Z\n\n";
  const std::string c2 = "C2.DAT\nChan.A:2Z\nChan.B:9Z\n\n";
  // First case: a file may end right after the last label. Second: a short trailing group is
  // dropped with a warning that gives its line. Third: a missing blank line shifts every later
  // group.
  const Case cases[] = {
      {"last group without its blank line", h1 + c2 + "P3.DAT\nChan.A:3X\nChan.B:9Z",
       {},
       {"001Y009Z.FRF", "002Z009Z.COH", "003X.APS"}},
      {"a trailing group too short", h1 + c2 + "P3.DAT\nChan.A:3X\n",
       {"warning: s.txt: the last group, \"P3.DAT\" at line 9, has only 2 of its 4 lines; it "
        "is not queued"},
       {"001Y009Z.FRF", "002Z009Z.COH"}},
      {"a blank line missing shifts the groups",
       "H1.DAT\nChan.A:1Y\nChan.B:9Z\n" + c2 + "P3.DAT\nChan.A:3X\nChan.B:9Z\n\n\n",
       {"warning: s.txt: line 4 should be blank: it ends the group of \"H1.DAT\"; the groups "
        "after it are read shifted"},
       {"001Y009Z.FRF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out_);
    fs::create_directories(out_);
    WriteFileBytes(root_ / "s.txt", c.setup);
    const Outcome o =
        Translate({"--setup", (root_ / "s.txt").string(), "--source", src_.string()});
    // Only as many stderr lines as the case expects are compared. The third case gives further
    // failures for the shifted groups.
    std::vector<std::string> err = Lines(o.err);
    // The shifted groups give their own read failures after the warning; the status is the
    // run's alone.
    if (err.size() > c.err.size()) err.resize(c.err.size());
    // After truncation only the warnings are compared; the outputs are checked next.
    EXPECT_EQ(err, c.err) << o.err;
    std::vector<std::string> names;
    for (const auto& [name, size] : Outputs()) names.push_back(name);
    EXPECT_EQ(names, c.outputs);
    // The exit status is checked only when stderr held nothing beyond the expected lines. The
    // shifted case fails on its misread groups.
    if (c.err.size() == Lines(o.err).size()) {
      EXPECT_EQ(o.status, 0) << o.err;
    }
  }
}

// SIGINT and SIGTERM end the run as the window's Abort does: the single file is put in place
// with the whole datasets written so far, no temporary file stays, and the exit status tells
// the signal.
TEST_F(TranslateTest, ASignalEndsTheRunAsAbortDoes) {
#ifdef _WIN32
  GTEST_SKIP() << "signals sent by another process do not exist on Windows";
#else
  // Forty files of 32767 points each (data length 32766), so writing the single file takes long
  // enough for a signal to arrive in the middle.
  const int files = 40;
  std::vector<std::string> names;
  for (int k = 1; k <= files; ++k) {
    names.push_back("L" + std::to_string(k) + ".DAT");
    WriteFileBytes(src_ / names.back(), MakeAnalyserFile(Analyser(names.back(), 131, 32766, k)));
  }
  const fs::path setup = WriteSetup(names);
  struct Case {
    int signal;
    int status;
  };
  // The exit status expected is 128 plus the signal number, the usual shell convention: 130 for
  // SIGINT and 143 for SIGTERM.
  for (const Case& c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
    SCOPED_TRACE(c.signal);
    fs::remove_all(out_);
    fs::create_directories(out_);
    // argv[0] is the program path itself, since execv uses no search path.
    const std::vector<std::string> args = {KT2710_TRANSLATE, "--setup", setup.string(),
                                           "--source", src_.string(), "--dest", out_.string(),
                                           "--format", "uff", "--uff-single", "run.unv", "-q"};
    // fork and execv instead of RunProgram, because the test needs the pid to send the signal to.
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    // The child: it builds a NULL-terminated argv from strings that stay alive until execv.
    if (pid == 0) {
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      // An ignored SIGINT would stay ignored across execv. Setting the default lets the program
      // handle the signal itself.
      std::signal(SIGINT, SIG_DFL);
      // stderr is sent to a file so the ending message can be read. If that fails, the child exits
      // with 127 before exec.
      if (!std::freopen((root_ / "signal-err.txt").c_str(), "w", stderr)) _exit(127);
      execv(argv[0], argv.data());
      // Reached only if execv fails. _exit skips the handlers and destructors of the test process
      // copied into the child.
      _exit(127);
    }
    // The signal goes once the single file is being written.
    auto writing = [&] {
      // A file starting with ".kt2710-" in out_ shows that writing of the single file has begun.
      for (const auto& e : fs::directory_iterator(out_))
        if (e.path().filename().string().starts_with(".kt2710-")) return true;
      return false;
    };
    while (!writing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Sent only once that temporary file exists, so the run is always in the middle of the file.
    kill(pid, c.signal);
    int raw = 0;
    ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(WIFEXITED(raw));
    // WIFEXITED requires that the program exited by itself with the signal's status, rather than
    // being ended by the signal.
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    // One line, even under -q.
    const auto err = Lines(ReadFileBytes(root_ / "signal-err.txt"));
    ASSERT_EQ(err.size(), 1u);
    EXPECT_TRUE(err[0].starts_with(std::string("ended by ") +
                                   (c.signal == SIGINT ? "SIGINT" : "SIGTERM") + " after "))
        << err[0];
    // The message ends with the count out of all 40 files.
    EXPECT_TRUE(err[0].ends_with(" of 40 files")) << err[0];
    const auto outputs = Outputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].first, "run.unv");
    const std::string text = ReadFileBytes(out_ / "run.unv");
    test::UffReadBack reader(text);
    const auto datasets = reader.Functions();
    ASSERT_TRUE(datasets) << reader.error();
    EXPECT_GE(datasets->size(), 1u);
    // At least one whole dataset and fewer than all 40: the file put in place holds exactly the
    // datasets finished before the signal.
    EXPECT_LT(datasets->size(), static_cast<std::size_t>(files));
  }

  // Killed outright: the temporary file stays, and the lock goes with the process, so the
  // next run into the folder neither waits nor keeps the leftover.
  fs::remove_all(out_);
  // A fresh out_ for the SIGKILL part, which cannot be caught.
  fs::create_directories(out_);
  // This child keeps the inherited stderr and SIGINT disposition, since only the leftover files
  // are checked.
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    const std::vector<std::string> args = {KT2710_TRANSLATE, "--setup", setup.string(),
                                           "--source", src_.string(), "--dest", out_.string(),
                                           "--format", "uff", "--uff-single", "run.unv", "-q"};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Names of the temporary files still in out_.
  auto temporaries = [&] {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(out_))
      if (e.path().filename().string().starts_with(".kt2710-"))
        left.push_back(e.path().filename().string());
    return left;
  };
  while (temporaries().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // SIGKILL ends the process without any cleanup, so its temporary file stays.
  kill(pid, SIGKILL);
  int raw = 0;
  ASSERT_EQ(waitpid(pid, &raw, 0), pid);
  // Exactly one temporary file is left by the killed run.
  ASSERT_EQ(temporaries().size(), 1u);
  WriteFileBytes(out_ / "notes.txt", "mine");
  // --no-wait makes this run exit 1 instead of waiting if the killed process's lock had survived.
  // Status 0 shows the lock went with the process.
  const Outcome next = Translate({"--setup", WriteSetup().string(), "--source", src_.string(),
                                  "--no-wait", "-q"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(temporaries().empty());
  EXPECT_EQ(ReadFileBytes(out_ / "notes.txt"), "mine");
  // Three outputs plus notes.txt. The leftover temporary file is not among them.
  EXPECT_EQ(Outputs().size(), 4u);  // the three outputs and the notes
#endif
}

// One output setup run once with --jobs 1 and once with --jobs 4. writeProtected names an output
// created read-only before each run, and is empty for none.
struct JobsCase {
  const char* what;
  std::vector<std::string> options;
  bool sourceIsDestination;  // outputs land among the sources: an entry may name one of them
  std::string writeProtected;  // an output that exists write-protected before the run
  bool endsEarly = false;      // that output is the single file: the run ends at once
};

void PrintTo(const JobsCase& c, std::ostream* os) { *os << c.what; }

// A fixture that runs the same queue in separate destination folders so the two runs can be
// compared file by file.
class TranslateJobs : public TranslateTest, public ::testing::WithParamInterface<JobsCase> {
 public:
  // What the comparison needs from one run: status, stdout, stderr lines with the source path
  // replaced by SOURCE, and the name and bytes of every file left in the destination.
  struct Result {
    int status = -1;
    std::string out;
    std::vector<std::string> err;
    std::vector<std::pair<std::string, std::string>> files;  // name and bytes, every file left
  };

  // The queue in its own folder per run, so that both runs start from the same files.
  Result Run(const JobsCase& c, const fs::path& setup, const std::string& jobs) const {
    // Destination root_/jobs1 or root_/jobs4, one per job count.
    const fs::path dest = root_ / ("jobs" + jobs);
    fs::create_directories(dest);
    fs::path source = src_;
    // When sources and outputs share a folder, each run gets its own copy of the sources, so the
    // first run's outputs cannot change what the second reads.
    if (c.sourceIsDestination) {
      source = dest;
      for (const auto& e : fs::directory_iterator(src_))
        fs::copy_file(e.path(), dest / e.path().filename());
    }
    // The protected file exists before the run with known bytes, so a replaced or removed copy
    // would show in the byte comparison.
    if (!c.writeProtected.empty()) {
      WriteFileBytes(dest / c.writeProtected, "kept");
      fs::permissions(dest / c.writeProtected, fs::perms::owner_read);
    }
    std::vector<std::string> args = {"--setup", setup.string(), "--source", source.string(),
                                     "--dest", dest.string(), "--jobs", jobs};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome o = Translate(args);
    // Built from the raw outcome; the file list is filled below.
    Result r{o.status, o.out, Lines(o.err), {}};
    // Every occurrence of the source path is replaced. The two runs may use different source
    // folders, and their messages would otherwise differ.
    for (auto& line : r.err)
      for (std::size_t at; (at = line.find(source.string())) != std::string::npos;)
        line.replace(at, source.string().size(), "SOURCE");
    // Every file in the destination is taken, including copied sources and the protected file, so
    // anything changed or added differs between runs.
    for (const auto& e : fs::directory_iterator(dest))
      r.files.emplace_back(e.path().filename().string(), ReadFileBytes(e.path()));
    std::sort(r.files.begin(), r.files.end());
    // Write permission is given back so TearDown can remove the folder.
    if (!c.writeProtected.empty()) fs::permissions(dest / c.writeProtected, fs::perms::owner_all);
    return r;
  }
};

// Reading and building ahead on several threads changes nothing a user sees: the same files
// with the same bytes, the same messages in the same order, the same exit status, on a queue
// with a failure of every kind between files large enough to finish out of order.
TEST_P(TranslateJobs, SeveralThreadsGiveWhatOneGives) {
  // The queue mixes good files with one failure of each kind. It has large files followed by small
  // ones, so a multi-threaded run finishes work out of queue order.
  const JobsCase& c = GetParam();
  SampleFile cut = Analyser("CUT.DAT", 131, 300, 5);
  // CUT.DAT is cut to 1000 bytes, far short of its 301 points.
  cut.fileSize = 1000;
  WriteFileBytes(src_ / "CUT.DAT", MakeAnalyserFile(cut));
  WriteFileBytes(src_ / "ODD.DAT", MakeAnalyserFile(Analyser("ODD.DAT", 150, 4, 2)));
  std::string setup;
  auto queue = [&setup](const std::string& name, const std::string& a, const std::string& b) {
    setup += name + "\r\nChan.A:" + a + "\r\nChan.B:" + b + "\r\n\r\n";
  };
  queue("H1.DAT", "1Y", "9Z");
  // B1 to B12 alternate between 20000 points for odd k and 7 points for even k. Every third one is
  // type 121, the rest 131. The labels are (10 + k)X against 9Z, so B2 writes 012X009Z.FRF, the
  // name the write-protected cases use.
  for (int k = 1; k <= 12; ++k) {
    // Large and small files in turn, so that a small one is built before a large one ahead of it.
    const std::string name = "B" + std::to_string(k) + ".DAT";
    // k % 3 == 0 picks type 121 for B3, B6, B9 and B12; the others are 131.
    WriteFileBytes(src_ / name,
                   MakeAnalyserFile(Analyser(name, k % 3 == 0 ? 121 : 131,
                                             k % 2 == 1 ? 20000 : 7, 10 + k)));
    // Extra entries are queued after chosen B files, so each failure falls between large and small
    // files.
    queue(name, std::to_string(10 + k) + "X", "9Z");
    switch (k) {
      // H1.DAT's output, named in another case while H1.DAT may not have been written yet.
      case 1: queue("001y009z.frf", "6X", "9Z"); break;
      case 2: queue("MISSING.DAT", "2X", "9Z"); break;
      case 3: queue("ODD.DAT", "3X", "9Z"); break;
      case 5: queue("C2.DAT", "2Z", "3277Z"); break;    // a label that cannot be encoded
      case 6: queue("CUT.DAT", "5X", "9Z"); break;
      case 7: queue("001y009z.frf", "7X", "9Z"); break;  // and long after
      case 9: queue("H1.DAT", "1Y", "9Z"); break;        // the same output again
      case 10: queue("C2.DAT", "2Z", "9Z"); break;
      default: break;
    }
  }
  queue("P3.DAT", "3X", "9Z");
  WriteFileBytes(root_ / "mixed.txt", setup);

  // The two runs are done in turn, on copies of the same inputs.
  const Result one = Run(c, root_ / "mixed.txt", "1");
  const Result four = Run(c, root_ / "mixed.txt", "4");
  // The four-job run must match the one-job run in status, stdout, every stderr line in order, and
  // every file's name and bytes.
  EXPECT_EQ(four.status, one.status);
  EXPECT_EQ(four.out, one.out);
  EXPECT_EQ(four.err, one.err);
  ASSERT_EQ(four.files.size(), one.files.size());
  for (std::size_t i = 0; i < one.files.size(); ++i) {
    EXPECT_EQ(four.files[i].first, one.files[i].first);
    EXPECT_TRUE(four.files[i].second == one.files[i].second) << one.files[i].first;
  }
  // What the queue holds went wrong as it should, and once each.
  EXPECT_EQ(one.status, 1);
  // When the protected file is the single UFF file, the run ends at once with that error as its
  // last line, so the per-failure counts below do not apply.
  if (c.endsEarly) {
    EXPECT_EQ(one.err.back(), "File I/O Error.75 all.uff: the file is write-protected");
    return;
  }
  // Counts the stderr lines of the one-job run that hold the text.
  const auto count = [&one](const std::string& text) {
    return std::count_if(one.err.begin(), one.err.end(), [&text](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  // Each failure is reported exactly once, not once per thread and not twice.
  EXPECT_EQ(count("MISSING.DAT: no such file in SOURCE"), 1) << testing::PrintToString(one.err);
  EXPECT_EQ(count("type code 150"), 1);
  EXPECT_EQ(count("\"3277Z\""), 1);
  EXPECT_EQ(count("CUT.DAT: the file ends before its data"), 1);
  const bool single =
      std::find(c.options.begin(), c.options.end(), "--uff-single") != c.options.end();
  // Among the sources, H1.DAT's output is refused both times: it would replace the file
  // queued as 001y009z.frf, which is then missing at its turns.
  const bool refused = c.sourceIsDestination && !single;
  // The repeated output of H1.DAT (queued twice with 1Y/9Z) gives one warning. The single file has
  // no per-file names to repeat. Among the sources both attempts are refused, so no warning is
  // given.
  EXPECT_EQ(count("warning: "), single || refused ? 0 : 1);  // H1.DAT's output twice
  // 001y009z.frf is queued twice. Normally each turn reports it missing from the source folder: 2
  // lines. When refused, two "would replace" lines come on top: 4.
  EXPECT_EQ(count("001y009z.frf"), refused ? 4 : 2);  // read as it is when its turn comes
  // Only among the sources, with per-file output, does H1.DAT's output name collide with the
  // queued entry, once for each of H1.DAT's two turns.
  EXPECT_EQ(count("would replace queued source 001y009z.frf"), refused ? 2 : 0);
  // The protected output is reported once, at its turn.
  EXPECT_EQ(count("the file is write-protected"), c.writeProtected.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateJobs,
    ::testing::Values(
        JobsCase{"OrvaPerFile", {"--format", "orva"}, false, ""},
        JobsCase{"OrvaAmongTheSources", {"--format", "orva"}, true, ""},
        JobsCase{"OrvaWriteProtectedOutput", {"--format", "orva"}, false, "012X009Z.FRF"},
        JobsCase{"UffPerFile", {"--format", "uff", "--uff-ext", "unv"}, false, "012X009Z.unv"},
        JobsCase{"UffSingleFile", {"--format", "uff", "--uff-single", "all.uff"}, false, ""},
        JobsCase{"UffSingleFileAmongTheSources",
                 {"--format", "uff", "--uff-single", "all.uff"}, true, ""},
        JobsCase{"UffSingleFileWriteProtected",
                 {"--format", "uff", "--uff-single", "all.uff"}, false, "all.uff", true}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

// Stored setup files rely on the window's lenient reading of a label; only options and
// tables take labels as written.
TEST_F(TranslateTest, SetupFilesKeepTheLenientReadingOfLabels) {
  // The labels use forms the setup reader accepts leniently. The expected names show 1,5X read as
  // 1X, 1 5Y as 15Y, 1e1X as 10X and 1XY as 1X.
  WriteFileBytes(root_ / "lenient.txt",
                 "H1.DAT\r\nChan.A:1,5X\r\nChan.B:1 5Y\r\n\r\n"
                 "C2.DAT\r\nChan.A:1e1X\r\nChan.B:1XY\r\n\r\n");
  const Outcome o = Translate({"--setup", (root_ / "lenient.txt").string(), "--source",
                               src_.string(), "-q"});
  EXPECT_EQ(o.status, 0) << o.err;
  // Two files written, each named from the leniently read labels.
  EXPECT_EQ(Outputs(), (Files{{"001X015Y.FRF", OrvaSize(8)}, {"010X001X.COH", OrvaSize(4)}}));
  // The same kind of label given by option is rejected with a usage error (status 2).
  const Outcome refused = Translate({"--source", src_.string(), "--dof-a", "1,5X", "h1.dat"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("bad value for --dof-a: '1,5X': a DOF label is"), std::string::npos)
      << refused.err;
}

TEST_F(TranslateTest, DryRunPrintsTheDofListAndWritesNothing) {
  // File mode with a dry run: names are upper-cased and labels are given by the defaults. The DOF
  // list goes to stdout in setup-file form.
  const Outcome o = Translate({"--source", src_.string(), "--dry-run", "h1.dat", "C2.DAT"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  // Channel A roves 1X, 1Y from the start; channel B stays at 1X.
  EXPECT_EQ(o.out, "H1.DAT\nChan.A:1X\nChan.B:1X\n\nC2.DAT\nChan.A:1Y\nChan.B:1X\n\n");
  EXPECT_TRUE(Outputs().empty());
}

TEST_F(TranslateTest, AMissingDestinationFolderIsMade) {
  // Two levels that do not exist. The run must create both before writing.
  const fs::path dest = root_ / "new" / "deeper";
  const Outcome o = Translate({"--setup", WriteSetup().string(), "--source", src_.string(),
                               "--dest", dest.string()});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(fs::is_regular_file(dest / "001Y009Z.FRF"));
  EXPECT_TRUE(fs::is_regular_file(dest / "003X.APS"));
}

TEST_F(TranslateTest, ASavedSetupTranslatesToTheSameOutputs) {
  const fs::path setup = root_ / "saved.txt";
  // File mode with --fixed B at 9Z, saved with --save-setup while translating. Channel A roves 1X,
  // 1Y, 1Z.
  const Outcome first = Translate({"--source", src_.string(), "--fixed", "B", "--fixed-dof",
                                   "9Z", "--save-setup", setup.string(), "h1.dat", "c2.dat",
                                   "p3.dat"});
  EXPECT_EQ(first.status, 0) << first.err;
  // The saved setup uses CRLF line ends and the upper-cased names.
  EXPECT_EQ(ReadFileBytes(setup),
            "H1.DAT\r\nChan.A:1X\r\nChan.B:9Z\r\n\r\n"
            "C2.DAT\r\nChan.A:1Y\r\nChan.B:9Z\r\n\r\n"
            "P3.DAT\r\nChan.A:1Z\r\nChan.B:9Z\r\n\r\n");
  // APS outputs are named after the roving channel only, so P3.DAT's is 001Z.APS.
  const Files expected = {{"001X009Z.FRF", OrvaSize(8)},
                          {"001Y009Z.COH", OrvaSize(4)},
                          {"001Z.APS", OrvaSize(10)}};
  EXPECT_EQ(Outputs(), expected);
  std::vector<std::string> bytes;
  for (const auto& [name, size] : expected) bytes.push_back(ReadFileBytes(out_ / name));

  // The first run's outputs are removed so the second run starts from an empty folder.
  fs::remove_all(out_);
  fs::create_directories(out_);
  // Translating from the saved setup must give the same names, sizes and bytes as the file-mode
  // run that saved it.
  const Outcome second = Translate({"--setup", setup.string(), "--source", src_.string()});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(Outputs(), expected);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(ReadFileBytes(out_ / expected[i].first), bytes[i]) << expected[i].first;
}

struct LabelCase {
  const char* what;
  std::vector<std::string> options;
  std::vector<std::string> a, b;  // the labels of four queued files
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.what; }

class TranslateLabels : public TranslateTest, public ::testing::WithParamInterface<LabelCase> {};

// Each case gets a dry run on four file names. The printed setup must show the two channels'
// labels as listed in the case.
TEST_P(TranslateLabels, FileModeLabelsTheQueueAsTheWindowDoes) {
  const LabelCase& c = GetParam();
  // The options come first, then --dry-run, then the four names.
  std::vector<std::string> args = c.options;
  args.push_back("--dry-run");
  // Given in lower case; the expected text has them upper-cased as F1.DAT to F4.DAT.
  for (const char* f : {"f1.dat", "f2.dat", "f3.dat", "f4.dat"}) args.push_back(f);
  const Outcome o = Translate(args);
  ASSERT_EQ(o.status, 0) << o.err;
  std::string expected;
  // Rebuilds the dry run's text from the case's label lists, one group per file.
  for (std::size_t i = 0; i < 4; ++i)
    expected += "F" + std::to_string(i + 1) + ".DAT\nChan.A:" + c.a[i] + "\nChan.B:" + c.b[i] +
                "\n\n";
  EXPECT_EQ(o.out, expected);
}

// Examples from the cases: --point-inc 2 with XY gives 1X, 1Y, 3X, 3Y. 99Z is followed by 100X. A
// --fixed-dof without --fixed goes to channel B. The fixed channel's own --dof-b becomes the fixed
// DOF.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateLabels,
    ::testing::Values(
        LabelCase{"Defaults", {}, {"1X", "1Y", "1Z", "2X"}, {"1X", "1X", "1X", "1X"}},
        LabelCase{"FixedA", {"--fixed", "A"}, {"1X", "1X", "1X", "1X"}, {"1X", "1Y", "1Z", "2X"}},
        LabelCase{"FixedAWithItsDof",
                  {"--fixed", "A", "--fixed-dof", "3Z"},
                  {"3Z", "3Z", "3Z", "3Z"},
                  {"1X", "1Y", "1Z", "2X"}},
        LabelCase{"FixedBWithItsDof",
                  {"--fixed", "B", "--fixed-dof", "5Y"},
                  {"1X", "1Y", "1Z", "2X"},
                  {"5Y", "5Y", "5Y", "5Y"}},
        LabelCase{"FixedDofWithoutAChannelGoesToB",
                  {"--fixed-dof", "7T"},
                  {"1X", "1Y", "1Z", "2X"},
                  {"7T", "7T", "7T", "7T"}},
        LabelCase{"PointIncrementAndDirections",
                  {"--point-inc", "2", "--directions", "XY"},
                  {"1X", "1Y", "3X", "3Y"},
                  {"1X", "1X", "1X", "1X"}},
        LabelCase{"OneDirection",
                  {"--directions", "Z", "--point-inc", "5", "--dof-a", "1Z"},
                  {"1Z", "6Z", "11Z", "16Z"},
                  {"1X", "1X", "1X", "1X"}},
        LabelCase{"StartingDofA",
                  {"--dof-a", "10X"},
                  {"10X", "10Y", "10Z", "11X"},
                  {"1X", "1X", "1X", "1X"}},
        // The roving channel goes on from a start label given to it.
        LabelCase{"StartingDofAIsFollowed",
                  {"--dof-a", "1Y"},
                  {"1Y", "1Z", "2X", "2Y"},
                  {"1X", "1X", "1X", "1X"}},
        LabelCase{"StartingDofA99Z",
                  {"--dof-a", "99Z"},
                  {"99Z", "100X", "100Y", "100Z"},
                  {"1X", "1X", "1X", "1X"}},
        LabelCase{"StartingDofBRoving",
                  {"--fixed", "A", "--fixed-dof", "2Z", "--dof-b", "4X"},
                  {"2Z", "2Z", "2Z", "2Z"},
                  {"4X", "4Y", "4Z", "5X"}},
        LabelCase{"FixedChannelsOwnDofFeedsTheFixedDof",
                  {"--fixed", "B", "--dof-b", "8R"},
                  {"1X", "1Y", "1Z", "2X"},
                  {"8R", "8R", "8R", "8R"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

// A roving channel held at point 3000 repeats its labels; the queue says so once.
TEST_F(TranslateTest, ARovingChannelHeldAtPoint3000IsWarnedOfOnce) {
  // A start label of 3000Y with six files makes the roving channel reach 3000Z and then wrap to
  // 3000X.
  const Outcome o = Translate({"--dof-a", "3000Y", "--dry-run", "f1.dat", "f2.dat", "f3.dat",
                               "f4.dat", "f5.dat", "f6.dat"});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string warning =
      "warning: Channel A is held at point 3000, the end of the point range: its labels repeat "
      "from 3000X on, and files given the same labels write the same output file.";
  // find and rfind agree only if the warning occurs at most once; the next check makes sure it
  // occurs at all.
  EXPECT_EQ(o.err.find(warning), o.err.rfind(warning)) << o.err;
  EXPECT_NE(o.err.find(warning), std::string::npos) << o.err;
  // F2 gets 3000Z and F3 repeats 3000X rather than moving on to point 3001.
  EXPECT_NE(o.out.find("Chan.A:3000Z\nChan.B:1X\n\nF3.DAT\nChan.A:3000X"), std::string::npos)
      << o.out;
}

// The sample set through every UFF combination (profile, text or 58b, per file or single file),
// read back with the tests' own reader and compared with each measurement: classic values as
// the reader scales them, complete values as SiValue makes them from the file's raw values.
class TranslateUffCombinations
    : public TranslateTest,
      public ::testing::WithParamInterface<std::tuple<bool, bool, bool>> {};

TEST_P(TranslateUffCombinations, TheSampleSetReadsBackAsMeasured) {
  // Plain variables, not a structured binding: the lambda below uses them (clang 14).
  const bool complete = std::get<0>(GetParam());
  // Selects whether the datasets 58 are written binary or as text.
  const bool binary = std::get<1>(GetParam());
  const bool single = std::get<2>(GetParam());
  // The sample set is written as analyser files and queued as points 1, 2, … on X against 99Z.
  const std::vector<SampleFile> set = SampleSet();
  std::string setup;
  // Labels k+1 X against 99Z; per-file names follow as 001X099Z.asc and so on.
  for (std::size_t k = 0; k < set.size(); ++k)
    setup += set[k].name + "\r\nChan.A:" + std::to_string(k + 1) + "X\r\nChan.B:99Z\r\n\r\n";
  WriteFileBytes(root_ / "sample.txt", setup);
  for (const SampleFile& f : set) WriteFileBytes(src_ / f.name, MakeAnalyserFile(f));

  // The units and factors here must match the ExportSettings built below, or the expected values
  // would differ.
  std::vector<std::string> args = {"--setup",  (root_ / "sample.txt").string(),
                                   "--source", src_.string(),
                                   "--format", "uff",
                                   "--unit-a", "lbf",
                                   "--unit-b", "g",
                                   "--cal-a",  "2",
                                   "--cal-b",  "0.5",
                                   "--uff-profile", complete ? "complete" : "classic"};
  if (binary) args.push_back("--uff-binary");
  // The single file is all.unv; otherwise each file gets its own .asc.
  if (single) args.insert(args.end(), {"--uff-single", "all.unv"});
  const Outcome o = Translate(args);
  ASSERT_EQ(o.status, 0) << o.err;

  // Every output file read whole; the datasets 58 in queue order.
  std::vector<test::Dataset58> datasets;
  // Parses one output file whole. It checks the dataset order (151 and 164 before the 58s in the
  // complete profile) and collects its datasets 58 in order.
  auto readFile = [&](const fs::path& path, std::size_t expectedFunctions) {
    const std::string text = ReadFileBytes(path);
    test::UffReadBack reader(text);
    const auto file = reader.File();
    ASSERT_TRUE(file) << path << ": " << reader.error();
    std::vector<int> order;
    // Only the complete profile puts a 151 and a 164 dataset at the head of each file.
    if (complete) order = {151, 164};
    // The expected number of dataset 58 entries follows the header datasets.
    order.insert(order.end(), expectedFunctions, 58);
    EXPECT_EQ(file->order, order) << path;
    if (complete) {
      EXPECT_EQ(file->headers[0].modelName, path.filename().string());
      EXPECT_EQ(file->units[0].unitsCode, 1);
    }
    datasets.insert(datasets.end(), file->functions.begin(), file->functions.end());
  };
  // Single file: one output holding every dataset. Per file: one output with one dataset for each
  // sample.
  if (single) {
    EXPECT_EQ(Outputs().size(), 1u);
    readFile(out_ / "all.unv", set.size());
  } else {
    EXPECT_EQ(Outputs().size(), set.size());
    for (std::size_t k = 0; k < set.size(); ++k) {
      char name[32];
      // %03zu pads the queue number to three digits, as in 001X099Z.asc.
      std::snprintf(name, sizeof name, "%03zuX099Z.asc", k + 1);
      readFile(out_ / name, 1);
    }
  }
  // Datasets are compared by index with the sample set, which relies on queue order.
  ASSERT_EQ(datasets.size(), set.size());

  // Settings for the library's own reader with the factors 2 and 0.5 given as --cal-a and --cal-b.
  // Each measurement read here yields the values the run should have written.
  ExportSettings settings;
  settings.exportOrva = false;
  settings.uffProfile = complete ? UffProfile::Complete : UffProfile::Classic;
  // Field values are passed as they stand; only the factors 2 and 0.5 have matching options on the
  // command line.
  settings.channels = {{{11, 2.0, 0}, {7, 0.5, 0}}};
  for (std::size_t k = 0; k < set.size(); ++k) {
    SCOPED_TRACE(set[k].name);
    Measurement m;
    // The sample bytes are read straight from MakeAnalyserFile, without the file on disk.
    ASSERT_EQ(ReadMeasurementBytes(m, MakeAnalyserFile(set[k]), settings), ReadOutcome::Read);
    const MeasurementKind kind = KindOfTypeCode(m.header.TypeCode());
    const test::Dataset58& d = datasets[k];
    EXPECT_EQ(d.binary, binary);
    // In the complete profile a kind that is not two-part is written as real data (ordinate type
    // 2, no imaginary part). Everything else is complex (type 5).
    const bool real = complete && !IsTwoPart(kind);
    EXPECT_EQ(d.ordinateType, real ? 2 : 5);
    // Time records hold DataLength points; every other kind holds DataLength + 1.
    const std::size_t points =
        static_cast<std::size_t>(m.header.DataLength()) + (kind == MeasurementKind::Time ? 0 : 1);
    ASSERT_EQ(d.re.size(), points);
    ASSERT_EQ(d.im.size(), real ? 0u : points);
    for (std::size_t i = 0; i < points; ++i) {
      // The complete profile is checked against SiValue applied to the raw values. The classic
      // profile is checked against the scaled values the reader already made.
      const DataPoint expected =
          complete ? DataPoint{SiValue(m.RawData[i].Re, kind, settings.channels,
                                       settings.RovingChannel()),
                               SiValue(m.RawData[i].Im, kind, settings.channels,
                                       settings.RovingChannel())}
                   : m.MeasurementData[i];
      // Binary datasets carry the float exactly, so any difference fails.
      if (binary) {
        ASSERT_EQ(d.re[i], expected.Re) << i;
        if (!real) {
          ASSERT_EQ(d.im[i], expected.Im) << i;
        }
      } else {
        // Text allows a relative error of 6e-6 of the expected value.
        ASSERT_NEAR(d.re[i], expected.Re, 6e-6 * std::abs(static_cast<double>(expected.Re))) << i;
        if (!real) {
          ASSERT_NEAR(d.im[i], expected.Im, 6e-6 * std::abs(static_cast<double>(expected.Im)))
              << i;
        }
      }
    }
  }
}

// The node table against the queue: a DOF on a node it lacks is named by --check (exit 1) and
// told as a warning by a run (exit status as without it); a bad table starts no run.
TEST_F(TranslateTest, GeometryTablesAreCheckedBeforeAnythingIsWritten) {
  // Node table with a header row and nodes 1 to 3 only. Channel B's 9Z refers to node 9, which it
  // lacks.
  WriteFileBytes(root_ / "nodes.csv", "node,x,y,z\n1,0,0,0\n2,1,0,0\n3,2,0,0\n");
  // Without a header row and with node 9, so every queued node is present.
  WriteFileBytes(root_ / "all.csv", "1,0,0,0\n2,1,0,0\n3,2,0,0\n9,0,0,1\n");
  WriteFileBytes(root_ / "traces.csv", "1,8,1,2,3\n2,8,3,0,1\n");
  // Row 2 has a non-number where a coordinate belongs; the table must be refused before anything
  // is written.
  WriteFileBytes(root_ / "bad.csv", "1,0,0,0\n2,1,x,0\n");
  const std::vector<std::string> base = {"--setup", WriteSetup().string(), "--source",
                                         src_.string(), "--format", "uff"};
  // Returns base with extra arguments appended; base already selects UFF output.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const std::string nodes = (root_ / "nodes.csv").string();
  // One line per queued file, since every file's channel B is node 9.
  const std::vector<std::string> missing = {
      "#1 H1.DAT: node 9 is not in the node table", "#2 C2.DAT: node 9 is not in the node table",
      "#3 P3.DAT: node 9 is not in the node table"};

  // --check reports each missing node with its queue position and exits 1 without writing.
  Outcome o = Translate(with({"--check", "--nodes", nodes}));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(Lines(o.err), missing);
  EXPECT_TRUE(Outputs().empty());

  // With a complete node table and a valid trace table the check is silent and exits 0.
  o = Translate(with({"--check", "--nodes", (root_ / "all.csv").string(), "--traces",
                      (root_ / "traces.csv").string()}));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");

  // The same table with ORVA output: no geometry is written, so nothing is missing.
  o = Translate({"--check", "--setup", WriteSetup().string(), "--source", src_.string(),
                 "--nodes", nodes});
  EXPECT_EQ(o.status, 0) << o.err;

  // A trace table whose header is row 1, so its second data row, naming node 9, is row 3.
  WriteFileBytes(root_ / "stray.csv", "line,colour,nodes\n1,8,1,2\n2,8,3,9\n");
  struct Bad {
    std::vector<std::string> args;
    std::string err;
  };
  // Each bad table stops the run with exit 1 and one line naming the table and row, whether or not
  // --check is given.
  const Bad bad[] = {
      {with({"--nodes", (root_ / "bad.csv").string()}),
       (root_ / "bad.csv").string() + ": row 2: 'x' is not a number"},
      {with({"--check", "--nodes", (root_ / "bad.csv").string()}),
       (root_ / "bad.csv").string() + ": row 2: 'x' is not a number"},
      {with({"--nodes", nodes, "--traces", (root_ / "stray.csv").string()}),
       (root_ / "stray.csv").string() + ": row 3: node 9 is not in the node table"},
  };
  // out_ must stay empty after each refused table.
  for (const Bad& b : bad) {
    o = Translate(b.args);
    EXPECT_EQ(o.status, 1);
    // The whole stderr is one line prefixed with the program name.
    EXPECT_EQ(o.err, "kt2710-translate: " + b.err + "\n");
    EXPECT_TRUE(Outputs().empty());
  }

  // The actual run with missing nodes: same lines as warnings, exit 0, and the files still
  // written.
  o = Translate(with({"--nodes", nodes, "--traces", (root_ / "traces.csv").string()}));
  EXPECT_EQ(o.status, 0) << o.err;
  std::vector<std::string> warnings;
  for (const auto& line : missing) warnings.push_back("warning: " + line);
  EXPECT_EQ(Lines(o.err), warnings);
  // Three dataset files plus geometry.asc.
  EXPECT_EQ(Outputs().size(), 4u);
  const std::string geometryText = ReadFileBytes(out_ / "geometry.asc");
  test::UffReadBack reader(geometryText);
  const auto file = reader.File();
  ASSERT_TRUE(file) << reader.error();
  // One 2411 for the nodes and one 82 for each of the two traces.
  EXPECT_EQ(file->order, (std::vector<int>{2411, 82, 82}));
  EXPECT_EQ(file->nodeSets.at(0).size(), 3u);
  EXPECT_EQ(file->traces.at(1).nodes, (std::vector<int>{3, 0, 1}));
}

// No output replaces a file the run reads, under whatever name reaches it: --check names each,
// a run refuses that output (the single file before anything is written) and writes the rest.
TEST_F(TranslateTest, NoOutputReplacesAFileTheRunReads) {
  // Each case targets one input the run reads: a queued source, the setup file, a node, trace or
  // DOF table, or a source reached by another name. The case fixes the --check line, the run's
  // status and first line, and the output count in out_.
  const std::string src = src_.string(), out = out_.string();
  const std::string nodes = (root_ / "nodes.csv").string();
  WriteFileBytes(nodes, "1,0,0,0\n2,1,0,0\n3,2,0,0\n9,0,0,1\n");
  const std::string setup = WriteSetup().string();
  // Fields for one case. prepare writes the input that an output would overwrite; kept is that
  // input, whose bytes must not change.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::vector<std::string> args;
    fs::path kept;     // the input that must stay as it is
    std::string check;  // the line --check gives
    int status;         // the run's
    std::string run;    // the run's first line
    std::size_t outputs;
  };
  // The bytes of an analyser file, reused so that geometry.asc is a real source in the first case.
  const std::string analyser = ReadFileBytes(src_ / "C2.DAT");
  // Status 2 cases end before any writing, so their run line is empty and not compared. Counts are
  // taken in out_, so cases that write into src_ expect 0 there.
  const Case cases[] = {
      {"the geometry file over a queued source, into the source folder",
       [&] {
         WriteFileBytes(src_ / "geometry.asc", analyser);
         WriteSetup({"H1.DAT", "geometry.asc"}, "geo.txt");
       },
       {"--setup", (root_ / "geo.txt").string(), "--source", src, "--dest", src, "--format",
        "uff", "--nodes", nodes},
       src_ / "geometry.asc",
       "geometry.asc: would replace queued source geometry.asc, which the run reads", 1,
       "File I/O Error.75 geometry.asc: would replace queued source geometry.asc, which the run "
       "reads",
       0},
      {"the geometry file over the node table",
       [&] { WriteFileBytes(out_ / "geometry.asc", ReadFileBytes(nodes)); },
       {"--setup", setup, "--source", src, "--dest", out, "--format", "uff", "--nodes",
        (out_ / "geometry.asc").string()},
       out_ / "geometry.asc",
       "geometry.asc: would replace the node table " + (out_ / "geometry.asc").string() +
           ", which the run reads",
       1,
       "File I/O Error.75 geometry.asc: would replace the node table " +
           (out_ / "geometry.asc").string() + ", which the run reads",
       4},
      {"an output over the setup file",
       [&] { WriteFileBytes(out_ / "001Y009Z.FRF", ReadFileBytes(setup)); },
       {"--setup", (out_ / "001Y009Z.FRF").string(), "--source", src, "--dest", out},
       out_ / "001Y009Z.FRF",
       "#1 001Y009Z.FRF: would replace the setup file " + (out_ / "001Y009Z.FRF").string() +
           ", which the run reads",
       1,
       "File I/O Error.75 001Y009Z.FRF: would replace the setup file " +
           (out_ / "001Y009Z.FRF").string() + ", which the run reads",
       3},
      {"an output over a hard link to a source",
       [&] {
         // Hard links may not be possible on the scratch file system, so the error is caught
         // rather than thrown.
         std::error_code ec;
         fs::create_hard_link(src_ / "H1.DAT", out_ / "001Y009Z.FRF", ec);
         // A marker file lets the case loop recognise that no link was made and skip the case.
         if (ec) WriteFileBytes(out_ / "001Y009Z.FRF", "no hard links here");
       },
       {"--setup", setup, "--source", src, "--dest", out},
       out_ / "001Y009Z.FRF",
       "#1 001Y009Z.FRF: would replace queued source H1.DAT, which the run reads", 1,
       "File I/O Error.75 001Y009Z.FRF: would replace queued source H1.DAT, which the run reads",
       3},
      {"the single file over the DOF table",
       [&] { WriteFileBytes(out_ / "dofs.csv", "H1.DAT,1X,9Z\r\n"); },
       {"--dof-table", (out_ / "dofs.csv").string(), "--source", src, "--dest", out, "--format",
        "uff", "--uff-single", "dofs.csv"},
       out_ / "dofs.csv",
       "kt2710-translate: the single UFF file's name 'dofs.csv' names the DOF table " +
           (out_ / "dofs.csv").string() + ", which the run reads; give another name",
       2, "", 1},
      {"the single file over the trace table",
       [&] { WriteFileBytes(out_ / "t.csv", "1,8,1,2\n"); },
       {"--setup", setup, "--source", src, "--dest", out, "--format", "uff", "--nodes", nodes,
        "--traces", (out_ / "t.csv").string(), "--uff-single", "t.csv"},
       out_ / "t.csv",
       "kt2710-translate: the single UFF file's name 't.csv' names the trace table " +
           (out_ / "t.csv").string() + ", which the run reads; give another name",
       2, "", 1},
      // The saved setup file is guarded as every output is; the run goes on without it.
      {"the saved setup file over a queued source given in lower case",
       [] {},
       {"--source", src, "--dest", out, "--save-setup", (src_ / "H1.DAT").string(), "h1.dat",
        "c2.dat"},
       src_ / "H1.DAT",
       (src_ / "H1.DAT").string() + ": would replace queued source H1.DAT, which the run reads",
       1,
       "File Close erorr.75 " + (src_ / "H1.DAT").string() +
           ": would replace queued source H1.DAT, which the run reads",
       2},
      {"the saved setup file over the setup file read",
       [] {},
       {"--setup", setup, "--source", src, "--dest", out, "--save-setup", setup},
       setup,
       setup + ": would replace the setup file " + setup + ", which the run reads",
       1,
       "File Close erorr.75 " + setup + ": would replace the setup file " + setup +
           ", which the run reads",
       3},
      {"the saved setup file over the DOF table",
       [&] { WriteFileBytes(root_ / "dofs.csv", "H1.DAT,1X,9Z\r\n"); },
       {"--dof-table", (root_ / "dofs.csv").string(), "--source", src, "--dest", out,
        "--save-setup", (root_ / "dofs.csv").string()},
       root_ / "dofs.csv",
       (root_ / "dofs.csv").string() + ": would replace the DOF table " +
           (root_ / "dofs.csv").string() + ", which the run reads",
       1,
       "File Close erorr.75 " + (root_ / "dofs.csv").string() + ": would replace the DOF table " +
           (root_ / "dofs.csv").string() + ", which the run reads",
       1},
      {"the saved setup file over the node table",
       [] {},
       {"--setup", setup, "--source", src, "--dest", out, "--format", "uff", "--nodes", nodes,
        "--save-setup", nodes},
       nodes,
       nodes + ": would replace the node table " + nodes + ", which the run reads",
       1,
       "File Close erorr.75 " + nodes + ": would replace the node table " + nodes +
           ", which the run reads",
       4},
      {"the saved setup file over the trace table",
       [&] { WriteFileBytes(root_ / "t.csv", "1,8,1,2\n"); },
       {"--setup", setup, "--source", src, "--dest", out, "--format", "uff", "--nodes", nodes,
        "--traces", (root_ / "t.csv").string(), "--save-setup", (root_ / "t.csv").string()},
       root_ / "t.csv",
       (root_ / "t.csv").string() + ": would replace the trace table " +
           (root_ / "t.csv").string() + ", which the run reads",
       1,
       "File Close erorr.75 " + (root_ / "t.csv").string() + ": would replace the trace table " +
           (root_ / "t.csv").string() + ", which the run reads",
       4},
  };
  // Every case starts from an empty out_ and its own prepared input.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out_);
    fs::create_directories(out_);
    // prepare runs after out_ is emptied, so inputs it places in out_ survive to the runs.
    c.prepare();
    // The bytes of the input as it was before either run.
    const std::string before = ReadFileBytes(c.kept);
    // The hard-link case is skipped when only the marker file could be made.
    if (before == "no hard links here") continue;
    std::vector<std::string> check = c.args;
    check.push_back("--check");
    const Outcome checked = Translate(check);
    EXPECT_EQ(checked.status, 1);
    const std::vector<std::string> lines = Lines(checked.err);
    // The check line must be among the lines --check prints; other problems may be listed too.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.check), lines.end()) << checked.err;

    std::vector<std::string> run = c.args;
    // -q leaves only errors on stderr, so a status 1 run gives exactly one line.
    run.push_back("-q");
    const Outcome o = Translate(run);
    EXPECT_EQ(o.status, c.status) << o.err;
    // Status 2 runs end with a usage error, whose text is not compared here.
    if (c.status == 1) {
      EXPECT_EQ(Lines(o.err), std::vector<std::string>{c.run});
    }
    // The input must be unchanged after both the check and the run.
    EXPECT_EQ(ReadFileBytes(c.kept), before);
    EXPECT_EQ(Outputs().size(), c.outputs);
  }
  // H1.DAT, aimed at by a saved setup in one case, must still hold the bytes SetUp wrote.
  EXPECT_EQ(ReadFileBytes(src_ / "H1.DAT"), MakeAnalyserFile(Analyser("H1.DAT", 131, 8, 1)));
}

// A table is read whatever ends its lines, or refused aloud: never taken as empty in silence.
TEST_F(TranslateTest, TablesAreReadOrRefusedAloud) {
  // Lines ended by CR alone. The table must still give its header and three nodes, including node
  // 9.
  WriteFileBytes(root_ / "cr.csv", "node,x,y,z\r1,0,0,0\r2,1,0,0\r9,0,0,1\r");
  WriteFileBytes(root_ / "empty.csv", "");
  WriteFileBytes(root_ / "header.csv", "node,x,y,z\r\n");
  WriteFileBytes(root_ / "dofs-header.csv", "file,channel A DOF,channel B DOF\r\n");
  // A DOF table starting with a UTF-8 byte order mark. Its first file name must still read as
  // H1.DAT.
  WriteFileBytes(root_ / "dofs-bom.csv", "\xEF\xBB\xBFH1.DAT,1X,9Z\nC2.DAT,2Y,9Z\n");
  WriteFileBytes(root_ / "dofs-garbage.csv", "garbage\n");
  const std::vector<std::string> uff = {"--setup", WriteSetup().string(), "--source",
                                        src_.string(), "--format", "uff", "--nodes"};
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Full path of a table file in root_.
  auto table = [this](const char* name) { return (root_ / name).string(); };
  auto with = [&uff](const std::string& more) {
    std::vector<std::string> args = uff;
    args.push_back(more);
    return args;
  };
  // Empty tables, header-only tables and a row with the wrong column count are all refused with
  // exit 1 and a message naming the table.
  const Case cases[] = {
      {with(table("empty.csv")), 1,
       "kt2710-translate: " + table("empty.csv") + ": the table holds no rows\n"},
      {with(table("header.csv")), 1,
       "kt2710-translate: " + table("header.csv") + ": the table holds a header row and no data\n"},
      {{"--dof-table", table("dofs-header.csv"), "--source", src_.string()}, 1,
       "the table holds a header row and no data (" + table("dofs-header.csv") + ")\n"},
      {{"--dof-table", table("empty.csv"), "--source", src_.string()}, 1,
       "the table holds no rows (" + table("empty.csv") + ")\n"},
      {{"--dof-table", table("dofs-garbage.csv"), "--source", src_.string()}, 1,
       "row 1: 1 columns, not 3 (file, channel A DOF, channel B DOF) (" +
           table("dofs-garbage.csv") + ")\n"},
  };
  // Each refused table leaves out_ empty.
  for (const Case& c : cases) {
    const Outcome o = Translate(c.args);
    EXPECT_EQ(o.status, c.status) << c.args[1];
    EXPECT_EQ(o.err, c.err);
    EXPECT_TRUE(Outputs().empty());
  }
  // The CR-ended table gives three datasets and the geometry file.
  Outcome o = Translate(with(table("cr.csv")));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(Outputs().size(), 4u) << "three datasets and the geometry";
  fs::remove_all(out_);
  fs::create_directories(out_);
  // The BOM table queues its two rows, H1.DAT and C2.DAT, and writes two outputs.
  o = Translate({"--dof-table", table("dofs-bom.csv"), "--source", src_.string()});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(Outputs().size(), 2u);
}

// All eight combinations of profile, binary or text, and single or per-file output.
INSTANTIATE_TEST_SUITE_P(
    ProfileFormatMode, TranslateUffCombinations,
    ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Bool()),
    [](const auto& testInfo) {
      // Names like ClassicTextPerFile or CompleteBinarySingleFile, built from the three flags in
      // order.
      return std::string(std::get<0>(testInfo.param) ? "Complete" : "Classic") +
             (std::get<1>(testInfo.param) ? "Binary" : "Text") +
             (std::get<2>(testInfo.param) ? "SingleFile" : "PerFile");
    });

// The sample set with its own geometry, queued as `make run` queues it (points 1 to 9 through
// X, Y and Z against 1Z): every node is defined, the geometry reads back as the tables give it,
// and the datasets 58 are those of the same run without geometry.
class TranslateSampleGeometry : public TranslateTest,
                                public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// Each profile and mode is run twice, without and then with the sample geometry. The datasets 58
// must be the same both times, and the geometry must read back as the tables give it.
TEST_P(TranslateSampleGeometry, ReadsBackWithEveryNodeDefined) {
  const bool complete = std::get<0>(GetParam());
  const bool single = std::get<1>(GetParam());
  const std::vector<SampleFile> set = SampleSet();
  std::string setup;
  // k / 3 + 1 and "XYZ"[k % 3] give 1X, 1Y, 1Z, 2X, … against 1Z, so the first nine samples use
  // nodes 1 to 9.
  for (std::size_t k = 0; k < set.size(); ++k)
    setup += set[k].name + "\r\nChan.A:" + std::to_string(k / 3 + 1) + "XYZ"[k % 3] +
             "\r\nChan.B:1Z\r\n\r\n";
  WriteFileBytes(root_ / "sample.txt", setup);
  for (const SampleFile& f : set) WriteFileBytes(src_ / f.name, MakeAnalyserFile(f));
  // Writes the sample node and trace tables into root_ and returns their paths, nodes first.
  const auto tables = WriteSampleGeometry(root_);

  std::vector<std::string> args = {"--setup", (root_ / "sample.txt").string(), "--source",
                                   src_.string(), "--format", "uff", "--uff-profile",
                                   complete ? "complete" : "classic"};
  if (complete) args.push_back("--uff-binary");
  if (single) args.insert(args.end(), {"--uff-single", "all.unv"});
  // Without geometry first: the datasets to compare with.
  Outcome o = Translate(args);
  // The plain run must succeed before its datasets and bytes can serve as the reference.
  ASSERT_EQ(o.status, 0) << o.err;
  std::vector<test::Dataset58> plain;
  // Reads and parses one output. On failure it records the error and returns an empty file, so
  // later checks fail instead of crashing.
  auto functionsOf = [](const fs::path& path) {
    const std::string text = ReadFileBytes(path);
    test::UffReadBack reader(text);
    auto file = reader.File();
    EXPECT_TRUE(file) << path << ": " << reader.error();
    return file ? *file : test::UffFile{};
  };
  std::vector<std::string> names;
  for (const auto& [name, size] : Outputs()) names.push_back(name);
  for (const auto& name : names)
    for (const auto& d : functionsOf(out_ / name).functions) plain.push_back(d);
  // Whole files kept by name, to compare bytes after the geometry run.
  std::map<std::string, std::string> plainBytes;
  for (const auto& name : names) plainBytes[name] = ReadFileBytes(out_ / name);
  fs::remove_all(out_);
  fs::create_directories(out_);

  // Same arguments plus both tables, so only the geometry differs between the runs.
  args.insert(args.end(), {"--nodes", tables.at(0).string(), "--traces", tables.at(1).string()});
  o = Translate(args);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "") << "every queued node is in the table";

  // The geometry goes at the head of the single file, or into geometry.asc next to per-file
  // outputs.
  const fs::path geometryFile = out_ / (single ? "all.unv" : "geometry.asc");
  const test::UffFile file = functionsOf(geometryFile);
  std::vector<int> order;
  if (complete) order = {151, 164};
  // One 2411 for the nodes and three 82 trace datasets; in the single file the 58s follow.
  order.insert(order.end(), {2411, 82, 82, 82});
  // In single mode the 58s follow the geometry in the same file, one per sample.
  if (single) order.insert(order.end(), set.size(), 58);
  EXPECT_EQ(file.order, order);

  Geometry expected;
  // The library parsers read the same tables to give the expected nodes and traces. A false result
  // is taken as success here.
  ASSERT_FALSE(ParseNodeTable(SampleNodesCsv(), "nodes.csv", expected));
  ASSERT_FALSE(ParseTraceTable(SampleTracesCsv(), "traces.csv", expected));
  ASSERT_EQ(file.nodeSets.size(), 1u);
  ASSERT_EQ(file.nodeSets[0].size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    const auto& n = file.nodeSets[0][i];
    EXPECT_EQ(n.label, static_cast<int>(i) + 1);
    EXPECT_EQ(n.x, expected.nodes[i].x);
    EXPECT_EQ(n.y, expected.nodes[i].y);
    EXPECT_EQ(n.z, expected.nodes[i].z);
  }
  ASSERT_EQ(file.traces.size(), expected.traces.size());
  for (std::size_t i = 0; i < expected.traces.size(); ++i) {
    EXPECT_EQ(file.traces[i].number, expected.traces[i].number);
    EXPECT_EQ(file.traces[i].colour, expected.traces[i].colour);
    EXPECT_EQ(file.traces[i].nodes, expected.traces[i].nodes);
  }

  // Every response and reference node of the datasets 58 is a node of the 2411.
  std::vector<test::Dataset58> functions;
  if (single) {
    functions = file.functions;
  } else {
    for (const auto& [name, size] : Outputs()) {
      if (name == "geometry.asc") continue;
      for (const auto& d : functionsOf(out_ / name).functions) functions.push_back(d);
      if (!complete) {
        EXPECT_EQ(ReadFileBytes(out_ / name), plainBytes[name]) << name;
      }
    }
  }
  if (single && !complete) {
    // The classic single file: the geometry, then the very bytes of the run without it.
    const std::string bytes = ReadFileBytes(geometryFile);
    const std::string& before = plainBytes["all.unv"];
    ASSERT_GT(bytes.size(), before.size());
    // The tail of the file must equal the plain run's whole single file, byte for byte.
    EXPECT_EQ(bytes.substr(bytes.size() - before.size()), before);
  }
  // The same number of datasets in both runs, compared one by one in the same order.
  ASSERT_EQ(functions.size(), plain.size());
  for (std::size_t k = 0; k < functions.size(); ++k) {
    const test::Dataset58& d = functions[k];
    EXPECT_GE(d.responseNode, 1);
    EXPECT_LE(d.responseNode, 9);
    EXPECT_LE(d.referenceNode, 9);  // 0 for a TIME record's absent reference
    EXPECT_EQ(d.re, plain[k].re);
    EXPECT_EQ(d.im, plain[k].im);
  }
}

// Four combinations named like Complete58bSingleFile or ClassicPerFile. Complete runs are also
// binary, as the test adds --uff-binary for them.
INSTANTIATE_TEST_SUITE_P(
    ProfileMode, TranslateSampleGeometry, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
    [](const auto& testInfo) {
      return std::string(std::get<0>(testInfo.param) ? "Complete58b" : "Classic") +
             (std::get<1>(testInfo.param) ? "SingleFile" : "PerFile");
    });

}  // namespace
}  // namespace kt
