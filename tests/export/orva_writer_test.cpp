/*
 * Checks the ORVA export end to end. Each case builds a measurement in memory, writes it through
 * test::WriteOrvaFile into a fresh scratch directory, and reads the bytes back with the
 * little-endian helpers. The fixture's settings_ and sink_ carry the destination, the channel
 * choice and any error messages between the write and the assertions. So each test changes
 * settings_ before writing, then inspects sink_ and the directory listing afterwards. The expected
 * file is a 652-byte header followed by one Re/Im pair of 32-bit floats per point.
 */
#include "export/orva_writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#ifdef __unix__
#include <sys/resource.h>
#endif

#include "test_support.h"
#include "tests/support/write_at_once.h"

namespace kt {
namespace {

using test::F32At;
using test::I16At;
using test::MakeMeasurement;

// Gets its scratch directory, export settings and recording sink from ScratchDir, so each test
// starts with an empty directory of its own.
class OrvaWriterTest : public test::ScratchDir {
 protected:
  // Uses the fixture's current settings_, so whatever a test changed there before calling applies
  // to this write; any message lands in sink_.
  ExportResult Write(const Measurement& m, const char* lineA, const char* lineB) {
    return test::WriteOrvaFile(m, lineA, lineB, settings_, sink_);
  }
};

TEST_F(OrvaWriterTest, NamesByKindAndSizeByDataLength) {
  // One row per output kind: type code, DataLength, which channel is fixed, the two channel lines,
  // and the expected file name and point count.
  struct Case {
    std::int32_t typeCode;
    std::int32_t n;
    bool channelAFixed;
    const char* lineA;
    const char* lineB;
    const char* name;
    std::int16_t numPoints;
  };
  // Each node is padded to three digits, or both to four when one needs four (1000Y gives
  // 0001X1000Y), and a minus sign is dropped (-3T gives 003T). TIM and APS names carry one
  // channel: with A fixed it is B (101 gives 012Y.TIM), otherwise A (104 gives 001X.TIM).
  const Case cases[] = {
      {131, 800, false, "Chan.A:1X", "Chan.B:5Z", "001X005Z.FRF", 801},
      {132, 10, false, "Chan.A:1X", "Chan.B:1000Y", "0001X1000Y.FRF", 11},
      {125, 10, true, "Chan.A:2R", "Chan.B:-3T", "002R003T.CPS", 11},
      {138, 10, false, "Chan.A:12P", "Chan.B:7Z", "012P007Z.COH", 11},
      {101, 64, true, "Chan.A:1X", "Chan.B:-12Y", "012Y.TIM", 64},
      {104, 64, false, "Chan.A:1X", "Chan.B:-12Y", "001X.TIM", 64},
      {121, 32, true, "Chan.A:1X", "Chan.B:5Z", "005Z.APS", 33},
      {124, 32, false, "Chan.A:1X", "Chan.B:5Z", "001X.APS", 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // settings_ persists from row to row, so every row sets the channel choice itself.
    settings_.channelAFixed = c.channelAFixed;
    const Measurement m = MakeMeasurement(c.typeCode, c.n);
    const ExportResult r = Write(m, c.lineA, c.lineB);
    EXPECT_TRUE(r.written);
    EXPECT_FALSE(r.endRun);
    EXPECT_EQ(r.currentFileName, c.name);
    const std::string b = Read(dir_ / c.name);
    // The file holds n+1 points whatever the kind; for n=800 that is 652 + 8*801 = 7060 bytes.
    ASSERT_EQ(b.size(), 652u + 8u * (static_cast<std::size_t>(c.n) + 1));
    // The count at offset 20 is n for the TIME rows (64) and n+1 for the rest, although TIME files
    // still carry n+1 points.
    EXPECT_EQ(I16At(b, 20), c.numPoints);
    for (std::size_t i = 0; i <= static_cast<std::size_t>(c.n); ++i) {
      ASSERT_EQ(F32At(b, 652 + 8 * i), m.MeasurementData[i].Re) << i;
      ASSERT_EQ(F32At(b, 656 + 8 * i), m.MeasurementData[i].Im) << i;
    }
  }
  // The rows write distinct names, so the listing must hold exactly one entry per row and nothing
  // else.
  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_EQ(Entries().size(), std::size(cases));
}

TEST_F(OrvaWriterTest, TheWorkedFrfExample) {
  // Start 0, end 800 and DataLength 800 are the inputs behind the increment of 1.0 expected at
  // offset 440.
  const Measurement m = MakeMeasurement(131, 800, 0, 800);
  ASSERT_TRUE(Write(m, "Chan.A:1X", "Chan.B:5Z").written);
  const std::string b = Read(dir_ / "001X005Z.FRF");
  ASSERT_EQ(b.size(), 652u + 8u * 801u);
  EXPECT_EQ(I16At(b, 0), 2829);
  EXPECT_EQ(I16At(b, 16), 0);     // FRF
  EXPECT_EQ(I16At(b, 20), 801);
  EXPECT_EQ(F32At(b, 440), 1.0f);  // increment
  EXPECT_EQ(I16At(b, 456), 11);
  EXPECT_EQ(I16At(b, 554), 53);
  EXPECT_EQ(F32At(b, 652 + 8 * 800), m.MeasurementData[800].Re);
}

TEST_F(OrvaWriterTest, ANegativeDirectionKeepsItsSignInTheCodeOnly) {
  // The minus of -3Y is dropped from the name (003Y) but kept in the signed code at offset 456,
  // which reads -32 here against 11 for 1X in the worked example.
  ASSERT_TRUE(Write(MakeMeasurement(131, 4), "Chan.A:-3Y", "Chan.B:5Z").written);
  const std::string b = Read(dir_ / "003Y005Z.FRF");
  EXPECT_EQ(I16At(b, 456), -32);
}

TEST_F(OrvaWriterTest, ReExportReplacesALongerFileWholeAndByteForByte) {
  // A longer file of the same name already exists; if it were overwritten in place, its tail would
  // remain.
  WriteBytes(dir_ / "001X005Z.FRF", std::string(100000, 'x'));
  const Measurement m = MakeMeasurement(131, 800);
  ASSERT_TRUE(Write(m, "Chan.A:1X", "Chan.B:5Z").written);
  const std::string first = Read(dir_ / "001X005Z.FRF");
  EXPECT_EQ(first.size(), 652u + 8u * 801u);
  // Writing the same measurement again must give identical bytes and still a single directory
  // entry, so no temporary or backup file is left behind.
  ASSERT_TRUE(Write(m, "Chan.A:1X", "Chan.B:5Z").written);
  EXPECT_EQ(Read(dir_ / "001X005Z.FRF"), first);
  EXPECT_EQ(Entries(), std::vector<std::string>{"001X005Z.FRF"});
}

TEST_F(OrvaWriterTest, AShortDataArrayIsPaddedWithZeros) {
  Measurement m = MakeMeasurement(131, 10);
  // DataLength stays 10 while only 3 points exist, so the writer must still emit 11 points.
  m.MeasurementData.resize(3);
  ASSERT_TRUE(Write(m, "Chan.A:1X", "Chan.B:5Z").written);
  const std::string b = Read(dir_ / "001X005Z.FRF");
  ASSERT_EQ(b.size(), 652u + 8u * 11u);
  // The 8 missing points (indices 3 to 10) must be 64 zero bytes following the 3 real points at
  // bytes 652 to 675.
  EXPECT_EQ(b.substr(652 + 24), std::string(8 * 8, '\0'));
}

TEST_F(OrvaWriterTest, AMissingDestinationGivesOneMessageAndNoFile) {
  // A destination that does not exist is reported rather than created. currentFileName still names
  // the file that would have been written.
  settings_.DestinationPath = (dir_ / "missing").string();
  const ExportResult r = Write(MakeMeasurement(131, 8), "Chan.A:1X", "Chan.B:5Z");
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.currentFileName, "001X005Z.FRF");
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "File I/O Error.76");
  EXPECT_EQ(sink_.messages[0].title, "Error Message");
  EXPECT_EQ(sink_.messages[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(sink_.messages[0].subject, "001X005Z.FRF");
  EXPECT_EQ(sink_.messages[0].reason, "001X005Z.FRF: path not found");
  EXPECT_TRUE(Entries().empty());

  sink_.messages.clear();
  // An empty destination path also fails, again with a single message.
  settings_.DestinationPath.clear();
  EXPECT_FALSE(Write(MakeMeasurement(131, 8), "Chan.A:1X", "Chan.B:5Z").written);
  EXPECT_EQ(sink_.messages.size(), 1u);
}

TEST_F(OrvaWriterTest, ADirectoryInTheWayIsAPathAccessFailure) {
  // A directory bearing the target name blocks the write and must still be there afterwards.
  std::filesystem::create_directory(dir_ / "001X005Z.FRF");
  EXPECT_FALSE(Write(MakeMeasurement(131, 8), "Chan.A:1X", "Chan.B:5Z").written);
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "File I/O Error.75");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "001X005Z.FRF"));
}

