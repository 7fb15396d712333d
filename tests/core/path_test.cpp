#include "core/path.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kt {
namespace {

namespace fs = std::filesystem;

TEST(AddBackslash, EndsWithExactlyOneNativeSeparator) {
  struct Case {
    const char* dir;
    const char* joined;
  };
#ifdef _WIN32
  const Case cases[] = {{"C:\\", "C:\\"},         {"D:\\OUT", "D:\\OUT\\"},
                        {"D:\\OUT\\\\", "D:\\OUT\\"}, {"D:/OUT/", "D:/OUT\\"},
                        {"C:", "C:\\"},           {"\\\\srv\\share", "\\\\srv\\share\\"},
                        {"", ""}};
#else
  const Case cases[] = {{"/", "/"},          {"/data", "/data/"}, {"/data/", "/data/"},
                        {"/data//", "/data/"}, {"rel", "rel/"},   {"", ""},
                        {"a\\", "a\\/"}};  // a backslash is an ordinary character here
#endif
  for (const auto& c : cases) EXPECT_EQ(AddBackslash(c.dir), c.joined) << c.dir;
}

TEST(IsPlainFileName, RefusesAnythingThatCouldLeaveTheDirectory) {
  for (const char* bad : {"", ".", "..", "../X.DAT", "SUB/X.DAT", "SUB\\X.DAT", "/X.DAT",
                          "X..DAT", "X.DAT/"})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  EXPECT_FALSE(IsPlainFileName(std::string("X\0.DAT", 6)));
#ifdef _WIN32
  // A drive letter names a place on another drive, or the current directory of one.
  for (const char* bad :
       {"C:X.DAT", "C:\\X.DAT", "d:/X.DAT", "\\\\srv\\share\\X.DAT", "X.DAT:alt"})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
#else
  EXPECT_TRUE(IsPlainFileName("C:X.DAT")) << "a colon is an ordinary character here";
#endif
  for (const char* good : {"H01X.DAT", "a.b.c", ".hidden", "NAME WITH BLANKS.DAT"})
    EXPECT_TRUE(IsPlainFileName(good)) << good;
}

TEST(NotPlainNameReason, SaysWhatIsWrongWithTheName) {
  struct Case {
    std::string name;
    const char* reason;  // null: a plain file name
  };
  const Case cases[] = {
      {"", "is empty"},
      {std::string("X\0.DAT", 6), "holds a NUL byte"},
      {"/tmp/all.uff", "is an absolute path"},
      {"nowhere/all.uff", "holds a folder separator"},
      {"sub\\all.uff", "holds a folder separator"},
      {"..", "holds \"..\""},
      {"all..uff", "holds \"..\""},
      {".", "is \".\", the folder itself"},
      {"all.uff", nullptr},
#ifdef _WIN32
      {"C:\\all.uff", "is an absolute path"},
      {"C:all.uff", "is an absolute path"},
      {"all.uff:alt", "holds a drive colon"},
#endif
  };
  for (const Case& c : cases) {
    const auto reason = NotPlainNameReason(c.name);
    EXPECT_EQ(reason.has_value(), c.reason != nullptr) << c.name;
    if (reason && c.reason) {
      EXPECT_EQ(*reason, c.reason) << c.name;
    }
    EXPECT_EQ(IsPlainFileName(c.name), c.reason == nullptr) << c.name;
  }
}

class FindSourceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::FreshScratchDir("kt_path_");
    fs::create_directories(dir_ / "src" / "sub");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Touch(const fs::path& p) { std::ofstream(p) << p.filename().string(); }
  std::string Src() const { return (dir_ / "src").string(); }
  fs::path dir_;
};

#ifdef _WIN32
// Windows file names ignore case: the exact name always finds the file, and two names that
// differ only in case cannot both exist, so only the spelling of the joined path is at stake.
TEST_F(FindSourceFileTest, ANameInAnotherCaseFindsTheSameFile) {
  Touch(dir_ / "src" / "h01x.dat");
  for (const std::string& dir : {Src(), Src() + "\\", Src() + "\\\\", Src() + "/"}) {
    const auto found = FindSourceFile(dir, "H01X.DAT");
    ASSERT_TRUE(found) << dir;
    EXPECT_TRUE(fs::equivalent(*found, dir_ / "src" / "h01x.dat")) << dir;
    EXPECT_EQ(found->string(), AddBackslash(Src()) + "H01X.DAT") << dir;
  }
  EXPECT_FALSE(FindSourceFile(Src(), "H02X.DAT"));
  EXPECT_FALSE(FindSourceFile("", "H01X.DAT"));
}

