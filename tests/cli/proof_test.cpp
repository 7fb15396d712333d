// kt2710-translate's proof and overview options run as a process: --verify, --verify-only,
// --list and --dof-table.

#include <gtest/gtest.h>

#include "core/path.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tools/sample_data.h"

namespace kt {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

// The result of one run of the program: the exit status and what it wrote to each stream. On
// Windows, out and err have CR LF reduced to LF so expected texts can use "\n"; rawOut keeps the
// bytes for TextLines.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::string rawOut;  // stdout as written, line ends untouched
};

class ProofTest : public ::testing::Test {
 public:
  // Each test gets a fresh scratch root holding out/, src/ and geometry/. out/ is the run's
  // working folder, so the default destination "." and the "../geometry/..." paths in the options
  // resolve from it.
  void SetUp() override {
    root_ = test::FreshScratchDir("kt_proof_");
    fs::create_directories(out_ = root_ / "out");
    // The sample files' names are kept so that Queue can queue them by name relative to --source.
    for (const auto& p : WriteSampleSet(src_ = root_ / "src")) names_.push_back(p.filename().string());
    // Beside the sources, which the listing test counts.
    WriteSampleGeometry(root_ / "geometry");
  }
  // The whole scratch tree goes, so no test sees another's outputs.
  void TearDown() override { fs::remove_all(root_); }

  Outcome Run(std::vector<std::string> args) const {
    // The path is made absolute once, because the run starts inside out_ and a relative path would
    // no longer resolve there.
    static const fs::path program = fs::absolute(KT2710_TRANSLATE);
    const fs::path out = root_ / "stdout.txt", err = root_ / "stderr.txt";
    Outcome o;
    // Stdout and stderr go to files under root_, not out_, so they never appear among Outputs().
    o.status = test::RunProgram(program, args, out_, out, err);
    o.out = o.rawOut = ReadFileBytes(out);
    o.err = ReadFileBytes(err);
#ifdef _WIN32
    // Only the CR of each CR LF is erased. The search restarts from the beginning until none is
    // left.
    for (std::string* text : {&o.out, &o.err})
      for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
#endif
    return o;
  }
  // The sample set queued by name, with the options given.
  std::vector<std::string> Queue(const std::vector<std::string>& options) const {
    // "-q" and the source folder come first, then the case's options, then every sample name. A
    // trailing "--verify" therefore stays the last option.
    std::vector<std::string> args = {"--source", src_.string(), "-q"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), names_.begin(), names_.end());
    return args;
  }
  // Outputs are sorted by path, so files[0] is the first output by name and two listings taken
  // before and after a run compare equal.
  std::vector<fs::path> Outputs() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(out_)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  fs::path root_, src_, out_;
  std::vector<std::string> names_;
};

// One format case: the test name it gives, and the options that choose format, profile, threads
// and geometry.
struct FormatCase {
  const char* what;
  std::vector<std::string> options;
};

const std::vector<FormatCase>& Formats() {
  // The cases cover ORVA, per-file and single-file UFF text and 58b, both profiles, calibration
  // and unit options, geometry and MATLAB. Those with "--jobs 2" have outputs prepared on worker
  // threads.
  static const std::vector<FormatCase> formats = {
      {"orva", {"--format", "orva"}},
      {"orva_jobs2", {"--format", "orva", "--jobs", "2"}},
      {"uff_per_file", {"--format", "uff"}},
      {"uff_unv_jobs2", {"--format", "uff", "--uff-ext", "unv", "--jobs", "2"}},
      {"uff_single", {"--format", "uff", "--uff-single", "all.asc"}},
      {"uff_single_jobs2", {"--format", "uff", "--uff-single", "all.asc", "--jobs", "2"}},
      {"orva_fixed_a_cal", {"--format", "orva", "--fixed", "A", "--cal-a", "2.5", "--cal-b", "0.1"}},
      {"uff_fixed_a_cal", {"--format", "uff", "--fixed", "A", "--cal-a", "2.5", "--cal-b", "0.1",
                           "--unit-b", "g"}},
      {"uff_binary", {"--format", "uff", "--uff-binary"}},
      {"uff_binary_single", {"--format", "uff", "--uff-binary", "--uff-single", "all.uff"}},
      {"complete", {"--format", "uff", "--uff-profile", "complete"}},
      {"complete_single_jobs2",
       {"--format", "uff", "--uff-profile", "complete", "--uff-single", "all.unv", "--jobs", "2"}},
      {"complete_binary_jobs2",
       {"--format", "uff", "--uff-profile", "complete", "--uff-binary", "--jobs", "2"}},
      {"complete_binary_single",
       {"--format", "uff", "--uff-profile", "complete", "--uff-binary", "--uff-single", "all.uff"}},
      {"complete_fixed_a_cal_units",
       {"--format", "uff", "--uff-profile", "complete", "--fixed", "A", "--cal-a", "2.5",
        "--cal-b", "0.1", "--unit-a", "lbf", "--unit-b", "g"}},
      {"uff_geometry",
       {"--format", "uff", "--nodes", "../geometry/nodes.csv", "--traces",
        "../geometry/traces.csv"}},
      {"complete_binary_single_geometry_jobs2",
       {"--format", "uff", "--uff-profile", "complete", "--uff-binary", "--uff-single", "all.uff",
        "--nodes", "../geometry/nodes.csv", "--traces", "../geometry/traces.csv", "--jobs", "2"}},
      {"complete_geometry",
       {"--format", "uff", "--uff-profile", "complete", "--nodes", "../geometry/nodes.csv"}},
      {"mat", {"--format", "mat", "--mat-file", "all.mat"}},
      {"mat_fixed_a_cal_units_jobs2",
       {"--format", "mat", "--mat-file", "all.mat", "--fixed", "A", "--cal-a", "2.5", "--cal-b",
        "0.1", "--unit-a", "lbf", "--unit-b", "g", "--jobs", "2"}},
      {"complete_binary_fixed_b_cal_units",
       {"--format", "uff", "--uff-profile", "complete", "--uff-binary", "--cal-a", "0.3",
        "--cal-b", "7", "--unit-b", "in/sec"}},
  };
  return formats;
}

class ProofFormats : public ProofTest, public ::testing::WithParamInterface<FormatCase> {};

// First the outputs are written with --verify, which must succeed silently. Then the same options
// with --verify-only must pass over those outputs without adding, removing or renaming a file.
TEST_P(ProofFormats, VerifyAndVerifyOnlyPassOnTheSampleSet) {
  std::vector<std::string> options = GetParam().options;
  options.push_back("--verify");
  const Outcome written = Run(Queue(options));
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.err, "");
  ASSERT_FALSE(Outputs().empty());
  // --verify was pushed last above, so replacing the last element swaps it for --verify-only.
  options.back() = "--verify-only";
  const auto before = Outputs();
  const Outcome checked = Run(Queue(options));
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.err, "");
  // Only paths are compared, so this shows nothing was created or removed, not that the content is
  // untouched.
  EXPECT_EQ(Outputs(), before);  // nothing written
}

// The case's name becomes the test name, so a failure names its format.
INSTANTIATE_TEST_SUITE_P(Formats, ProofFormats, ::testing::ValuesIn(Formats()),
                         [](const auto& testInfo) { return std::string(testInfo.param.what); });

