#include "core/atomic_file.h"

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
    dir_ = fs::temp_directory_path() /
           ("kt_atomic_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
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
