#include "core/atomic_file.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace kt {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::FreshScratchDir("kt_atomic_");
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string Read(const fs::path& p) { return test::ReadFileBytes(p); }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesAnOlderLongerFileWhole) {
  auto target = dir_ / "out.bin";
  ASSERT_FALSE(WriteFileAtomically(target, std::string(100, 'a')));
  ASSERT_FALSE(WriteFileAtomically(target, "short"));
  EXPECT_EQ(Read(target), "short");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, DiscardedWriteLeavesTheEarlierFileAndNoTemporary) {
  auto target = dir_ / "out.bin";
  ASSERT_FALSE(WriteFileAtomically(target, "old"));
  {
    AtomicFile f;
    ASSERT_FALSE(f.Open(target));
    ASSERT_FALSE(f.Write("new and partial"));
  }  // destroyed without Commit
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(), 1u);
}

// However it is written, a new file gets the mode any new file gets here (the umask's), and
// a replaced one keeps its own.
TEST_F(AtomicFileTest, ANewFileHasTheUsualModeAndAReplacedOneKeepsItsOwn) {
  std::FILE* plain = OpenFile(dir_ / "plain.bin", "wb");
  ASSERT_TRUE(plain);
  std::fclose(plain);
  ASSERT_FALSE(WriteFileAtomically(dir_ / "new.bin", "new"));
  EXPECT_EQ(fs::status(dir_ / "new.bin").permissions(),
            fs::status(dir_ / "plain.bin").permissions());
  const auto own = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(dir_ / "new.bin", own);
  ASSERT_FALSE(WriteFileAtomically(dir_ / "new.bin", "again"));
  EXPECT_EQ(Read(dir_ / "new.bin"), "again");
#ifndef _WIN32  // Windows keeps no mode bits beyond read-only
  EXPECT_EQ(fs::status(dir_ / "new.bin").permissions(), own);
#endif
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(AtomicFileTest, MissingDirectoryOrDirectoryTargetFails) {
  EXPECT_EQ(WriteFileAtomically(dir_ / "nope" / "x.bin", "x"), Failure::PathNotFound);
  fs::create_directories(dir_ / "sub");
  EXPECT_EQ(WriteFileAtomically(dir_ / "sub", "x"), Failure::FolderInTheWay);
  EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
  EXPECT_EQ(Entries(), 1u);  // no temporary file left beside it
}

// Causes with words of their own keep the number of the failure they belong to.
TEST(FailureTable, EachCauseIsSaidOneWayAndShownWithItsNumber) {
  struct Case {
    Failure failure;
    int number;
    const char* words;
  };
  const Case cases[] = {
      {Failure::PathFileAccess, 75, "path/file access error"},
      {Failure::WriteProtected, 75, "the file is write-protected"},
      {Failure::FolderInTheWay, 75, "a folder is in the way"},
      {Failure::AccessDenied, 75, "permission denied"},
      {Failure::IsFolder, 75, "is a folder"},
      {Failure::TooManyLinks, 75, "too many levels of symbolic links"},
      {Failure::NotAFolder, 76, "is not a folder"},
      {Failure::ReadOnlyFileSystem, 75, "read-only file system"},
      {Failure::DiskFull, 61, "disk full"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureNumber(c.failure), c.number) << c.words;
    EXPECT_STREQ(FailureDescription(c.failure), c.words);
  }
  // The system's errors, mapped to those causes whatever the mode bits behind them.
  const auto from = [](std::errc e) { return FailureFromError(std::make_error_code(e)); };
  EXPECT_EQ(from(std::errc::permission_denied), Failure::AccessDenied);
  EXPECT_EQ(from(std::errc::operation_not_permitted), Failure::AccessDenied);
  EXPECT_EQ(from(std::errc::is_a_directory), Failure::IsFolder);
  EXPECT_EQ(from(std::errc::too_many_symbolic_link_levels), Failure::TooManyLinks);
  EXPECT_EQ(from(std::errc::no_space_on_device), Failure::DiskFull);
  EXPECT_EQ(from(std::errc::read_only_file_system), Failure::ReadOnlyFileSystem);
  // A part of the path is a file: said so, not "path not found".
  EXPECT_EQ(from(std::errc::not_a_directory), Failure::NotAFolder);
}

#ifndef _WIN32
// A replaced output keeps the mode of the file it replaces (600 stays 600 under any umask);
// a new one gets the default of a new file.
TEST_F(AtomicFileTest, AReplacedFileKeepsItsModeAndANewOneGetsTheDefault) {
  using fs::perms;
  const auto fresh = dir_ / "fresh.bin";
  ASSERT_FALSE(WriteFileAtomically(fresh, "new"));
  std::ofstream(dir_ / "plain.bin") << "made the ordinary way";
  const perms mask = perms::all;
  EXPECT_EQ(fs::status(fresh).permissions() & mask,
            fs::status(dir_ / "plain.bin").permissions() & mask);

  for (const perms mode : {perms::owner_read | perms::owner_write,
                           perms::owner_all | perms::group_read | perms::group_exec,
                           perms::owner_read | perms::owner_write | perms::others_write}) {
    const auto target = dir_ / "kept.bin";
    ASSERT_FALSE(WriteFileAtomically(target, "old"));
    fs::permissions(target, mode);
    ASSERT_FALSE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & mask, mode);
    fs::remove(target);
  }
}