// Write-protected by its mode bits (in a folder that may be written): left as it is and
// reported as the path/file access failure with the reason "the file is write-protected",
// whoever runs the program.
TEST_F(OrvaWriterTest, AWriteProtectedFileIsNotReplaced) {
  const auto target = dir_ / "001X005Z.FRF";
  WriteBytes(target, "protected");
  // Read-only for everyone; the content and the single entry must be left as they were.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  const ExportResult r = Write(MakeMeasurement(131, 8), "Chan.A:1X", "Chan.B:5Z");
  EXPECT_FALSE(r.written);
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "File I/O Error.75");
  EXPECT_EQ(sink_.messages[0].subject, "001X005Z.FRF");
  EXPECT_EQ(sink_.messages[0].reason, "001X005Z.FRF: the file is write-protected");
  EXPECT_EQ(Read(target), "protected");
  EXPECT_EQ(Entries(), std::vector<std::string>{"001X005Z.FRF"});
  // Gives the owner full rights back before TearDown clears the scratch directory.
  std::filesystem::permissions(target, std::filesystem::perms::owner_all);
}

#ifdef __unix__
// A write that fails part-way (file size limit, as a full disk would) leaves the earlier file
// of that name as it was and no temporary file behind.
TEST_F(OrvaWriterTest, AFailedWriteKeepsTheEarlierFile) {
  WriteBytes(dir_ / "001X005Z.FRF", "earlier");
  // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it makes
  // the write fail with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // 1000 bytes is below the 7060 this measurement needs, so the write fails part-way through.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ExportResult r = Write(MakeMeasurement(131, 800), "Chan.A:1X", "Chan.B:5Z");
  // The limit is restored straight after the write, before any ASSERT could return early and leave
  // it in force.
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_FALSE(r.written);
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "File I/O Error.61");
  EXPECT_EQ(sink_.messages[0].reason, "001X005Z.FRF: disk full");
  // The earlier content survives, and the listing shows no second entry from the failed attempt.
  EXPECT_EQ(Read(dir_ / "001X005Z.FRF"), "earlier");
  EXPECT_EQ(Entries(), std::vector<std::string>{"001X005Z.FRF"});
}
#else
TEST_F(OrvaWriterTest, AFailedWriteKeepsTheEarlierFile) {
  GTEST_SKIP() << "needs a file size limit set by setrlimit, a POSIX call";
}
#endif

TEST_F(OrvaWriterTest, RefusedMeasurementsWriteNothing) {
  struct Case {
    std::int32_t typeCode;
    const char* lineA;
  };
  // Each row is refused before a file name is chosen: a lower-case direction, node 3277, a
  // non-integer node, and type code 99.
  for (const Case c : {Case{131, "Chan.A:1x"}, Case{131, "Chan.A:3277X"},
                       Case{131, "Chan.A:0.9X"}, Case{99, "Chan.A:1X"}}) {
    // Cleared for each row, so every refusal is seen to raise exactly one message.
    sink_.messages.clear();
    const ExportResult r = Write(MakeMeasurement(c.typeCode, 8), c.lineA, "Chan.B:5Z");
    EXPECT_FALSE(r.written) << c.lineA;
    EXPECT_TRUE(r.currentFileName.empty());
    EXPECT_EQ(sink_.messages.size(), 1u) << c.lineA;
  }
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace kt