// The lines of a UFF text and back, CR LF kept.
std::vector<std::string> TextLines(const std::string& text) {
  // The text is split at each CR LF. Text after the last CR LF, or a file with LF alone, gives no
  // line, so a round trip through JoinLines drops any such tail and ends every line with CR LF.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// The whole file is read, edited in memory and written back in place, at its own size.
void EditFile(const fs::path& p, const std::function<void(std::string&)>& edit) {
  std::string bytes = ReadFileBytes(p);
  edit(bytes);
  WriteFileBytes(p, bytes);
}

void EditLines(const fs::path& p, const std::function<void(std::vector<std::string>&)>& edit) {
  EditFile(p, [&](std::string& bytes) {
    auto lines = TextLines(bytes);
    edit(lines);
    bytes = JoinLines(lines);
  });
}

// One corruption case. It names the format written, an edit made to the sorted outputs between the
// writing run and the --verify-only run, and a piece of the message that must name the difference.
struct Corruption {
  const char* what;
  std::vector<std::string> options;                  // the format
  std::function<void(const std::vector<fs::path>&)> corrupt;  // given the outputs, sorted
  std::string reason;                                // found in the message
};

// This lets gtest print a case by its name rather than dump the struct's bytes.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.what; }

class ProofCorruptions : public ProofTest, public ::testing::WithParamInterface<Corruption> {};

// Each case writes the outputs cleanly, damages them, and then checks in place. The check must
// exit with 1 and print both the case's reason and the common wording of a mismatch.
TEST_P(ProofCorruptions, EachIsCaughtWithItsReason) {
  const Corruption& c = GetParam();
  const Outcome written = Run(Queue(c.options));
  ASSERT_EQ(written.status, 0) << written.err;
  c.corrupt(Outputs());
  std::vector<std::string> options = c.options;
  options.push_back("--verify-only");
  const Outcome checked = Run(Queue(options));
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.err.find(c.reason), std::string::npos) << checked.err;
  EXPECT_NE(checked.err.find("does not read back"), std::string::npos) << checked.err;
}

// These are the option sets the corruption cases write with. The geometry options come from
// kGeometry through WithGeometry.
const std::vector<std::string> kOrva = {"--format", "orva"};
const std::vector<std::string> kUff = {"--format", "uff"};
const std::vector<std::string> kSingle = {"--format", "uff", "--uff-single", "all.asc"};
const std::vector<std::string> kComplete = {"--format", "uff", "--uff-profile", "complete"};
const std::vector<std::string> kCompleteSingle = {"--format", "uff", "--uff-profile", "complete",
                                                  "--uff-single", "all.asc"};
const std::vector<std::string> kBinary = {"--format", "uff", "--uff-profile", "complete",
                                          "--uff-binary"};

const std::vector<std::string> kGeometry = {"--format", "uff", "--nodes", "../geometry/nodes.csv",
                                            "--traces", "../geometry/traces.csv"};
std::vector<std::string> WithGeometry(std::vector<std::string> options) {
  // kGeometry's first two elements are "--format uff", so skipping them appends only the --nodes
  // and --traces pairs to another format's options.
  options.insert(options.end(), kGeometry.begin() + 2, kGeometry.end());
  return options;
}
// The first output with exactly this file name. The name must be among the files, since the result
// is dereferenced without a check.
const fs::path& Named(const std::vector<fs::path>& files, const std::string& name) {
  return *std::find_if(files.begin(), files.end(),
                       [&](const fs::path& p) { return p.filename().string() == name; });
}
// The geometry file written beside per-file outputs, found by its "geometry." prefix, for example
// "geometry.asc" as the messages show.
const fs::path& GeometryFile(const std::vector<fs::path>& files) {
  return *std::find_if(files.begin(), files.end(), [](const fs::path& p) {
    return p.filename().string().starts_with("geometry.");
  });
}

// The offset of the first value of a file's first dataset 58b: after its 11 text lines.
std::size_t BinaryValuesAt(const std::string& b) {
  std::size_t at = b.find("    58b");
  for (int line = 0; line < 12; ++line) at = b.find("\r\n", at) + 2;
  return at;
}