// The bits for owner, group and others are kept; setuid, setgid and sticky never: a file of
// another owner with mode 4750 would otherwise become the writer's own setuid file.
TEST_F(AtomicFileTest, AReplacedFileNeverKeepsSetuidSetgidOrSticky) {
  using fs::perms;
  const perms rights = perms::owner_all | perms::group_read | perms::group_exec;
  for (const perms special : {perms::set_uid, perms::set_gid, perms::sticky_bit,
                              perms::set_uid | perms::set_gid | perms::sticky_bit}) {
    for (const bool whole : {true, false}) {
      const auto target = dir_ / "special.bin";
      ASSERT_FALSE(WriteFileAtomically(target, "old"));
      fs::permissions(target, rights | special);
      ASSERT_EQ(fs::status(target).permissions(), rights | special);
      if (whole) {
        ASSERT_FALSE(WriteFileAtomically(target, "new"));
      } else {
        AtomicFile f;
        ASSERT_FALSE(f.Open(target));
        ASSERT_FALSE(f.Write("new"));
        ASSERT_FALSE(f.Commit());
      }
      EXPECT_EQ(Read(target), "new");
      EXPECT_EQ(fs::status(target).permissions(), rights) << static_cast<int>(special);
      fs::remove(target);
    }
  }
}
#endif

// Holds one file, however it is reached.
class OneProtectedFile : public ProtectedFiles {
 public:
  explicit OneProtectedFile(const fs::path& file) : file_(*IdentityOf(file)) {}
  bool Protects(const FileIdentity& file) override { return file == file_; }

 private:
  FileIdentity file_;
};

TEST_F(AtomicFileTest, AProtectedFileIsNotReplacedUnderAnyNameThatReachesIt) {
  std::ofstream(dir_ / "input.csv") << "read by the run";
  std::ofstream(dir_ / "other.bin") << "old";
  auto guard = std::make_shared<OneProtectedFile>(dir_ / "input.csv");
  std::vector<fs::path> names = {dir_ / "input.csv", dir_ / "." / "input.csv"};
  std::error_code ec;
  fs::create_hard_link(dir_ / "input.csv", dir_ / "linked.csv", ec);
  if (!ec) names.push_back(dir_ / "linked.csv");
  for (const fs::path& name : names) {
    EXPECT_EQ(WriteFileAtomically(name, "output", guard), Failure::ReplacesInput) << name;
    AtomicFile f;
    EXPECT_EQ(f.Open(name, AtomicFile::Look::AtOpen, guard), Failure::ReplacesInput) << name;
    ASSERT_FALSE(f.Open(name, AtomicFile::Look::AtCommit, guard));
    ASSERT_FALSE(f.Write("output"));
    EXPECT_EQ(f.Commit(), Failure::ReplacesInput) << name;
  }
  EXPECT_EQ(Read(dir_ / "input.csv"), "read by the run");
  // Another file is replaced as ever, and a new one made.
  EXPECT_FALSE(WriteFileAtomically(dir_ / "other.bin", "new", guard));
  EXPECT_EQ(Read(dir_ / "other.bin"), "new");
  EXPECT_FALSE(WriteFileAtomically(dir_ / "fresh.bin", "new", guard));
  EXPECT_EQ(Entries(), names.size() + 1) << "no temporary file left";
  EXPECT_STREQ(FailureDescription(Failure::ReplacesInput), "would replace a file this run reads");
}

TEST(TemporaryFileNames, AreTheProgramsOwnAndNothingElse) {
  for (const char* name : {".kt2710-123456-0.tmp", ".kt2710-7-12.tmp", ".kt2710-0.tmp"})
    EXPECT_TRUE(IsTemporaryFileName(name)) << name;
  for (const char* name : {".kt2710-.tmp", ".kt2710-12.tmp.bak", "kt2710-1-2.tmp",
                           ".kt2710-1-2.TMP", ".kt2710-a-2.tmp", "x.kt2710-1-2.tmp",
                           "kt2710-check.tmp", ".kt2710.lock", "001X002X.FRF"})
    EXPECT_FALSE(IsTemporaryFileName(name)) << name;
}

