#include "core/atomic_file.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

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

TEST_F(AtomicFileTest, MissingDirectoryOrDirectoryTargetFails) {
  EXPECT_EQ(WriteFileAtomically(dir_ / "nope" / "x.bin", "x"), Failure::PathNotFound);
  fs::create_directories(dir_ / "sub");
  EXPECT_EQ(WriteFileAtomically(dir_ / "sub", "x"), Failure::PathFileAccess);
  EXPECT_EQ(FailureNumber(Failure::PathFileAccess), 75);
  EXPECT_EQ(FailureNumber(Failure::WriteProtected), 75);  // shown as 75, said as below
  EXPECT_STREQ(FailureDescription(Failure::WriteProtected), "permission denied");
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
