#include "core/queue_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/program_state.h"
#include "tests/support/scratch_dir.h"
#include "tools/sample_data.h"

namespace kt {
namespace {

namespace fs = std::filesystem;

SampleFile Analyser(const std::string& name, std::int32_t typeCode, std::int32_t n = 4) {
  SampleFile f;
  f.name = name;
  f.typeCode = typeCode;
  f.dataLength = n;
  f.abscissaEnd = 100;
  for (std::int32_t i = 0; i <= n; ++i) {
    f.re.push_back(static_cast<float>(i));
    f.im.push_back(static_cast<float>(-i));
  }
  return f;
}

class QueueCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::FreshScratchDir("kt_check_");
    fs::create_directories(src_ = root_ / "src");
    fs::create_directories(out_ = root_ / "out");
    settings_.sourceDirectory = src_.string();
    settings_.DestinationPath = out_.string();
  }
  void TearDown() override { fs::remove_all(root_); }

  void Put(const SampleFile& f) { test::WriteFileBytes(src_ / f.name, MakeAnalyserFile(f)); }
  void Queue(const std::string& name, const std::string& a, const std::string& b) {
    list_.insert(list_.end(), {name, "Chan.A:" + a, "Chan.B:" + b, ""});
  }
  std::vector<std::string> Texts(bool makesDestination = false) const {
    std::vector<std::string> texts;
    for (const auto& p : CheckQueue(list_, settings_, makesDestination))
      texts.push_back(QueueProblemText(p));
    return texts;
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      names.push_back(e.path().lexically_relative(root_).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_, src_, out_;
  ExportSettings settings_;
  DofList list_;
};

TEST_F(QueueCheckTest, ListsEveryFileTheRunWouldNotTranslateWithItsPosition) {
  Put(Analyser("GOOD.DAT", 131));
  SampleFile tooLong = Analyser("LONG.DAT", 131);
  tooLong.dataLength = 32767;
  tooLong.re.resize(4);
  Put(tooLong);
  SampleFile cut = Analyser("CUT.DAT", 137, 400);
  cut.fileSize = 1000;
  Put(cut);
  Put(Analyser("ODD.DAT", 150));
  Put(Analyser("LABEL.DAT", 131));
  Put(Analyser("lower.dat", 121));
  Queue("GOOD.DAT", "1X", "9Z");
  Queue("MISSING.DAT", "2X", "9Z");
  Queue("LABEL.DAT", "3X", "0.9X");
  Queue("LONG.DAT", "4X", "9Z");
  Queue("CUT.DAT", "5X", "9Z");
  Queue("ODD.DAT", "6X", "9Z");
  Queue("SUB/GOOD.DAT", "7X", "9Z");
  Queue("LOWER.DAT", "8X", "9Z");  // found as the run finds it, ignoring case
  Queue("MISSING.DAT", "3277X", "9Z");  // both at once: each is listed
  const std::vector<std::string> expected = {
      "#2 MISSING.DAT: no such file in " + src_.string(),
      "#3 LABEL.DAT: the DOF label \"0.9X\" of channel B cannot be encoded",
      "#4 LONG.DAT: DataLength 32767 is outside 0 to 32766",
      "#5 CUT.DAT: the file ends before its data: it has 1000 bytes, its header asks for 2116",
      "#6 ODD.DAT: type code 150 is of no known kind",
      "#7 SUB/GOOD.DAT: the name holds a folder; give a file name only",
      "#9 MISSING.DAT: no such file in " + src_.string(),
      "#9 MISSING.DAT: the DOF label \"3277X\" of channel A cannot be encoded",
  };
  const auto before = Written();
  EXPECT_EQ(Texts(), expected);
  EXPECT_EQ(Written(), before);  // the check writes nothing

  settings_.channels[kChannelA].CalibrationFactor = 0;  // FRF divides by B, CPS by A
  Put(Analyser("CPS.DAT", 125));
  list_.clear();
  Queue("GOOD.DAT", "1X", "9Z");
  Queue("CPS.DAT", "2X", "9Z");
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "#2 CPS.DAT: the calibration factor of channel A is 0"});
}