TEST_F(FindSourceFileTest, ExactNameFirstThenIgnoringCase) {
  GTEST_SKIP() << "needs names that differ only in case, which Windows file names cannot";
}

TEST_F(FindSourceFileTest, SeveralCaseVariantsFindNothingEvenWithOneSpelledAsQueued) {
  GTEST_SKIP() << "needs names that differ only in case, which Windows file names cannot";
}
#else
TEST_F(FindSourceFileTest, ExactNameFirstThenIgnoringCase) {
  Touch(dir_ / "src" / "h01x.dat");
  EXPECT_EQ(FindSourceFile(Src(), "H01X.DAT"), dir_ / "src" / "h01x.dat");
  EXPECT_EQ(FindSourceFile(Src(), "h01x.dat"), dir_ / "src" / "h01x.dat");
  EXPECT_EQ(FindSourceFile(Src() + "/", "H01X.DAT"), dir_ / "src" / "h01x.dat");
  // The path opened is spelled with one separator, as the reader's messages and logs show it.
  const std::string one = AddBackslash(Src()) + "h01x.dat";
  for (const std::string& dir : {Src(), AddBackslash(Src()), AddBackslash(Src()) + kPathSeparator})
    for (const char* name : {"h01x.dat", "H01X.DAT"})
      EXPECT_EQ(FindSourceFile(dir, name).value_or("").string(), one) << dir << " " << name;
  EXPECT_FALSE(FindSourceFile(Src(), "H02X.DAT"));
  EXPECT_FALSE(FindSourceFile("", "H01X.DAT"));
}

// Which of them was meant cannot be told: none is taken, and all are named, in byte order.
TEST_F(FindSourceFileTest, SeveralCaseVariantsFindNothingEvenWithOneSpelledAsQueued) {
  Touch(dir_ / "src" / "bad.dat");
  Touch(dir_ / "src" / "Bad.dat");
  Touch(dir_ / "src" / "BAD.dAt");
  EXPECT_FALSE(FindSourceFile(Src(), "BAD.DAT"));
  SourceLookup lookup;
  const SourceMatch match = lookup.Match(Src(), "BAD.DAT");
  EXPECT_FALSE(match.path);
  EXPECT_EQ(match.caseVariants, (std::vector<std::string>{"BAD.dAt", "Bad.dat", "bad.dat"}));
  EXPECT_FALSE(match.folder);
  // Nor when one is spelled as queued: a queue holds names upper-cased, so "bad.dat" picked
  // beside "BAD.DAT" would be queued as the other one. Whichever way it is looked up.
  Touch(dir_ / "src" / "BAD.DAT");
  for (const auto order : {SourceLookup::Order::ExactFirst, SourceLookup::Order::ListingFirst}) {
    for (const char* name : {"Bad.dat", "BAD.DAT"}) {
      SourceLookup fresh(order);
      const SourceMatch exact = fresh.Match(Src(), name);
      EXPECT_FALSE(exact.path) << name;
      EXPECT_EQ(exact.caseVariants,
                (std::vector<std::string>{"BAD.DAT", "BAD.dAt", "Bad.dat", "bad.dat"}));
      EXPECT_EQ(fresh.CaseVariants(Src(), name), exact.caseVariants);
    }
  }
  SourceLookup one;
  EXPECT_TRUE(one.CaseVariants(Src(), "ONLY.DAT").empty());
}
#endif

TEST_F(FindSourceFileTest, PathLikeNamesAreRefusedEvenWhenTheFileExists) {
  Touch(dir_ / "OUTSIDE.DAT");
  Touch(dir_ / "src" / "sub" / "INNER.DAT");
  for (const char* name : {"../OUTSIDE.DAT", "..\\OUTSIDE.DAT", "sub/INNER.DAT",
                           "SUB/INNER.DAT", ".."})
    EXPECT_FALSE(FindSourceFile(Src(), name)) << name;
  EXPECT_FALSE(FindSourceFile(Src(), "sub")) << "a directory is no source file";
  EXPECT_FALSE(FindSourceFile(Src(), "SUB"));
  // ... and says so, by its own name or in another case.
  SourceLookup lookup;
  for (const char* name : {"sub", "SUB"}) EXPECT_TRUE(lookup.Match(Src(), name).folder) << name;
  EXPECT_FALSE(lookup.Match(Src(), "NONE").folder);
  const std::string absolute = (dir_ / "OUTSIDE.DAT").string();
  EXPECT_FALSE(FindSourceFile(Src(), absolute));
}

// What a run sees through one lookup: the folder's names as listed, listed again only when
// the folder's time moved. The folder's time is set back by hand to show that the listing is
// not taken again while the time stands still.
TEST_F(FindSourceFileTest, OneLookupListsAFolderAgainOnlyWhenItsTimeMoves) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows finds every case of a name at once, so nothing is left to the "
                  "listing, and a folder's time cannot be set back there";