// The value is stored low byte first, the little-endian order. Values above 16 bits lose their
// high part.
void SetI16(std::string& b, std::size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProofCorruptions,
    ::testing::Values(
        Corruption{"orva_changed_value", kOrva,
                   [](const auto& files) {
                     // One bit of a byte in the data is flipped. The expected message shows the
                     // reader taking that byte as part of point 2's real value.
                     EditFile(files[0], [](std::string& b) { b[652 + 8 * 2 + 1] ^= 0x10; });
                   },
                   "point 2 Re: file "},
        Corruption{"orva_changed_dof", kOrva,
                   [](const auto& files) {
                     // 9993 is stored as a 16-bit value at byte 554. The expected message shows
                     // the reader taking it as channel B's DOF 999Z.
                     EditFile(files[0], [](std::string& b) { SetI16(b, 554, 9993); });
                   },
                   "channel B DOF: file 999Z, measurement "},
        Corruption{"orva_changed_point_count", kOrva,
                   [](const auto& files) {
                     // The point count is lowered to 400. The reader then finds bytes beyond the
                     // announced points and refuses the file.
                     EditFile(files[0], [](std::string& b) { SetI16(b, 20, 400); });
                   },
                   "bytes after its 400 points"},
        Corruption{"orva_missing", kOrva, [](const auto& files) { fs::remove(files[0]); },
                   "-> missing"},
        Corruption{"orva_cut_short", kOrva,
                   [](const auto& files) { fs::resize_file(files[0], 1000); },
                   "ends before its data"},
        Corruption{"uff_changed_value", kUff,
                   [](const auto& files) {
                     // Index 0 is the "-1" line and index 1 the "58" line, so index k+1 is record
                     // k. l[13] is record 12, the first data line, and its first 13-column field
                     // is point 0's real part. Points are counted from 0.
                     EditLines(files[0], [](auto& l) { l[13].replace(0, 13, "  9.87654E+03"); });
                   },
                   "point 0 Re: file 9.87654E+03, measurement "},
        Corruption{"uff_changed_dof", kUff,
                   [](const auto& files) {
                     // Columns 42 to 51 of record 6 hold channel B's point number.
                     EditLines(files[0], [](auto& l) { l[7].replace(41, 10, "       999"); });
                   },
                   "channel B DOF: file 999"},
        Corruption{"uff_changed_point_count", kUff,
                   [](const auto& files) {
                     // Record 7's number of points (columns 11 to 20) becomes 400. 400 complex
                     // points need 400 × 2 = 800 values, and the file holds more.
                     EditLines(files[0], [](auto& l) { l[8].replace(10, 10, "       400"); });
                   },
                   "after the last of the 800 values its number of points 400 announces"},
        Corruption{"uff_missing", kUff, [](const auto& files) { fs::remove(files[0]); },
                   "-> missing"},
        Corruption{"uff_cut_short", kUff,
                   [](const auto& files) { fs::resize_file(files[0], 2000); },
                   "ends inside a dataset"},
        Corruption{"single_changed_value", kSingle,
                   [](const auto& files) {
                     // l[14] is the second data line. Its first field is point 3 Re and its
                     // second, starting at column 14, is point 3 Im. The first line holds points 0
                     // to 2.
                     EditLines(files[0], [](auto& l) { l[14].replace(13, 13, " -1.00000E-30"); });
                   },
                   "dataset 1 (H01X.DAT): point 3 Im: file -1.00000E-30, measurement "},
        Corruption{"single_changed_dof", kSingle,
                   [](const auto& files) {
                     // Columns 67 to 76 of record 6 hold channel A's point, read back together
                     // with the direction as "42X".
                     EditLines(files[0], [](auto& l) { l[7].replace(66, 10, "        42"); });
                   },
                   "dataset 1 (H01X.DAT): record 6 channel A DOF: file 42X, measurement 1X"},
        Corruption{"single_changed_point_count", kSingle,
                   [](const auto& files) {
                     // 402 points call for 804 values, but the dataset holds the 802 written for
                     // 401.
                     EditLines(files[0], [](auto& l) { l[8].replace(10, 10, "       402"); });
                   },
                   "the dataset ends after 802 of its 804 values"},
        Corruption{"single_missing_dataset", kSingle,
                   [](const auto& files) {
                     // The search starts at index 2, past the first dataset's own "58". The lines
                     // from its "-1" up to the "-1" before the second "58" are erased. The file
                     // then opens with the second dataset, a COH where the first queued
                     // measurement is an FRF.
                     EditLines(files[0], [](auto& l) {
                       // The first dataset goes: from its -1 to the -1 before the second's 58.
                       std::size_t second = 1;
                       while (l[++second] != "    58") {}
                       l.erase(l.begin(), l.begin() + static_cast<long>(second - 1));
                     });
                   },
                   "dataset 1 (H01X.DAT): record 6 function type: file COH, measurement FRF"},
        Corruption{"single_cut_short", kSingle,
                   [](const auto& files) { fs::resize_file(files[0], 5000); },
                   "ends inside a dataset"},
        // The complete profile: 151 (10 lines) and 164 (6 lines) come before the dataset 58.
        Corruption{"complete_changed_value", kComplete,
                   [](const auto& files) {
                     // The 10 lines of 151 and the 6 of 164 shift every classic line by 16.
                     // Classic l[13] becomes l[29], l[7] becomes l[23], l[8] becomes l[24], and so
                     // on below.
                     EditLines(files[0], [](auto& l) { l[29].replace(0, 13, "  9.87654E+03"); });
                   },
                   "point 0 Re: file 9.87654E+03, measurement "},
        Corruption{"complete_changed_dof", kComplete,
                   [](const auto& files) {
                     EditLines(files[0], [](auto& l) { l[23].replace(41, 10, "       999"); });
                   },
                   "channel B DOF: file 999"},
        Corruption{"complete_changed_point_count", kComplete,
                   [](const auto& files) {
                     EditLines(files[0], [](auto& l) { l[24].replace(10, 10, "       400"); });
                   },
                   "after the last of the 800 values its number of points 400 announces"},
        Corruption{"complete_changed_unit_label", kComplete,
                   [](const auto& files) {
                     // l[26] is record 9, whose unit label occupies the 20 columns from 48.
                     EditLines(files[0], [](auto& l) { l[26].replace(47, 20, "furlong             "); });
                   },
                   "record 9 (numerator) unit label: file 'furlong', measurement '"},
        Corruption{"complete_changed_abscissa_type", kComplete,
                   [](const auto& files) {
                     // l[25] is record 8. Its first field, the abscissa's specific data type,
                     // becomes 17 where 18 was written.
                     EditLines(files[0], [](auto& l) { l[25].replace(0, 10, "        17"); });
                   },
                   "record 8 (abscissa) specific data type: file 17, measurement 18"},
        Corruption{"complete_missing_151", kComplete,
                   [](const auto& files) {
                     // Erasing the first 10 lines removes dataset 151 whole, from its "-1" to its
                     // closing "-1".
                     EditLines(files[0], [](auto& l) { l.erase(l.begin(), l.begin() + 10); });
                   },
                   "no dataset 151 (header), which the complete profile writes"},
        Corruption{"complete_151_names_another_file", kComplete,
                   [](const auto& files) {
                     // Dataset 151 is "-1", "151", seven records and "-1". l[2] is record 1, the
                     // model file name, in its first 12 columns.
                     EditLines(files[0], [](auto& l) { l[2].replace(0, 12, "OTHER.ASC   "); });
                   },
                   "dataset 151 record 1 (model file name): file 'OTHER.ASC', measurement '"},
        Corruption{"complete_151_short_of_records", kComplete,
                   [](const auto& files) {
                     // Erasing l[8], record 7, leaves 6 records before the closing "-1".
                     EditLines(files[0], [](auto& l) { l.erase(l.begin() + 8); });
                   },
                   "dataset 151 ends after 6 of its 7 records"},
        Corruption{"complete_164_not_si", kComplete,
                   [](const auto& files) {
                     EditLines(files[0], [](auto& l) {
                       // Dataset 164 occupies l[10] to l[15]. l[13] is its second record, whose
                       // first 25 columns hold the length factor, written as 1.
                       l[13].replace(0, 25, "  3.04800000000000000D-01");
                     });
                   },
                   "dataset 164 length factor: file 0.3048, measurement 1"},
        Corruption{"complete_cut_short", kComplete,
                   [](const auto& files) { fs::resize_file(files[0], 3000); },
                   "ends inside a dataset"},
        Corruption{"complete_single_missing_dataset", kCompleteSingle,
                   [](const auto& files) {
                     // Datasets 151 and 164 stay. Only the first dataset 58 goes, from the "-1"
                     // before its "58" to the "-1" before the next one, so the first comparison
                     // meets a COH.
                     EditLines(files[0], [](auto& l) {
                       std::size_t first = 0;
                       while (l[++first] != "    58") {}
                       std::size_t second = first;
                       while (l[++second] != "    58") {}
                       l.erase(l.begin() + static_cast<long>(first - 1),
                               l.begin() + static_cast<long>(second - 1));
                     });
                   },
                   "dataset 1 (H01X.DAT): record 6 function type: file COH, measurement FRF"},
        Corruption{"geometry_changed_coordinate", kGeometry,
                   [](const auto& files) {
                     // After the "  2411" line come two record lines per node. at+1 and at+2 are
                     // node 1's, so at+4 is node 2's coordinate line.
                     EditLines(GeometryFile(files), [](auto& l) {
                       // The second node's coordinates, x: "   1.0000000000000000E-01" or so.
                       std::size_t at = 0;
                       while (l[++at] != "  2411") {}
                       char& digit = l[at + 4][6];
                       // A '7' becomes an '8' and anything else becomes a '7', so the digit always
                       // changes.
                       digit = digit == '7' ? '8' : '7';
                     });
                   },
                   "geometry.asc: node 2 x: file "},
        Corruption{"geometry_missing", kGeometry,
                   [](const auto& files) { fs::remove(GeometryFile(files)); },
                   "geometry.asc: missing"},
        Corruption{"geometry_single_missing_trace", WithGeometry(kCompleteSingle),
                   [](const auto& files) {
                     // The last "    82" header is located. Everything from the "-1" before it
                     // through the "-1" that ends it is erased, so the file keeps 2 of the 3 trace
                     // lines.
                     EditLines(files[0], [](auto& l) {
                       std::size_t last = 0;
                       for (std::size_t i = 0; i < l.size(); ++i)
                         if (l[i] == "    82") last = i;
                       std::size_t end = last + 1;
                       while (l[end] != "    -1") ++end;
                       l.erase(l.begin() + static_cast<long>(last - 1),
                               l.begin() + static_cast<long>(end + 1));
                     });
                   },
                   "holds 2 trace lines (datasets 82), the trace table 3"},
        Corruption{"geometry_single_changed_trace_node", WithGeometry(kSingle),
                   [](const auto& files) {
                     EditLines(files[0], [](auto& l) {
                       std::size_t at = 0;
                       while (l[++at] != "    82") {}
                       // The character in column 10 of the third line after the "82" header
                       // becomes '9', or '8' if it was a '9', so it always differs.
                       l[at + 3].replace(9, 1, l[at + 3][9] == '9' ? "8" : "9");
                     });
                   },
                   "trace line 1 node 1: file "},
        // The lowest bit of a little-endian float: one unit in its last place.
        Corruption{"binary_value_one_ulp_off", kBinary,
                   [](const auto& files) {
                     // The ulp change must still be reported, so 58b values are compared as the
                     // very floats.
                     EditFile(files[0], [](std::string& b) { b[BinaryValuesAt(b)] ^= 0x01; });
                   },
                   "point 0 Re: file "},
        Corruption{"uff_abscissa_increment_rounded_otherwise", kUff,
                   [](const auto& files) {
                     // Columns 44 to 56 of record 7 hold the abscissa increment. A value this
                     // close still differs from the exact decimal the writer produces.
                     EditLines(files[0], [](auto& l) { l[8].replace(43, 13, "  1.25001E+00"); });
                   },
                   "record 7 abscissa increment: file "},
        Corruption{"uff_id_line_1_edited", kUff,
                   [](const auto& files) {
                     EditLines(files[0], [](auto& l) { l[2].replace(0, 6, "KT2711"); });
                   },
                   "dataset 58: ID line 1: file 'KT2711  FRF H(B/A)"},
        Corruption{"uff_id_line_4_edited", kUff,
                   [](const auto& files) {
                     EditLines(files[0], [](auto& l) { l[5].replace(0, 6, "PYUFF "); });
                   },
                   "ID line 4: file 'PYUFF  DISK TRANSLATOR', measurement 'KT2710 DISK TRANSLATOR'"},
        Corruption{"single_datasets_swapped", kSingle,
                   [](const auto& files) {
                     // starts holds the "-1" line before each of the first three "58" lines. The
                     // rotate moves dataset 2 in front of dataset 1, and the rest stays where it
                     // was. The file needs at least three datasets.
                     EditLines(files[0], [](auto& l) {
                       // The first two datasets change places: each from its -1 to its -1.
                       std::vector<std::size_t> starts;
                       for (std::size_t i = 1; i < l.size() && starts.size() < 3; ++i)
                         if (l[i] == "    58") starts.push_back(i - 1);
                       std::rotate(l.begin() + static_cast<long>(starts[0]),
                                   l.begin() + static_cast<long>(starts[1]),
                                   l.begin() + static_cast<long>(starts[2]));
                     });
                   },
                   "dataset 1 (H01X.DAT): record 6 function type: file COH, measurement FRF"},
        Corruption{"complete_151_program_name_edited", kComplete,
                   [](const auto& files) {
                     // l[4] is 151 record 3. The program name is compared character for character,
                     // so one changed letter fails.
                     EditLines(files[0], [](auto& l) { l[4].replace(0, 22, "KT2710 Disk Translater"); });
                   },
                   "dataset 151 record 3 (program): file 'KT2710 Disk Translater', measurement "
                   "'KT2710 Disk Translator'"},
        Corruption{"complete_151_description_edited", kComplete,
                   [](const auto& files) {
                     // l[3] is 151 record 2, the description.
                     EditLines(files[0], [](auto& l) { l[3].replace(0, 6, "KT2711"); });
                   },
                   "dataset 151 record 2 (description): file 'KT2711"},
        Corruption{"complete_151_date_not_a_date", kComplete,
                   [](const auto& files) {
                     // l[6] is record 5. A word where DD-Mon-YY HH:MM:SS belongs is refused for
                     // its form before any value is compared.
                     EditLines(files[0], [](auto& l) { l[6].replace(0, 9, "yesterday"); });
                   },
                   "record 5 of dataset 151: not a moment written as DD-Mon-YY HH:MM:SS"},
        Corruption{"geometry_node_colour_edited", kGeometry,
                   [](const auto& files) {
                     EditLines(GeometryFile(files), [](auto& l) {
                       std::size_t at = 0;
                       while (l[++at] != "  2411") {}
                       // at+1 is node 1's first record. Its columns 31 to 40 become 7, the last of
                       // the three numbers the message quotes, whose first two are the coordinate
                       // systems.
                       l[at + 1].replace(30, 10, "         7");
                     });
                   },
                   "geometry.asc: node 1 coordinate systems and colour: file 0, 0, 7, written "
                   "0, 0, 1"},
        Corruption{"binary_changed_dof", kBinary,
                   [](const auto& files) {
                     // Six line ends on from the 58b line, at+66 is column 67 of record 6, channel
                     // A's point, as in the text case.
                     EditFile(files[0], [](std::string& b) {
                       // record 6: the fifth line after the 58b line
                       std::size_t at = b.find("    58b");
                       for (int line = 0; line < 6; ++line) at = b.find("\r\n", at) + 2;
                       b.replace(at + 66, 10, "        42");
                     });
                   },
                   "channel A DOF: file 42"},
        Corruption{"binary_changed_point_count", kBinary,
                   [](const auto& files) {
                     EditFile(files[0], [](std::string& b) {
                       std::size_t at = b.find("    58b");
                       for (int line = 0; line < 7; ++line) at = b.find("\r\n", at) + 2;
                       // Seven line ends on is record 7. Its columns 11 to 20, the number of
                       // points, are set to 400.
                       b.replace(at + 10, 10, "       400");
                     });
                   },
                   "bytes, its record 7 asks for "},
        Corruption{"binary_missing", kBinary, [](const auto& files) { fs::remove(files[0]); },
                   "-> missing"},
        Corruption{"binary_cut_short", kBinary,
                   [](const auto& files) {
                     // The file keeps only 100 bytes past the start of the values, so it ends
                     // inside them.
                     fs::resize_file(files[0], BinaryValuesAt(ReadFileBytes(files[0])) + 100);
                   },
                   "ends inside a dataset, in its binary values"},
        // What is not a value is compared as written: blank columns, CR LF, reserved zeros,
        // nothing after the last dataset, dataset 151's moments and version in their form.
        Corruption{"uff_seventh_token_in_columns_79_80", kUff,
                   [](const auto& files) {
                     // Six 13-column fields fill 6 × 13 = 78 columns. Anything in column 79 or 80
                     // is refused, even a valid number.
                     EditLines(files[0], [](auto& l) { l[13].replace(78, 2, "12"); });
                   },
                   "line 14, column 79: '1' where a data line leaves the column blank"},
        Corruption{"uff_number_after_record_7", kUff,
                   [](const auto& files) {
                     // Columns 70 to 80 of record 7 receive "  1.000E+00", whose first non-blank,
                     // the '1', lies in column 72.
                     EditLines(files[0], [](auto& l) { l[8].replace(69, 11, "  1.000E+00"); });
                   },
                   "line 9, column 72: '1' where record 7 leaves the column blank"},
        Corruption{"uff_record_6_separator", kUff,
                   [](const auto& files) {
                     // Column 31 of record 6 is written blank.
                     EditLines(files[0], [](auto& l) { l[7][30] = 'X'; });
                   },
                   "line 8, column 31: 'X' where record 6 leaves the column blank"},
        Corruption{"uff_record_9_separator", kUff,
                   [](const auto& files) {
                     // l[10] is record 9, and its column 47 is written blank.
                     EditLines(files[0], [](auto& l) { l[10][46] = 'Z'; });
                   },
                   "line 11, column 47: 'Z' where record 9 leaves the column blank"},
        Corruption{"uff_record_11_after_its_labels", kUff,
                   [](const auto& files) {
                     // l[12] is record 11, and its column 76 is written blank.
                     EditLines(files[0], [](auto& l) { l[12][75] = '0'; });
                   },
                   "line 13, column 76: '0' where record 11 leaves the column blank"},
        Corruption{"complete_164_text_after_its_first_record", kComplete,
                   [](const auto& files) {
                     // In the complete profile, l[12] is 164's first record. "    7" puts a '7' in
                     // column 45.
                     EditLines(files[0], [](auto& l) { l[12].replace(40, 5, "    7"); });
                   },
                   "line 13, column 45: '7' where a record of dataset 164 leaves the column blank"},
        // Every record is written 80 columns wide: a line that lost its trailing blanks is not
        // what the program wrote.
        Corruption{"uff_lines_without_their_trailing_blanks", kUff,
                   [](const auto& files) {
                     EditLines(files[0], [](auto& l) {
                       for (auto& line : l) line.erase(line.find_last_not_of(' ') + 1);
                     });
                   },
                   "line 3, column 65: an ID line ends at column 64, 80 columns are written"},
        Corruption{"uff_lf_line_ends", kUff,
                   [](const auto& files) {
                     // Every CR is removed. The first line, "    -1", is 6 characters long, so its
                     // LF stands in column 7.
                     EditFile(files[0], [](std::string& b) {
                       std::string lf;
                       for (char ch : b)
                         if (ch != '\r') lf += ch;
                       b = lf;
                     });
                   },
                   "line 1, column 7: LF alone ends the line (opening -1), where the program "
                   "writes CR LF"},
        Corruption{"uff_one_lf_line_end", kUff,
                   [](const auto& files) {
                     // Only the CR of the first line end at or after byte 100 goes. The message
                     // places it among the ID lines.
                     EditFile(files[0], [](std::string& b) { b.erase(b.find("\r\n", 100), 1); });
                   },
                   "LF alone ends the line (ID lines), where the program writes CR LF"},
        Corruption{"geometry_lf_line_ends", kGeometry,
                   [](const auto& files) {
                     EditFile(GeometryFile(files), [](std::string& b) {
                       // The first line end at or after byte 20 loses its CR. It ends an 80-column
                       // record line, so the LF stands in column 81.
                       b.erase(b.find("\r\n", 20), 1);
                     });
                   },
                   "geometry.asc: dataset 1 (2411, line 2), line 3, column 81: LF alone ends "
                   "the line (records of dataset 2411)"},
        Corruption{"uff_text_after_the_last_dataset", kUff,
                   [](const auto& files) { EditFile(files[0], [](std::string& b) { b += "\r\n"; }); },
                   "text after the last dataset, where the file ends"},
        Corruption{"single_text_after_the_last_dataset", kSingle,
                   [](const auto& files) { EditFile(files[0], [](std::string& b) { b += "x"; }); },
                   "text after the last dataset, where the file ends"},
        Corruption{"orva_reserved_byte_set", kOrva,
                   [](const auto& files) {
                     // Byte 640 is set to 1. The message names it as offset 86 of channel B's
                     // record, which is written as 0.
                     EditFile(files[0], [](std::string& b) { b[640] = 1; });
                   },
                   "byte 640 (channel B record, offset 86) is reserved and written as 0"},
        Corruption{"orva_preamble_reserved_byte_set", kOrva,
                   [](const auto& files) {
                     // A set high bit is refused just as any other non-zero value in a reserved
                     // byte.
                     EditFile(files[0], [](std::string& b) { b[9] = '\x80'; });
                   },
                   "byte 9 (preamble, offset 9) is reserved and written as 0"},
        Corruption{"orva_title_padding_not_blank", kOrva,
                   [](const auto& files) {
                     // The sum points 16 + 26 = 42 bytes in, and the message calls that position
                     // the title's byte 127. The title is padded with blanks, so a NUL there is
                     // refused.
                     EditFile(files[0], [](std::string& b) { b[16 + 26 + 127] = '\0'; });
                   },
                   "title byte 127 is not the blank written there"},
        Corruption{"complete_151_impossible_date", kComplete,
                   [](const auto& files) {
                     // A day of 99 is refused as a date, before the time 99:99:99 is looked at.
                     EditLines(files[0], [](auto& l) { l[6].replace(0, 18, "99-Dec-26 99:99:99"); });
                   },
                   "record 5 of dataset 151: no such date"},
        Corruption{"complete_151_31_february", kComplete,
                   [](const auto& files) {
                     // l[5] is record 4. The 31st of February is refused even though each field is
                     // in range on its own.
                     EditLines(files[0], [](auto& l) { l[5].replace(0, 9, "31-Feb-26"); });
                   },
                   "record 4 of dataset 151: no such date"},
        Corruption{"complete_151_impossible_time", kComplete,
                   [](const auto& files) {
                     // Columns 11 to 18 of record 7 hold the time. 24:00:00 is refused, so hours
                     // run from 0 to 23.
                     EditLines(files[0], [](auto& l) { l[8].replace(10, 8, "24:00:00"); });
                   },
                   "record 7 of dataset 151: no such time of day"},
        Corruption{"complete_151_time_of_nine_characters", kComplete,
                   [](const auto& files) {
                     // Nine characters put a '9' in column 19, past the eight the time occupies,
                     // which is read as a column that should be blank.
                     EditLines(files[0], [](auto& l) { l[8].replace(10, 9, "21:57:479"); });
                   },
                   "line 9, column 19: '9' where record 7 of dataset 151 leaves the column blank"},
        Corruption{"complete_151_version_not_written_so", kComplete,
                   [](const auto& files) {
                     EditLines(files[0], [](auto& l) {
                       // The last blank-separated word of record 6, l[7], which holds the version,
                       // is found and replaced by "9,Z". That cannot be read as a version.
                       const auto blank = l[7].find_last_not_of(' ');
                       const auto start = l[7].rfind(' ', blank) + 1;
                       l[7].replace(start, blank + 1 - start, "9,Z");
                     });
                   },
                   "is not a program and its version"},
        Corruption{"complete_151_version_numbers_differ", kComplete,
                   [](const auto& files) {
                     // Columns 21 to 30 of record 4 hold a version number, which must agree with
                     // the one record 6 carries.
                     EditLines(files[0], [](auto& l) { l[5].replace(20, 10, "        77"); });
                   },
                   "dataset 151 record 4 (version): file '77'"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

// The first field of the first data line that is not 0 (the sample's values depend on the
// compiler's arithmetic, so the cases below take theirs from the file): its column and the
// point and part it holds.
struct DataField {
  // The 0-based column where the field starts in the data line.
  std::size_t column = 0;
  std::string what;  // "point 1 Re"
  std::string text;  // as written, " -3.63807E-05"
};
// The six 13-column fields of l[13] are scanned. k / 2 gives the point and an odd k the imaginary
// part: k = 3 is "point 1 Im" at column 39. An all-zero line gives an empty what, which callers
// assert against.
DataField FirstNonZero(const std::vector<std::string>& l) {
  for (std::size_t k = 0; k < 6; ++k) {
    const std::string f = l[13].substr(13 * k, 13);
    if (f != "  0.00000E+00")
      return {13 * k, "point " + std::to_string(k / 2) + (k % 2 ? " Im" : " Re"), f};
  }
  return {};
}
// Only leading blanks are removed, as the messages quote values without them.
std::string Trim(const std::string& s) { return s.substr(s.find_first_not_of(' ')); }

// The same value in another spelling: a seventh digit 0, or the exponent one lower.
std::string WithMoreDigits(const std::string& f) {
  // For " -3.63807E-05" this keeps the sign, takes "3.63807" from columns 3 to 9, appends "0" and
  // keeps "E-05", giving "-3.638070E-05". That is still 13 characters, with the same value.
  return (f[1] == '-' ? "-" : " ") + f.substr(2, 7) + "0" + f.substr(9);
}
// For " -3.63807E-05" the exponent -5 becomes -6. The digits are re-spelled with two before the
// point as "36.38070", and the result "-36.38070E-06" keeps 13 characters and the value.
std::string WithLowerExponent(const std::string& f) {
  const int exponent = std::stoi(f.substr(10)) - 1;
  const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  return (f[1] == '-' ? "-" : " ") + f.substr(2, 1) + f.substr(4, 1) + "." + f.substr(5, 4) + "0" +
         "E" + (exponent < 0 ? "-" : "+") + (digits.size() < 2 ? "0" : "") + digits;
}

// Text values hold exactly what the writer rounds them to: fewer digits, a last digit one off,
// a word where a number belongs are found however close they come.
TEST_F(ProofTest, ValuesCloseToTheWrittenOnesAreFound) {
  // The first sample's per-file output is 001X001X.asc. Its bytes are kept in written so that each
  // case starts from them.
  ASSERT_EQ(Run(Queue(kUff)).status, 0);
  const fs::path file = out_ / "001X001X.asc";
  const std::string written = ReadFileBytes(file);
  const DataField f = FirstNonZero(TextLines(written));
  ASSERT_FALSE(f.what.empty());
  std::string oneOff = f.text;
  // Index 8 is the last mantissa digit. A '9' becomes '8' so there is no carry, and any other
  // digit is raised by one: "...63807" becomes "...63808".
  oneOff[8] = oneOff[8] == '9' ? '8' : static_cast<char>(oneOff[8] + 1);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> edit;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a line of six values as 0.0",
       [](auto& l) {
         // All six fields are spelled "0.0". The first field that was not 0 is the one reported,
         // with "file 0".
         for (std::size_t k = 0; k < 6; ++k) l[13].replace(13 * k, 13, "          0.0");
       },
       "-> dataset 58: " + f.what + ": file 0, measurement " + Trim(f.text)},
      {"a small value as 0 of another exponent",
       [&](auto& l) { l[13].replace(f.column, 13, "  0.00000E+01"); },
       f.what + ": file 0, measurement " + Trim(f.text)},
      {"a value one unit of the last place off", [&](auto& l) { l[13].replace(f.column, 13, oneOff); },
       f.what + ": file " + Trim(oneOff) + ", measurement " + Trim(f.text)},
      {"Inf in place of a value", [&](auto& l) { l[13].replace(f.column, 13, "          Inf"); },
       f.what + ": file Inf, measurement " + Trim(f.text)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is restored before each edit, so the cases do not pile up.
    WriteFileBytes(file, written);
    EditLines(file, c.edit);
    std::vector<std::string> options = kUff;
    options.push_back("--verify-only");
    const Outcome checked = Run(Queue(options));
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find(c.reason), std::string::npos) << checked.err;
  }
}

// Verification reads values, never compares bytes: a file that holds the same values in
// another spelling, or was written at another time or by an earlier version (D exponents in
// 2411), still verifies.
TEST_F(ProofTest, FilesThatHoldTheSameValuesVerify) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::function<void(const std::vector<fs::path>&)> edit;
  };
  const std::vector<Case> cases = {
      {"151 written at another time by another version", kComplete,
       [](const auto& files) {
         // Dataset 151's moments and version are rewritten: a 1999 date and time, version numbers
         // 0, 9 and 0, a program line with "0.9", and an earlier moment in record 7. It must still
         // verify.
         EditLines(files[0], [](auto& l) {
           // 20 columns of moment, then three 10-column fields, make up the first 50 columns of
           // record 4.
           l[5].replace(0, 50, "01-Jan-99 12:00:00  " + std::string(9, ' ') + "0" +
                                   std::string(9, ' ') + "9" + std::string(9, ' ') + "0");
           l[6].replace(0, 18, "01-Jan-99 12:00:00");
           // The program line plus 54 blanks keeps record 6 exactly 80 columns wide.
           l[7] = "KT2710 Disk Translator 0.9" + std::string(54, ' ');
           l[8].replace(0, 18, "31-Dec-98 23:59:59");
         });
       }},
      {"2411 with D exponents, as written before", kGeometry,
       [](const auto& files) {
         EditLines(GeometryFile(files), [](auto& l) {
           // Every "E+" and "E-" in the geometry file becomes "D+" or "D-". The search starts
           // again from the beginning until none is left.
           for (auto& line : l)
             for (std::size_t at; (at = line.find("E+")) != std::string::npos ||
                                  (at = line.find("E-")) != std::string::npos;)
               line[at] = 'D';
         });
       }},
      {"a value with more digits", kUff,
       [](const auto& files) {
         EditLines(Named(files, "001X001X.asc"), [](auto& l) {
           const DataField f = FirstNonZero(l);
           l[13].replace(f.column, 13, WithMoreDigits(f.text));
         });
       }},
      {"a value with another exponent", kUff,
       [](const auto& files) {
         EditLines(Named(files, "001X001X.asc"), [](auto& l) {
           const DataField f = FirstNonZero(l);
           l[13].replace(f.column, 13, WithLowerExponent(f.text));
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh destination, because the cases write different formats.
    fs::remove_all(out_);
    fs::create_directories(out_);
    ASSERT_EQ(Run(Queue(c.options)).status, 0);
    c.edit(Outputs());
    std::vector<std::string> options = c.options;
    options.push_back("--verify-only");
    const Outcome checked = Run(Queue(options));
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
  }
}

// The complete profile refuses, like the classic one, what its scale cannot take: a run with
// both factors 1e200 translates the files whose scale stays in range and names the others.
TEST_F(ProofTest, TheCompleteProfileRefusesFactorsItsScaleCannotTake) {
  // The factors are set so high that their scale to SI units is 0 or not finite.
  const Outcome run = Run(Queue({"--format", "uff", "--uff-profile", "complete", "--cal-a",
                                 "1e200", "--cal-b", "1e200", "--verify"}));
  EXPECT_EQ(run.status, 1);
  // The first message names only channel A's factor and the second names both.
  for (const char* refused : {"APS01Z.DAT: the calibration factors (A 1e+200) give",
                              "CPS01Z.DAT: the calibration factors (A 1e+200, B 1e+200) give"})
    EXPECT_NE(run.err.find(std::string(refused) + " a scale to SI units that is 0 or not finite"),
              std::string::npos)
        << run.err;
  // Exactly the two refused sources are left without an output. Every other source is translated.
  EXPECT_EQ(Outputs().size(), names_.size() - 2);
}

TEST_F(ProofTest, AnOutputOfAnotherProfileOrFormatThanAskedFails) {
  struct Case {
    const char* what;
    std::vector<std::string> written, asked;
    std::string reason;
  };
  // The classic profile in 58b, for the case where the text dataset was asked.
  const std::vector<std::string> kClassicBinary = {"--format", "uff", "--uff-binary"};
  const std::vector<Case> cases = {
      {"complete, classic asked", kComplete, kUff,
       "a complete-profile file (datasets 151, 164) where the classic profile was asked"},
      {"classic, complete asked", kUff, kComplete,
       "no dataset 151 (header), which the complete profile writes"},
      {"text, 58b asked", kComplete, kBinary, "a text dataset 58 where 58b was asked"},
      {"58b, text asked", kClassicBinary, kUff, "a dataset 58b where text was asked"},
  };
  // Each case writes with one set of options and checks with another, so the refusal comes from
  // the format the reader finds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out_);
    fs::create_directories(out_);
    ASSERT_EQ(Run(Queue(c.written)).status, 0);
    std::vector<std::string> asked = c.asked;
    asked.push_back("--verify-only");
    const Outcome checked = Run(Queue(asked));
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find(c.reason), std::string::npos) << checked.err;
  }
}

TEST_F(ProofTest, ADofTableQueuesItsRowsAndABadRowQueuesNothing) {
  // After a header row, the table gives lower-case labels and a label padded with blanks. Both are
  // taken.
  WriteFileBytes(root_ / "t.csv", "file,channel A DOF,channel B DOF\r\n"
                                  "h01x.dat,1x,9Z\r\nh02y.dat, 2Y ,9Z\r\n");
  const Outcome ok = Run({"--source", src_.string(), "-q", "--dof-table", (root_ / "t.csv").string()});
  EXPECT_EQ(ok.status, 0) << ok.err;
  std::vector<std::string> names;
  for (const auto& p : Outputs()) names.push_back(p.filename().string());
  // Output names come from the two DOFs, with the point written in three digits: 1X and 9Z give
  // 001X009Z.FRF.
  EXPECT_EQ(names, (std::vector<std::string>{"001X009Z.FRF", "002Y009Z.FRF"}));

  fs::remove_all(out_);
  fs::create_directories(out_);
  // A table without a header. Row 2's channel A label "1Q" is no DOF label, so the whole table is
  // refused and nothing is written, not even row 1.
  WriteFileBytes(root_ / "bad.csv", "h01x.dat,1X,9Z\r\nh02y.dat,1Q,9Z\r\n");
  const Outcome bad = Run({"--source", src_.string(), "-q", "--dof-table", (root_ / "bad.csv").string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("row 2, channel A: 1Q is not a DOF label"), std::string::npos) << bad.err;
  EXPECT_TRUE(Outputs().empty());
}

TEST_F(ProofTest, VerifyOnlyIntoAFileSaysItIsNoFolder) {
  const fs::path file = root_ / "afile";
  WriteFileBytes(file, "not a folder");
  const Outcome o = Run(Queue({"--dest", file.string(), "--verify-only"}));
  EXPECT_EQ(o.status, 1);
  // The whole stderr text is fixed, including the program's prefix and the final newline.
  EXPECT_EQ(o.err, "kt2710-translate: the destination " + file.string() +
                       " is a file, not a folder: it holds no outputs to verify\n");
}

TEST_F(ProofTest, ListingAFolderOfOutputsAndSources) {
  // One single UFF file is written, holding every sample as a dataset.
  ASSERT_EQ(Run(Queue({"--format", "uff", "--uff-single", "all.asc"})).status, 0);
  const Outcome csv = Run({"--list", "--csv", out_.string()});
  EXPECT_EQ(csv.status, 0) << csv.err;
  // The header, then one line per dataset of the single file.
  const auto lines = TextLines(csv.rawOut);
  // rawOut is used because the CSV lines end in CR LF on every platform.
  ASSERT_EQ(lines.size(), 1 + names_.size());
  EXPECT_EQ(lines[0], "file,format,dataset,datasets,kind,data_length,points,x_start,x_end,x_unit,"
                      "dof_a,dof_b,header_text1,header_text2,size,problem");
  // rfind(prefix, 0) == 0 tests for a prefix. The first dataset is an FRF with data length 400 and
  // 401 points from 0 to 500 Hz, at DOFs 1X and 1X.
  EXPECT_EQ(lines[1].rfind("all.asc,UFF,1," + std::to_string(names_.size()) + ",FRF,400,401,0,500,Hz,1X,1X,", 0), 0u)
      << lines[1];

  const Outcome text = Run({"--list", src_.string()});
  EXPECT_EQ(text.status, 0) << text.err;
  // The text listing of the sources ends with counts per kind and the number of problems.
  EXPECT_NE(text.out.find("\nFRF: 12\nCOH: 12\nproblems: 0\n"), std::string::npos) << text.out;

  // A folder that does not exist gives status 1.
  const Outcome missing = Run({"--list", (root_ / "nowhere").string()});
  EXPECT_EQ(missing.status, 1);

  // One file in place of a folder: that file alone.
  const Outcome one = Run({"--list", (src_ / names_[0]).string()});
  EXPECT_EQ(one.status, 0) << one.err;
  // Given a file, the listing starts with its path in generic form and counts that one file.
  EXPECT_EQ(one.out.rfind((src_ / names_[0]).generic_string() + "  FRF  DataLength 400", 0), 0u)
      << one.out;
  EXPECT_NE(one.out.find("\nFRF: 1\n"), std::string::npos) << one.out;

#ifndef _WIN32
  // Two links that loop: each folder listed once, each link named, and the run ends.
  fs::create_directory_symlink(".", src_ / "x");
  fs::create_directory_symlink(".", src_ / "y");
  const Outcome loop = Run({"--list", "--recursive", src_.string()});
  EXPECT_EQ(loop.status, 0) << loop.err;
  // The recursive listing finds the same files as the plain one and reports each link on stderr.
  EXPECT_EQ(loop.out, text.out);
  EXPECT_EQ(loop.err, "kt2710-translate: " + AddBackslash(src_.string()) +
                          "x: a link to a folder already listed, not followed\n"
                          "kt2710-translate: " + AddBackslash(src_.string()) +
                          "y: a link to a folder already listed, not followed\n");
#endif
}

}  // namespace
}  // namespace kt