TEST_F(QueueCheckTest, NamesEveryOutputThatMoreThanOneEntryWrites) {
  for (const auto& f : {Analyser("H1.DAT", 131), Analyser("H2.DAT", 131),
                        Analyser("C1.DAT", 137), Analyser("P1.DAT", 121),
                        Analyser("P2.DAT", 121)})
    Put(f);
  Queue("H1.DAT", "1X", "9Z");
  Queue("C1.DAT", "1X", "9Z");    // ORVA: .COH beside .FRF; UFF: the same name
  Queue("H2.DAT", "1X", "9Z");    // the same FRF name as the first
  Queue("P1.DAT", "5Y", "3000X");
  Queue("P2.DAT", "6Y", "3000X");  // APS takes only the roving channel (B here): 3000X again
  Queue("GONE.DAT", "1X", "9Z");   // never written, so it overwrites nothing

  settings_.channelAFixed = true;
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "#6 GONE.DAT: no such file in " + src_.string(),
                         "#1, #3 001X009Z.FRF: written by H1.DAT, H2.DAT; only the last one stays",
                         "#4, #5 3000X.APS: written by P1.DAT, P2.DAT; only the last one stays"}));

  settings_.channelAFixed = false;  // A roves: 5Y and 6Y differ
  EXPECT_EQ(Texts().size(), 2u);

  settings_.exportOrva = false;
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "#6 GONE.DAT: no such file in " + src_.string(),
                         "#1, #2, #3 001X009Z.asc: written by H1.DAT, C1.DAT, H2.DAT; only the "
                         "last one stays"}));

  settings_.uffSingleFile = true;  // one file takes every dataset: nothing is replaced
  EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(QueueCheckTest, ALongQueueWithOneStuckLabelIsNamedOnceAndShortly) {
  Put(Analyser("H.DAT", 131));
  for (int i = 0; i < 20; ++i) Queue("H.DAT", "3000Z", "9Z");
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("#1, #2, #3, #4, #5, #6, #7, #8 and 12 more 3000Z0009Z.FRF: ", 0),
            0u)
      << texts[0];
}

TEST_F(QueueCheckTest, TheDestinationMustBeWritableOrBeMadeByTheRun) {
  Put(Analyser("H.DAT", 131));
  Queue("H.DAT", "1X", "9Z");
  EXPECT_TRUE(Texts().empty());

  settings_.DestinationPath = (root_ / "new" / "deeper").string();
  EXPECT_EQ(Texts(false), std::vector<std::string>{settings_.DestinationPath +
                                                   ": the destination folder does not exist"});
  EXPECT_TRUE(Texts(true).empty());
  EXPECT_FALSE(fs::exists(root_ / "new"));

  test::WriteFileBytes(root_ / "plain", "a file, not a folder");
  settings_.DestinationPath = (root_ / "plain").string();
  EXPECT_EQ(Texts(true), std::vector<std::string>{settings_.DestinationPath +
                                                  ": is not a folder"});
  // A part of the path that is a file is named, not "path not found".
  settings_.DestinationPath = (root_ / "plain" / "out").string();
  EXPECT_EQ(Texts(true), std::vector<std::string>{settings_.DestinationPath +
                                                  ": the destination folder cannot be made: " +
                                                  (root_ / "plain").string() +
                                                  " is not a folder"});

  settings_.DestinationPath.clear();
  EXPECT_EQ(Texts(true), std::vector<std::string>{"no destination folder is set"});

  list_.clear();  // an empty queue has nothing to check
  EXPECT_TRUE(Texts(true).empty());
}

// Outputs that exist but could not be replaced are named before anything is written, with
// the reason, once each: a write-protected file (by its mode bits, also for root) and a
// folder standing where the output goes; in single-file mode the single file.
TEST_F(QueueCheckTest, NamesOutputsThatExistAndCannotBeReplaced) {
  for (const auto& f : {Analyser("H1.DAT", 131), Analyser("H2.DAT", 131),
                        Analyser("H3.DAT", 131)})
    Put(f);
  Queue("H1.DAT", "1X", "9Z");
  Queue("H2.DAT", "2X", "9Z");
  Queue("H3.DAT", "3X", "9Z");
  Queue("H2.DAT", "2X", "9Z");
  test::WriteFileBytes(out_ / "001X009Z.FRF", "kept");
  fs::permissions(out_ / "001X009Z.FRF", fs::perms::owner_read);
  fs::create_directories(out_ / "002X009Z.FRF");
  test::WriteFileBytes(out_ / "003X009Z.FRF", "replaced as usual");
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "#1 001X009Z.FRF: the file is write-protected",
                         "#2 002X009Z.FRF: a folder is in the way",
                         "#2, #4 002X009Z.FRF: written by H2.DAT, H2.DAT; only the last one "
                         "stays"}));

  settings_.exportOrva = false;
  settings_.uffSingleFile = true;
  settings_.uffSingleFileName = "all.uff";
  EXPECT_TRUE(Texts().empty());
  test::WriteFileBytes(out_ / "all.uff", "kept");
  fs::permissions(out_ / "all.uff", fs::perms::owner_read);
  EXPECT_EQ(Texts(), std::vector<std::string>{"all.uff: the file is write-protected"});
  settings_.uffSingleFileName = "002X009Z.FRF";
  EXPECT_EQ(Texts(), std::vector<std::string>{"002X009Z.FRF: a folder is in the way"});
  for (const char* name : {"001X009Z.FRF", "all.uff"})
    fs::permissions(out_ / name, fs::perms::owner_all);
}

