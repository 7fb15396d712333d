#include "core/setup_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/recording_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kt {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Lines = std::vector<std::string>;

using test::RecordingSink;

TEST(SplitSetupLines, EndsALineAtCrLfCrOrLf) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\r\nB\rC\nD", {"A", "B", "C", "D"}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\n\rB", {"A", "", "B"}},
      {"\r\n", {""}},
      {"\r\r\n", {"", ""}},
      {"  A.DAT \t\r\n", {"  A.DAT \t"}},
      {"\xE9\xFF\0x"s, {"\xE9\xFF\0x"s}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitSetupLines(c.bytes), c.lines) << c.bytes;
}

TEST(GroupSetupLines, FirstLineOfEveryGroupGoesToList1) {
  struct Case {
    const char* what;
    Lines lines;
    Lines list1;
  };
  const Case cases[] = {
      {"two groups",
       {"A001.DAT", "Chan.A:1X", "Chan.B:2Y", "", "a002.dat", "Chan.A:1Y", "Chan.B:2Y", ""},
       {"A001.DAT", "a002.dat"}},
      {"empty first line", {"", "A.DAT", "Chan.A:1X"}, {"", "A.DAT"}},
      {"empty line after an empty line", {"A.DAT", "x", "", "", "B.DAT"}, {"A.DAT", "", "B.DAT"}},
      {"blank-only line ends a group", {"A.DAT", "   ", "B.DAT", "x"}, {"A.DAT", "B.DAT"}},
      {"groups not four lines long",
       {"A.DAT", "", "B.DAT", "Chan.A:1X", "Chan.B:2Y", "extra", "", "C.DAT"},
       {"A.DAT", "B.DAT", "C.DAT"}},
      {"no empty line at all", {"A.DAT", "B.DAT", "C.DAT"}, {"A.DAT"}},
  };
  for (const auto& c : cases) {
    auto lists = GroupSetupLines(c.lines);
    EXPECT_EQ(lists.list1, c.list1) << c.what;
    EXPECT_EQ(lists.list2, c.lines) << c.what;
  }
}

class SetupFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::FreshScratchDir("kt_setup_");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& p) { return test::ReadFileBytes(p); }
  static void Write(const fs::path& p, const std::string& bytes) { test::WriteFileBytes(p, bytes); }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  void ExpectOneMessage(const std::string& text, const fs::path& file) {
    ASSERT_EQ(sink_.messages.size(), 1u) << text;
    const auto& m = sink_.messages[0];
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.title, "Error Message");
    EXPECT_EQ(m.icon, MessageIcon::Exclamation);
    EXPECT_NE(m.subject.find(file.filename().string()), std::string::npos) << m.subject;
    sink_.messages.clear();
  }

  const DofList twoFiles_{"A001.DAT", "Chan.A:1X", "Chan.B:12Y", "",
                          "A002.DAT", "Chan.A:2X", "Chan.B:12Y", ""};
  fs::path dir_;
  RecordingSink sink_;
};