#endif
  const fs::path src = dir_ / "src";
  Touch(src / "a.dat");
  Touch(src / "b.dat");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(src, old);
  SourceLookup lookup;
  EXPECT_EQ(lookup.Find(Src(), "A.DAT"), src / "a.dat");

  fs::remove(src / "b.dat");
  Touch(src / "d.dat");
  fs::last_write_time(src, old);
  EXPECT_EQ(lookup.Find(Src(), "B.DAT"), src / "b.dat") << "taken from the listing";
  EXPECT_FALSE(lookup.Find(Src(), "D.DAT")) << "the folder's time did not move";
  EXPECT_EQ(lookup.Find(Src(), "d.dat"), src / "d.dat") << "the exact name is always tried";

  fs::last_write_time(src, old + std::chrono::minutes(1));
  EXPECT_EQ(lookup.Find(Src(), "D.DAT"), src / "d.dat");
  EXPECT_FALSE(lookup.Find(Src(), "B.DAT"));
  EXPECT_EQ(FindSourceFile(Src(), "D.DAT"), src / "d.dat");
}

TEST_F(FindSourceFileTest, OneLookupKeepsFoldersApartAndAnswersAsFindSourceFile) {
  const fs::path other = dir_ / "other";
  fs::create_directories(other);
  Touch(dir_ / "src" / "x.dat");
  Touch(dir_ / "src" / "X.dAt");
  Touch(other / "x.dat");
  Touch(other / "y.dat");
  for (const auto order : {SourceLookup::Order::ExactFirst,
                           SourceLookup::Order::ListingFirst}) {
    SourceLookup lookup(order);
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& dir : {Src(), other.string(), Src() + "/"}) {
        for (const char* name : {"X.DAT", "x.dat", "Y.DAT", "SUB", "sub", "../y.dat", "Z.DAT"}) {
          EXPECT_EQ(lookup.Find(dir, name), FindSourceFile(dir, name)) << dir << " " << name;
        }
      }
    }
#ifndef _WIN32  // Windows names are found by the exact lookup in any case, as typed
    EXPECT_FALSE(lookup.Find(Src(), "X.DAT")) << "x.dat and X.dAt: which one cannot be told";
    EXPECT_EQ(lookup.Match(Src(), "X.DAT").caseVariants,
              (std::vector<std::string>{"X.dAt", "x.dat"}));
    EXPECT_EQ(lookup.Find(other.string(), "X.DAT"), other / "x.dat");
#endif
    EXPECT_FALSE(lookup.Find(Src(), "Y.DAT"));
  }
}

// A check answers from the listing where it holds the name: what came after the listing is
// what a run, trying the exact spelling first, still sees. A name the listing lacks is
// looked for on disk by both.
TEST_F(FindSourceFileTest, AListingFirstLookupAnswersFromTheListing) {
#ifdef _WIN32
  GTEST_SKIP() << "needs names that differ only in case, which Windows file names cannot";
#endif
  const fs::path src = dir_ / "src";
  Touch(src / "a.dat");
  Touch(src / "b.dat");
  SourceLookup exactFirst;
  SourceLookup listingFirst(SourceLookup::Order::ListingFirst);
  for (SourceLookup* lookup : {&exactFirst, &listingFirst})
    ASSERT_EQ(lookup->Find(Src(), "A.DAT"), src / "a.dat");  // listed now
  Touch(src / "B.DAT");
  Touch(src / "c.dat");
  EXPECT_EQ(exactFirst.Find(Src(), "B.DAT"), src / "B.DAT");
  EXPECT_EQ(listingFirst.Find(Src(), "B.DAT"), src / "b.dat");
  EXPECT_EQ(listingFirst.Find(Src(), "b.dat"), src / "b.dat");
  for (SourceLookup* lookup : {&exactFirst, &listingFirst})
    EXPECT_EQ(lookup->Find(Src(), "c.dat"), src / "c.dat");

  // Names found as spelled list the folder too, once a long queue has looked up its first.
  const fs::path other = dir_ / "other";
  fs::create_directories(other);
  Touch(other / "a.dat");
  Touch(other / "b.dat");
  SourceLookup check(SourceLookup::Order::ListingFirst);
  for (int i = 0; i < 65; ++i)
    ASSERT_EQ(check.Find(other.string(), "a.dat"), other / "a.dat") << i;
  Touch(other / "B.DAT");
  EXPECT_EQ(check.Find(other.string(), "B.DAT"), other / "b.dat");
}

}  // namespace
}  // namespace kt
