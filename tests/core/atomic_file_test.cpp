#include "core/atomic_file.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
}

}  // namespace
}  // namespace kt