namespace kt {
namespace {

// A MATLAB output: one file, all.mat, for the whole run.
const std::vector<std::string> kMat = {"--format", "mat", "--mat-file", "all.mat"};

// Where a variable's name lies in the MATLAB file: its name element's first byte.
std::size_t MatNameAt(const std::string& b, const std::string& name) {
  // A variable's name is a miINT8 data element, type 1, little-endian. A name of up to 4 bytes
  // uses the small form in 8 bytes, for example "frf" as 1,0,3,0,'f','r','f',0. A longer name gets
  // an 8-byte tag and then its bytes. The offset comes from std::string::find, so it is npos if
  // the name is absent.
  std::string element;
  if (name.size() <= 4) {
    element = {1, 0, static_cast<char>(name.size()), 0};  // miINT8, then the size
    element += name;
    element.resize(8, '\0');
  } else {
    element = {1, 0, 0, 0, static_cast<char>(name.size()), 0, 0, 0};
    element += name;
  }
  return b.find(element);
}

INSTANTIATE_TEST_SUITE_P(
    Mat, ProofCorruptions,
    ::testing::Values(
        Corruption{"mat_changed_frf_value", kMat,
                   [](const auto& files) {
                     // This skips the 8-byte "frf" name element, the real part's 8-byte tag and
                     // nine 8-byte doubles, then flips a bit in byte 3 of the tenth double. The
                     // message reports it as element (10, 1, 1).
                     EditFile(Named(files, "all.mat"), [](std::string& b) {
                       // The tenth real value, after the name and the real part's tag.
                       b[MatNameAt(b, "frf") + 8 + 8 + 8 * 9 + 3] ^= 0x10;
                     });
                   },
                   "variable 'frf', (10, 1, 1) real part: file "},
        Corruption{"mat_changed_direction", kMat,
                   [](const auto& files) {
                     EditFile(Named(files, "all.mat"), [](std::string& b) {
                       // "reference_dir" has 13 bytes. Its element is an 8-byte tag plus the name
                       // padded to 16, and the next 8 are the values' tag, so the offset is the
                       // first value's first byte.
                       b[MatNameAt(b, "reference_dir") + 8 + 16 + 8] ^= 0x04;
                     });
                   },
                   "variable 'reference_dir', (1)"},
        Corruption{"mat_changed_class", kMat,
                   [](const auto& files) {
                     // The name element is preceded by the 16-byte dimensions element and the
                     // flags' 8-byte tag, so the offset is the first byte of f's array flags,
                     // which the reader takes as the class.
                     EditFile(Named(files, "all.mat"), [](std::string& b) {
                       // f's array flags: before its dimensions (16 bytes) and the flags' tag.
                       b[MatNameAt(b, "f") - 16 - 8] = 7;
                     });
                   },
                   "variable 'f' (3rd), array flags: class 7"},
        Corruption{"mat_truncated", kMat,
                   [](const auto& files) {
                     // Dropping 100 bytes cuts into the last variable, the 16th.
                     EditFile(Named(files, "all.mat"),
                              [](std::string& b) { b.resize(b.size() - 100); });
                   },
                   "variable 'measurements' (16th)"},
        Corruption{"mat_byte_order", kMat,
                   [](const auto& files) {
                     // Byte 126 starts the header's two-character endian indicator. A
                     // little-endian writer puts "IM" there, so an 'M' makes the file no longer
                     // read as little-endian.
                     EditFile(Named(files, "all.mat"), [](std::string& b) { b[126] = 'M'; });
                   },
                   "not a little-endian MAT-file"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

// What the FRF matrix leaves out or holds once of two: named by --check, warned by the run,
// whose file still holds every measurement and verifies.
TEST_F(ProofTest, MatlabFileNamesOtherAxesAndRepeatedPairs) {
  // An extra source whose axis differs from the sample set's: 101 points, ending at 200 instead of
  // 500.
  SampleFile other;
  other.typeCode = 131;
  other.dataLength = 100;
  other.abscissaEnd = 200;
  other.re.assign(101, 0.5f);
  other.im.assign(101, -0.25f);
  const std::string bytes = MakeAnalyserFile(other);
  WriteFileBytes(src_ / "other.dat", bytes);
  // h01x and h01y both give response 1Z over reference 1X. other.dat uses the other axis. The
  // table has no header and uses LF line ends.
  WriteFileBytes(root_ / "t.csv", "h01x.dat,1X,1Z\nh01y.dat,1X,1Z\nother.dat,2X,1Z\n");
  const std::vector<std::string> args = {"--dof-table", (root_ / "t.csv").string(), "--source",
                                         src_.string(), "-q", "--format", "mat", "--mat-file",
                                         "m.mat"};
  auto with = [&](const std::string& option) {
    std::vector<std::string> a = args;
    a.push_back(option);
    return a;
  };
  const char* otherAxis = "not in the FRF matrix: other frequency axis: other.dat";
  const char* repeated = "FRF for response 1Z over reference 1X more than once: h01x.dat, h01y.dat";
  const Outcome checked = Run(with("--check"));
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.err.find(otherAxis), std::string::npos) << checked.err;
  EXPECT_NE(checked.err.find(repeated), std::string::npos) << checked.err;
  // The one file holds both: no per-file output is "written by" two entries.
  EXPECT_EQ(checked.err.find("only the last one stays"), std::string::npos) << checked.err;
  // --check names both problems and exits with 1 without writing anything.
  EXPECT_TRUE(Outputs().empty());

  // The real run warns the same way. Its file still reads back, so no mismatch is reported.
  const Outcome run = Run(with("--verify"));
  EXPECT_NE(run.err.find(otherAxis), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(repeated), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("does not read back"), std::string::npos) << run.err;
  ASSERT_EQ(Outputs().size(), 1u);
  const Outcome listed = Run({"--list", out_.string()});
  // The matrix holds the one pair once: 401 points, one response, one reference. The measurements
  // struct keeps all three queued entries.
  EXPECT_NE(listed.out.find("frf double 401x1x1 complex"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("measurements struct 1x3"), std::string::npos) << listed.out;
}

// The MATLAB file's name is judged as the single UFF file's: never a file the run reads.
TEST_F(ProofTest, MatlabFileNeverNamesATableTheRunReads) {
  // The DOF table lies in the destination under the very name given to --mat-file.
  WriteFileBytes(out_ / "t.csv", "h01x.dat,1X,1Z\n");
  const std::vector<std::string> args = {"--dof-table", (out_ / "t.csv").string(), "--source",
                                         src_.string(), "--dest", out_.string(), "-q",
                                         "--format", "mat", "--mat-file", "t.csv"};
  for (const char* mode : {"--check", "--verify"}) {
    std::vector<std::string> a = args;
    a.push_back(mode);
    const Outcome outcome = Run(a);
    EXPECT_NE(outcome.status, 0) << mode;
    EXPECT_NE(outcome.err.find("the MATLAB file's name 't.csv'"), std::string::npos)
        << mode << ": " << outcome.err;
    // In both modes the table is left byte for byte as it was.
    EXPECT_EQ(ReadFileBytes(out_ / "t.csv"), "h01x.dat,1X,1Z\n") << mode;
  }
}

TEST_F(ProofTest, ListShowsAMatlabFilesVariablesAndSizes) {
  ASSERT_EQ(Run(Queue(kMat)).status, 0);
  const Outcome listed = Run({"--list", out_.string()});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // f is the 3rd of the file's 16 variables, 401 by 1. The 16th and last is the measurements
  // struct.
  EXPECT_NE(listed.out.find("all.mat [3/16]  MAT variable f double 401x1  3"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("all.mat [16/16]  MAT variable measurements struct 1x27"),
            std::string::npos)
      << listed.out;
}

}  // namespace
}  // namespace kt