// The program's own leftovers go; the user's files, even named alike, and folders stay.
TEST_F(AtomicFileTest, StaleTemporariesAreRemovedAndNothingElse) {
  for (const char* name : {".kt2710-481516-0.tmp", ".kt2710-2342-17.tmp"})
    test::WriteFileBytes(dir_ / name, "left by a run that died");
  const std::vector<std::string> kept = {"001X002X.FRF", "notes.tmp", ".kt2710-notes.tmp",
                                         "kt2710-1-2.tmp"};
  for (const auto& name : kept) test::WriteFileBytes(dir_ / name, name);
  fs::create_directories(dir_ / ".kt2710-9-9.tmp");
  RemoveStaleTemporaries(dir_);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  expected.push_back(".kt2710-9-9.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  for (const auto& name : kept) EXPECT_EQ(Read(dir_ / name), name);
}

// One holder at a time, within one process as between processes; free again once let go;
// nothing left in the folder afterwards.
TEST_F(AtomicFileTest, AFolderLockHasOneHolderAndLeavesNoFile) {
  FolderLock first, second;
  EXPECT_EQ(first.TryLock(dir_), FolderLock::Outcome::Held);
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(second.TryLock(dir_), FolderLock::Outcome::Busy);
  EXPECT_FALSE(second.Held());
  fs::create_directories(dir_ / "other");
  FolderLock elsewhere;
  EXPECT_EQ(elsewhere.TryLock(dir_ / "other"), FolderLock::Outcome::Held);
  elsewhere.Unlock();
  first.Unlock();
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.TryLock(dir_), FolderLock::Outcome::Held);
  {
    FolderLock third;
    EXPECT_EQ(third.TryLock(dir_), FolderLock::Outcome::Busy);
  }
  second.Unlock();
  FolderLock missing;
  EXPECT_EQ(missing.TryLock(dir_ / "nope"), FolderLock::Outcome::Unsupported);
  EXPECT_EQ(Entries(), 1u);  // "other" only
}

// The mode bits decide, also for root, who may replace anything.
TEST_F(AtomicFileTest, AWriteProtectedTargetIsLeftAsItIs) {
  using fs::perms;
  struct Case {
    const char* what;
    perms mode;
    bool replaced;
  };
  const Case cases[] = {
      {"0644", perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
       true},
      {"0600", perms::owner_read | perms::owner_write, true},
      {"0444", perms::owner_read | perms::group_read | perms::others_read, false},
      {"0400", perms::owner_read, false},
      {"0466: its owner may not write it",
       perms::owner_read | perms::group_read | perms::group_write | perms::others_read |
           perms::others_write,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto target = dir_ / "out.bin";
    fs::remove(target);
    ASSERT_FALSE(WriteFileAtomically(target, "old"));
    fs::permissions(target, c.mode);
    const auto failure = WriteFileAtomically(target, "new");
    EXPECT_EQ(Read(target), c.replaced ? "new" : "old");
    EXPECT_EQ(failure, c.replaced ? std::nullopt : std::optional(Failure::WriteProtected));
    EXPECT_EQ(Entries(), 1u);  // no temporary left behind
    fs::permissions(target, perms::owner_all);
  }

  // Protected while it was being written: the commit leaves it too.
  const auto target = dir_ / "late.bin";
  ASSERT_FALSE(WriteFileAtomically(target, "old"));
  AtomicFile f;
  ASSERT_FALSE(f.Open(target));
  ASSERT_FALSE(f.Write("new"));
  fs::permissions(target, perms::owner_read);
  EXPECT_EQ(f.Commit(), Failure::WriteProtected);
  EXPECT_EQ(Read(target), "old");
  fs::permissions(target, perms::owner_all);
}

// The temporary file's name is not the target's with more after it, so any name that fits
// the 255-byte limit can be written.
TEST_F(AtomicFileTest, NamesUpToTheLimitCanBeWritten) {
  for (std::size_t length : {1u, 200u, 240u, 252u, 255u}) {
    SCOPED_TRACE(length);
    const auto target = dir_ / std::string(length, 'n');
    EXPECT_FALSE(WriteFileAtomically(target, "x"));
    EXPECT_EQ(Read(target), "x");
    fs::remove(target);
  }
  EXPECT_EQ(Entries(), 0u);
}

}  // namespace
}  // namespace kt