// A long queue finds its blocked outputs through one listing of the destination: the same
// ones, late in the queue too, and (where names differ by case) not a file of another case.
TEST_F(QueueCheckTest, ALongQueueNamesTheSameBlockedOutputs) {
  Put(Analyser("H.DAT", 131));
  for (int point = 1; point <= 80; ++point) Queue("H.DAT", std::to_string(point) + "X", "9Z");
  test::WriteFileBytes(out_ / "003X009Z.FRF", "kept");
  fs::permissions(out_ / "003X009Z.FRF", fs::perms::owner_read);
  test::WriteFileBytes(out_ / "070X009Z.FRF", "kept");
  fs::permissions(out_ / "070X009Z.FRF", fs::perms::owner_read);
  fs::create_directories(out_ / "075X009Z.FRF");
  test::WriteFileBytes(out_ / "076X009Z.FRF", "replaced as usual");
  std::vector<std::string> expected = {"#3 003X009Z.FRF: the file is write-protected",
                                       "#70 070X009Z.FRF: the file is write-protected",
                                       "#75 075X009Z.FRF: a folder is in the way"};
#ifndef _WIN32
  fs::create_directories(out_ / "077x009z.frf");  // another name here
#else
  fs::create_directories(out_ / "077x009z.frf");  // the same name here
  expected.push_back("#77 077X009Z.FRF: a folder is in the way");
#endif
  EXPECT_EQ(Texts(), expected);
  for (const char* name : {"003X009Z.FRF", "070X009Z.FRF"})
    fs::permissions(out_ / name, fs::perms::owner_all);
}

// Outputs among the sources: one named like any queued file would replace an analyser file.
TEST_F(QueueCheckTest, NamesAnOutputThatWouldReplaceAQueuedSource) {
  settings_.DestinationPath = settings_.sourceDirectory;
  Put(Analyser("H.DAT", 131));
  Put(Analyser("001X002X.FRF", 131));
  Put(Analyser("P.DAT", 121));
  Queue("H.DAT", "1X", "2X");         // would write 001X002X.FRF
  Queue("001x002x.frf", "3X", "2X");  // the analyser file of that name, queued in another case
  Queue("P.DAT", "1Y", "5Y");         // 001Y.APS: no source of that name
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "#1 001X002X.FRF: would replace queued source 001x002x.frf"});
  // Into another folder nothing is replaced.
  settings_.DestinationPath = out_.string();
  EXPECT_TRUE(Texts().empty());
}

#ifndef _WIN32
TEST_F(QueueCheckTest, NamesAQueuedNameThatSeveralFilesMatchIgnoringCase) {
  Put(Analyser("bad.dat", 131));
  Put(Analyser("Bad.dat", 131));
  Queue("BAD.DAT", "1X", "9Z");
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "#1 BAD.DAT: more than one file matches ignoring case: Bad.dat, bad.dat"});
}
#endif

// Another translation writing into the destination now: the check says so, and the lock it
// tried is let go at once.
TEST_F(QueueCheckTest, NamesADestinationAnotherTranslationIsWritingTo) {
  Put(Analyser("H.DAT", 131));
  Queue("H.DAT", "1X", "9Z");
  {
    FolderLock other;
    ASSERT_EQ(other.TryLock(out_), FolderLock::Outcome::Held);
    EXPECT_EQ(Texts(), std::vector<std::string>{"another translation is writing to " +
                                                settings_.DestinationPath});
  }
  EXPECT_TRUE(Texts().empty());
  FolderLock after;
  EXPECT_EQ(after.TryLock(out_), FolderLock::Outcome::Held);
}

}  // namespace
}  // namespace kt