TEST_F(SetupFileTest, SavedListLoadsBackExactly) {
  const auto file = dir_ / "setup.txt";
  ASSERT_TRUE(SaveSetupFile(file, twoFiles_, sink_));
  EXPECT_EQ(Read(file),
            "A001.DAT\r\nChan.A:1X\r\nChan.B:12Y\r\n\r\nA002.DAT\r\nChan.A:2X\r\nChan.B:12Y\r\n\r\n");

  DofList list1{"OLD"}, list2{"OLD", "x", "y", ""};
  ASSERT_TRUE(LoadSetupFile(file, list1, list2, sink_));
  EXPECT_EQ(list1, (DofList{"A001.DAT", "A002.DAT"}));
  EXPECT_EQ(list2, twoFiles_);
  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(SetupFileTest, FileWithLfEndsLoadsAsItLooks) {
  const auto file = dir_ / "unix.txt";
  Write(file, "A001.DAT\nChan.A:1X\nChan.B:12Y\n\nA002.DAT\nChan.A:2X\nChan.B:12Y\n\n");
  DofList list1, list2;
  ASSERT_TRUE(LoadSetupFile(file, list1, list2, sink_));
  EXPECT_EQ(list1, (DofList{"A001.DAT", "A002.DAT"}));
  EXPECT_EQ(list2, twoFiles_);
}

// What a text editor may save: UTF-8 with its mark loads; UTF-16 is refused saying so, never
// read as names of single bytes between NULs.
TEST_F(SetupFileTest, AUtf8MarkIsSkippedAndUtf16TextIsRefusedSayingSo) {
  const std::string text =
      "A001.DAT\r\nChan.A:1X\r\nChan.B:12Y\r\n\r\nA002.DAT\r\nChan.A:2X\r\nChan.B:12Y\r\n\r\n";
  const auto utf16 = [&text](bool littleEndian) {
    std::string bytes;
    for (const char c : text) bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, true},
      {"UTF-16 little-endian with its mark", "\xFF\xFE" + utf16(true), false},
      {"UTF-16 big-endian with its mark", "\xFE\xFF" + utf16(false), false},
      {"UTF-16 little-endian without a mark", utf16(true), false},
      {"a mark alone", "\xFF\xFE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dir_ / "editor.txt";
    Write(file, c.bytes);
    DofList list1{"OLD.DAT"}, list2{"OLD.DAT", "Chan.A:1X", "Chan.B:1X", ""};
    EXPECT_EQ(LoadSetupFile(file, list1, list2, sink_), c.loads);
    if (c.loads) {
      EXPECT_EQ(list2, twoFiles_);
      EXPECT_EQ(list1, (DofList{"A001.DAT", "A002.DAT"}));
      EXPECT_TRUE(sink_.messages.empty());
    } else {
      EXPECT_EQ(list2, (DofList{"OLD.DAT", "Chan.A:1X", "Chan.B:1X", ""}));
      ASSERT_EQ(sink_.messages.size(), 1u);
      EXPECT_EQ(sink_.messages[0].reason,
                file.string() + ": the file is UTF-16 text, which a setup file is not; save it "
                                "as ANSI or UTF-8 text");
      ExpectOneMessage("File Open error.5", file);
    }
  }
}

TEST_F(SetupFileTest, EmptyListAndEmptyFile) {
  const auto file = dir_ / "empty.txt";
  Write(file, "an older and longer file\r\n");
  ASSERT_TRUE(SaveSetupFile(file, {}, sink_));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);

  DofList list1{"A001.DAT"}, list2 = twoFiles_;
  ASSERT_TRUE(LoadSetupFile(file, list1, list2, sink_));
  EXPECT_TRUE(list1.empty());
  EXPECT_TRUE(list2.empty());
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(SetupFileTest, LoadFailureShowsOneMessageAndKeepsTheLists) {
  fs::create_directories(dir_ / "sub");
  const auto huge = dir_ / "huge.txt";
  Write(huge, "");
  fs::resize_file(huge, kMaxSetupFileBytes + 1);  // sparse: nothing is really written
  struct Case {
    fs::path file;
    const char* text;
  };
  const Case cases[] = {
      {dir_ / "missing.txt", "File Open error.53"},
      {dir_ / "sub", "File Open error.75"},
      {dir_ / "*.txt", "File Open error.52"},
      {dir_ / "nodir" / "a.txt", "File Open error.53"},
      {huge, "File Open error.6"},
  };
  for (const auto& c : cases) {
    DofList list1{"A001.DAT", "A002.DAT"}, list2 = twoFiles_;
    EXPECT_FALSE(LoadSetupFile(c.file, list1, list2, sink_)) << c.file;
    ExpectOneMessage(c.text, c.file);
    EXPECT_EQ(list1, (DofList{"A001.DAT", "A002.DAT"}));
    EXPECT_EQ(list2, twoFiles_);
  }
}

TEST_F(SetupFileTest, SaveFailureShowsOneMessageAndLeavesNothingBehind) {
  fs::create_directories(dir_ / "sub");
  const auto wild = dir_ / "*.txt";  // the name box can offer the pattern as a name
#ifndef _WIN32
  Write(wild, "earlier\r\n");  // only where such a name can exist at all
#endif
  const auto before = Entries();
  struct Case {
    fs::path file;
    const char* text;
  };
  const Case cases[] = {
      {dir_ / "nodir" / "a.txt", "File Close erorr.76"},
      {dir_ / "sub", "File Close erorr.75"},
      {wild, "File Close erorr.52"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(SaveSetupFile(c.file, twoFiles_, sink_)) << c.file;
    ExpectOneMessage(c.text, c.file);
  }
#ifndef _WIN32
  EXPECT_EQ(Read(wild), "earlier\r\n");
#endif
  EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
  EXPECT_EQ(Entries(), before);
}

TEST(TidySetupGroups, GroupsAreTakenAsTheyLook) {
  struct Case {
    const char* what;
    Lines lines;
    Lines list2;  // after tidying
    Lines list1;
    Lines notes;
  };
  const Lines two = {"A.DAT", "Chan.A:1X", "Chan.B:9Z", "", "B.DAT", "Chan.A:2X", "Chan.B:9Z", ""};
  auto plus = [](Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"whole groups", two, two, {"A.DAT", "B.DAT"}, {}},
      {"last group without its blank line is whole",
       plus(two, {"C.DAT", "Chan.A:3X", "Chan.B:9Z"}),
       plus(two, {"C.DAT", "Chan.A:3X", "Chan.B:9Z", ""}),
       {"A.DAT", "B.DAT", "C.DAT"},
       {}},
      {"trailing group of two lines is not queued",
       plus(two, {"C.DAT", "Chan.A:3X"}),
       two,
       {"A.DAT", "B.DAT"},
       {"s.txt: the last group, \"C.DAT\" at line 9, has only 2 of its 4 lines; it is not "
        "queued"}},
      {"a lone trailing name is not queued",
       plus(two, {"C.DAT"}),
       two,
       {"A.DAT", "B.DAT"},
       {"s.txt: the last group, \"C.DAT\" at line 9, has only 1 of its 4 lines; it is not "
        "queued"}},
      {"a missing line shifts the groups after it: named once, kept as it stands",
       {"A.DAT", "Chan.A:1X", "", "B.DAT", "Chan.A:2X", "Chan.B:9Z", "", "C.DAT", "Chan.A:3X",
        "Chan.B:9Z", "", "D.DAT", "Chan.A:4X", "Chan.B:9Z", "", "E.DAT"},
       {"A.DAT", "Chan.A:1X", "", "B.DAT", "Chan.A:2X", "Chan.B:9Z", "", "C.DAT", "Chan.A:3X",
        "Chan.B:9Z", "", "D.DAT", "Chan.A:4X", "Chan.B:9Z", "", "E.DAT"},
       {"A.DAT", "B.DAT", "C.DAT", "D.DAT", "E.DAT"},
       {"s.txt: line 4 should be blank: it ends the group of \"A.DAT\"; the groups after it "
        "are read shifted"}},
      {"back in step, then out again: one text that counts the rest",
       {"A.DAT", "x", "y", "z", "B.DAT", "Chan.A:2X", "Chan.B:9Z", "", "C.DAT", "x", "y", "z",
        "D.DAT", "Chan.A:4X", "Chan.B:9Z", "", "E.DAT", "x", "y", "z", "F.DAT", "x"},
       {"A.DAT", "x", "y", "z", "B.DAT", "Chan.A:2X", "Chan.B:9Z", "", "C.DAT", "x", "y", "z",
        "D.DAT", "Chan.A:4X", "Chan.B:9Z", "", "E.DAT", "x", "y", "z"},
       {"A.DAT", "C.DAT", "E.DAT"},
       {"s.txt: line 4 should be blank: it ends the group of \"A.DAT\"; the groups after it "
        "are read shifted (and 2 more groups out of step, the last ending at line 20)",
        "s.txt: the last group, \"F.DAT\" at line 21, has only 2 of its 4 lines; it is not "
        "queued"}},
      {"empty groups are queued as they stand",
       {"", "", "", "", "", "", "", ""},
       {"", "", "", "", "", "", "", ""},
       {"", "", "", "", "", "", "", ""},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetupLists lists = GroupSetupLines(c.lines);
    EXPECT_EQ(TidySetupGroups(lists, "s.txt"), c.notes);
    EXPECT_EQ(lists.list2, c.list2);
    EXPECT_EQ(lists.list1, c.list1);
  }
}

TEST_F(SetupFileTest, ALargeFileGivesOneTextPerKindOfFinding) {
  struct Case {
    const char* what;
    std::string group;  // repeated to fill the file
    std::string tail;
    int groups;
    std::size_t notes;
  };
  const Case cases[] = {
      {"empty lines", "\n\n\n\n", "", 50000, 0},
      {"groups of three lines, each out of step", "A.DAT\nChan.A:1X\n\n", "x\n", 37500, 2},
      {"out of step and back, again and again",
       "A.DAT\nx\ny\nz\nB.DAT\nChan.A:1X\nChan.B:1X\n\n", "C.DAT\r\n", 100000, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    for (int i = 0; i < 50000; ++i) bytes += c.group;
    bytes += c.tail;
    const auto file = dir_ / "large.txt";
    Write(file, bytes);
    DofList list1, list2;
    Lines notes;
    ASSERT_TRUE(LoadSetupFile(file, list1, list2, sink_, &notes));
    EXPECT_EQ(GroupCount(list2), c.groups);
    EXPECT_EQ(notes.size(), c.notes);
    EXPECT_TRUE(sink_.messages.empty());
    // Without the name list (the batch translator): the same lines and findings.
    DofList only2;
    Lines notes2;
    ASSERT_TRUE(LoadSetupFile(file, only2, sink_, &notes2));
    EXPECT_EQ(only2, list2);
    EXPECT_EQ(notes2, notes);
  }
}

TEST_F(SetupFileTest, AHandWrittenFileWithoutTheLastBlankLineQueuesEveryFile) {
  const auto file = dir_ / "hand.txt";
  Write(file, "A.DAT\nChan.A:1X\nChan.B:9Z\n\nB.DAT\nChan.A:2X\nChan.B:9Z\n\n"
              "C.DAT\nChan.A:3X\nChan.B:9Z\n");
  DofList list1, list2;
  Lines notes{"stale"};
  ASSERT_TRUE(LoadSetupFile(file, list1, list2, sink_, &notes));
  EXPECT_EQ(list1, (DofList{"A.DAT", "B.DAT", "C.DAT"}));
  EXPECT_EQ(GroupCount(list2), 3);
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(sink_.messages.empty());
}

}  // namespace
}  // namespace kt
