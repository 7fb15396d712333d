#include "core/dof_labelling.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kt {
namespace {

using Strings = std::vector<std::string>;

TEST(ParseDofLabel, CountsLettersAndReadsThePoint) {
  struct Case {
    const char* label;
    int count;
    double point;
  };
  const Case cases[] = {
      {"1X", 1, 1},          {"12Z", 1, 12},         {"-3Y", 1, -3},   {"12", 0, 0},
      {"0X", 1, 0},          {"5000X", 1, 3000},     {"-5000P", 1, -3000},
      {"12y", 0, 0},         {"", 0, 0},             {"X", 1, 0},      {"1XY", 2, 1},
      {"3XX", 1, 3},         {"XYZRTP", 6, 0},       {"1.5T", 1, 1.5}, {"7R ", 1, 7},
      {"1E400X", 1, 3000},
  };
  for (const auto& c : cases) {
    DofLabelReading r = ParseDofLabel(c.label);
    EXPECT_EQ(r.count, c.count) << c.label;
    EXPECT_EQ(r.point, c.point) << c.label;
    EXPECT_EQ(r.usable(), c.count != 0 && c.point != 0) << c.label;
  }
}

TEST(DirectionList, StepAndDragOrders) {
  struct Case {
    const char* text;
    Strings step;
    Strings drag;
  };
  const Case cases[] = {
      {"XYZ", {"X", "Y", "Z"}, {"X", "Y", "Z"}},
      {"ZYX", {"Z", "Y", "X"}, {"X", "Y", "Z"}},
      {"X-YZ", {"X", "-Y", "Z"}, {"X", "-Y", "Z"}},
      {"X-Y", {"X", "-Y"}, {"X", "-Y"}},
      {"-X", {"-X"}, {"-X"}},
      {"XX", {"X", "X"}, {"X"}},
      {"Z-Y-Z", {"Z", "-Y", "-Z"}, {"-Y", "Z"}},  // drag takes a letter's first occurrence
      {"PTRZYX", {"P", "T", "R", "Z", "Y", "X"}, {"X", "Y", "Z", "R", "T", "P"}},
      {"A1X-", {"X"}, {"X"}},
      {"xyz", {}, {}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectionList(c.text, DirectionOrder::Step), c.step) << c.text;
    EXPECT_EQ(DirectionList(c.text, DirectionOrder::Drag), c.drag) << c.text;
  }
}

TEST(WriteDofLabel, NumberWithTheEntrysSignAndLetter) {
  EXPECT_EQ(WriteDofLabel(12, "X"), "12X");
  EXPECT_EQ(WriteDofLabel(12, "-Y"), "-12Y");
  EXPECT_EQ(WriteDofLabel(7, ""), "7");
  EXPECT_EQ(WriteDofLabel(3000, "P"), "3000P");
  EXPECT_EQ(WriteDofLabel(2.5, "Z"), "2.5Z");
  EXPECT_EQ(WriteDofLabel(1.1 + 0.1, "X"), "1.2X");
}

// Records every notification with the busy flag as it stood, and keeps a fake line edit per
// text box that follows the model the way a widget binding would.
class Recorder : public DofLabellingListener {
 public:
  struct Event {
    std::string what;
    int index;
    bool busy;
    bool operator==(const Event&) const = default;
  };

  explicit Recorder(DofLabelling& model) : model_(model) {
    for (int k = 0; k < 5; ++k) {
      box[k] = model.text(static_cast<DofBox>(k));
      caret[k] = static_cast<int>(box[k].size());
    }
    model.setListener(this);
  }

  // The user types one character at the caret; the box reports its new text to the model.
  void type(int k, char c) {
    box[k].insert(static_cast<std::size_t>(caret[k]), 1, c);
    ++caret[k];
    model_.setText(static_cast<DofBox>(k), box[k]);
  }

  bool saw(const std::string& what, int index) const {
    for (const auto& e : events)
      if (e.what == what && e.index == index) return true;
    return false;
  }

  void textChanged(DofBox b) override {
    const int k = static_cast<int>(b);
    add("text", k);
    // A widget's setText puts the caret at the end; an unchanged text keeps it where it is.
    if (box[k] != model_.text(b)) {
      box[k] = model_.text(b);
      caret[k] = static_cast<int>(box[k].size());
    }
  }
  void caretToEnd(DofBox b) override {
    const int k = static_cast<int>(b);
    add("caret", k);
    caret[k] = static_cast<int>(box[k].size());
  }
  void scrollValueChanged(Channel c) override {
    add("scroll", static_cast<int>(c));
    scrollValues.push_back(model_.scrollValue(c));
  }
  void smallStepChanged() override { add("smallStep", 0); }
  void optionChanged() override { add("option", 0); }
  void listsChanged() override { add("lists", 0); }
  void selectionChanged() override { add("selection", 0); }
  void buttonsChanged() override { add("buttons", 0); }

  std::vector<Event> events;
  std::vector<int> scrollValues;
  std::string box[5];
  int caret[5] = {};

 private:
  void add(const char* what, int index) { events.push_back({what, index, model_.dofSyncBusy()}); }
  DofLabelling& model_;
};

TEST(DofLabelling, StartState) {
  DofLabelling m;
  const Strings texts = {"1X", "1", "XYZ", "1X", "1X"};
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(m.text(static_cast<DofBox>(k)), texts[static_cast<std::size_t>(k)]);
  for (Channel c : {Channel::A, Channel::B}) {
    EXPECT_EQ(m.scrollValue(c), 1);
    EXPECT_EQ(m.lastDofPoint(c), 0);
    EXPECT_FALSE(m.optionSelected(c));
  }
  EXPECT_EQ(m.smallStep(), 1);
  EXPECT_EQ(m.directionPosition(), 0);
  EXPECT_FALSE(m.dofSyncBusy());
  EXPECT_EQ(m.fixedChannel(), Channel::B);
  EXPECT_TRUE(m.commandEnabled(Command::Add));
  EXPECT_TRUE(m.commandEnabled(Command::AddAll));
  EXPECT_FALSE(m.commandEnabled(Command::Remove));
  EXPECT_FALSE(m.commandEnabled(Command::RemoveAll));
  EXPECT_TRUE(m.list1().empty());
  EXPECT_EQ(m.groupCount(), 0);
}

TEST(DofLabelling, AddedFilesMakeFourLineGroups) {
  DofLabelling m;
  m.clickOption(Channel::A);
  const Strings names = {"a001.dat", "A002.DAT", "b.Dat", "c.dat"};
  m.addAll(names);
  EXPECT_EQ(m.list1(), (Strings{"A001.DAT", "A002.DAT", "B.DAT", "C.DAT"}));
  EXPECT_EQ(m.list2(), (Strings{"A001.DAT", "Chan.A:1X", "Chan.B:1X", "",  //
                                "A002.DAT", "Chan.A:1X", "Chan.B:1Y", "",  //
                                "B.DAT",    "Chan.A:1X", "Chan.B:1Z", "",  //
                                "C.DAT",    "Chan.A:1X", "Chan.B:2X", ""}));
  EXPECT_EQ(m.groupCount(), 4);
  EXPECT_EQ(m.text(DofBox::ChannelB), "2Y");
  EXPECT_EQ(m.text(DofBox::ChannelA), "1X");
  EXPECT_EQ(m.scrollValue(Channel::B), 2);
}

struct QueueCase {
  const char* what;
  int option;  // -1: neither selected
  const char* increment;
  const char* directions;
  Strings roving;  // the label recorded for each file, then the one shown afterwards
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.what; }

class Queueing : public testing::TestWithParam<QueueCase> {};

TEST_P(Queueing, RovingChannelAdvancesFixedChannelStays) {
  const QueueCase& c = GetParam();
  DofLabelling m;
  if (c.option >= 0) m.clickOption(static_cast<Channel>(c.option));
  m.setText(DofBox::Increment, c.increment);
  m.setText(DofBox::Directions, c.directions);
  const int files = static_cast<int>(c.roving.size()) - 1;
  for (int f = 0; f < files; ++f) m.addSourceFile("f" + std::to_string(f) + ".dat");

  const int r = static_cast<int>(m.rovingChannel());
  EXPECT_EQ(r, c.option == 0 ? 1 : 0);
  Strings roving, fixed;
  for (int g = 0; g < m.groupCount(); ++g) {
    roving.push_back(LabelOfLine(m.list2()[static_cast<std::size_t>(4 * g + 1 + r)]));
    fixed.push_back(LabelOfLine(m.list2()[static_cast<std::size_t>(4 * g + 2 - r)]));
  }
  roving.push_back(m.text(CurrentDofBox(m.rovingChannel())));
  EXPECT_EQ(roving, c.roving);
  EXPECT_EQ(fixed, Strings(static_cast<std::size_t>(files), "1X"));
  EXPECT_EQ(m.text(CurrentDofBox(m.fixedChannel())), "1X");
}

// The labels foretold for the next adds are those the boxes show after each add, and
// foretelling them changes nothing.
TEST_P(Queueing, LabelsAfterAddsForetellTheAdds) {
  const QueueCase& c = GetParam();
  DofLabelling m;
  if (c.option >= 0) m.clickOption(static_cast<Channel>(c.option));
  m.setText(DofBox::Increment, c.increment);
  m.setText(DofBox::Directions, c.directions);
  m.addSourceFile("first.dat");
  Recorder recorder(m);
  const int files = static_cast<int>(c.roving.size());
  const std::vector<DofLabelling::LabelPair> foretold = m.labelsAfterAdds(files);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(m.groupCount(), 1);

  std::vector<DofLabelling::LabelPair> seen;
  for (int f = 0; f < files; ++f) {
    m.addSourceFile("f.dat");
    seen.push_back({m.text(DofBox::ChannelA), m.text(DofBox::ChannelB)});
  }
  EXPECT_EQ(foretold, seen);
}

INSTANTIATE_TEST_SUITE_P(
    DofLabelling, Queueing,
    testing::Values(
        QueueCase{"defaults", 0, "1", "XYZ", {"1X", "1Y", "1Z", "2X", "2Y"}},
        QueueCase{"increment 2", 0, "2", "XYZ", {"1X", "1Y", "1Z", "3X", "3Y"}},
        QueueCase{"increment 0", 0, "0", "XYZ", {"1X", "1X", "1X", "1X", "1X"}},
        QueueCase{"increment rounds to 0", 0, "0.5", "XYZ", {"1X", "1X", "1X", "1X"}},
        QueueCase{"increment -1", 0, "-1", "XYZ", {"1X", "2Z", "2Y", "2X", "3Z", "3Y"}},
        // The scroll bar moves by the rounded increment; the point grows by the increment.
        QueueCase{"increment 1.5", 0, "1.5", "XYZ", {"1X", "1Y", "1Z", "2.5X", "2.5Y"}},
        QueueCase{"huge increment", 0, "1E9", "XYZ", {"1X", "1Y", "1Z", "3000X", "3000Y"}},
        QueueCase{"X-YZ", 0, "1", "X-YZ", {"1X", "-1Y", "1Z", "2X", "-2Y"}},
        QueueCase{"X-Y", 0, "1", "X-Y", {"1X", "-1Y", "2X", "-2Y", "3X"}},
        QueueCase{"ZYX steps in text order", 0, "1", "ZYX", {"1X", "1Y", "1X", "2Z", "2Y"}},
        QueueCase{"empty direction box", 0, "1", "", {"1X", "1X", "1X", "1X"}},
        QueueCase{"neither option: A roves", -1, "1", "XYZ", {"1X", "1Y", "1Z", "2X"}},
        QueueCase{"channel B fixed", 1, "1", "XYZ", {"1X", "1Y", "1Z", "2X"}}),
    [](const testing::TestParamInfo<QueueCase>& testInfo) {
      std::string name;
      for (const char* p = testInfo.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(DofLabelling, StepsAtBothEndsOfThePointRange) {
  DofLabelling m;
  m.clickArrow(Channel::A, false);  // 1 to 0: not above LastDofPoint, a step back
  EXPECT_EQ(m.text(DofBox::ChannelA), "1Z");
  EXPECT_EQ(m.scrollValue(Channel::A), 1);
  EXPECT_EQ(m.directionPosition(), 2);
  EXPECT_EQ(m.lastDofPoint(Channel::A), 1);

  m.setText(DofBox::ChannelA, "3000Z");
  m.clickArrow(Channel::A, true);  // 3000 to 3001
  EXPECT_EQ(m.text(DofBox::ChannelA), "3000X");
  EXPECT_EQ(m.scrollValue(Channel::A), 3000);
  EXPECT_EQ(m.lastDofPoint(Channel::A), 3000);

  m.setScrollValue(Channel::A, 5000);  // a bar never leaves its range
  EXPECT_EQ(m.scrollValue(Channel::A), 3000);
  EXPECT_EQ(m.text(DofBox::ChannelA), "3000Y");
}

TEST(DofLabelling, RovingAdvanceStaysInsideTheScrollRange) {
  // Increment 5 near the top: the bar is asked for 3005 and stops at 3001, which is still
  // a forward step, so the labels keep cycling the directions at point 3000.
  DofLabelling m;
  m.clickOption(Channel::A);
  m.setText(DofBox::Increment, "5");
  m.clickArrow(Channel::B, false);  // a step back to 1Z puts the direction at Z
  m.setText(DofBox::ChannelB, "2995Z");
  Recorder rec(m);
  for (int f = 0; f < 4; ++f) m.addSourceFile("f.dat");
  Strings recorded;
  for (std::size_t g = 0; g < 4; ++g) recorded.push_back(LabelOfLine(m.list2()[4 * g + 2]));
  EXPECT_EQ(recorded, (Strings{"2995Z", "3000X", "3000Y", "3000Z"}));
  EXPECT_EQ(m.text(DofBox::ChannelB), "3000X");
  EXPECT_EQ(m.scrollValue(Channel::B), 3000);
  EXPECT_EQ(rec.scrollValues, (std::vector<int>{3000, 3001, 3000, 3001, 3000, 3001, 3000}));

  // A large negative increment at the bottom asks for -4 and gets 0: a step back.
  DofLabelling low;
  low.clickOption(Channel::A);
  low.setText(DofBox::Increment, "-5");
  low.addSourceFile("f.dat");
  EXPECT_EQ(low.text(DofBox::ChannelB), "6Z");
  EXPECT_EQ(low.scrollValue(Channel::B), 6);
}

TEST(DofLabelling, TypingIntoAChannelBox) {
  struct Case {
    const char* typed;
    const char* box;
    int scroll;
    const char* fixedBox;
  };
  const Case cases[] = {
      {"12y ", "12Y", 12, "12Y"},     {" 7z", "7Z", 7, "7Z"},
      {"-5y", "-5Y", 5, "-5Y"},       {"5000X", "5000X", 3000, "5000X"},
      {"12", "12", 1, "1X"},          {"0X", "0X", 1, "1X"},
      {"   ", "   ", 1, "1X"},        {"1.5x", "1.5X", 2, "1.5X"},
      {"2.5X", "2.5X", 2, "2.5X"},
  };
  for (const auto& c : cases) {
    DofLabelling m;
    m.clickOption(Channel::A);
    m.setText(DofBox::ChannelA, c.typed);
    EXPECT_EQ(m.text(DofBox::ChannelA), c.box) << c.typed;
    EXPECT_EQ(m.scrollValue(Channel::A), c.scroll) << c.typed;
    EXPECT_EQ(m.text(DofBox::Fixed), c.fixedBox) << c.typed;
    EXPECT_EQ(m.lastDofPoint(Channel::A), 0) << c.typed;
    EXPECT_EQ(m.directionPosition(), 0) << c.typed;
  }
}

// What the roving channel's box takes, typed or set from code, is where its next step starts:
// its point and the place of its direction in the list. Labels a step or a drag writes are
// not taken up again, so the drag keeps its direction place. Each action is "A=label" or
// "B=label" (typed into that box), "+" (add a file), "opt A" or "opt B", "drag A v" or
// "release A v"; the groups are read back as "A label/B label".
TEST(DofLabelling, TypedLabelsAreFollowed) {
  struct Case {
    const char* what;
    const char* directions;
    const char* increment;
    Strings actions;
    Strings groups;
  };
  const Case cases[] = {
      {"1Y at start", "XYZ", "1", {"A=1Y", "+", "+", "+"}, {"1Y/1X", "1Z/1X", "2X/1X"}},
      {"5Y at start", "XYZ", "1", {"A=5Y", "+", "+", "+"}, {"5Y/1X", "5Z/1X", "6X/1X"}},
      {"99Z", "XYZ", "1", {"A=99Z", "+", "+", "+"}, {"99Z/1X", "100X/1X", "100Y/1X"}},
      {"-1Y takes the bare Y", "XYZ", "1", {"A=-1Y", "+", "+", "+"},
       {"-1Y/1X", "1Z/1X", "2X/1X"}},
      {"lower case with blanks", "XYZ", "1", {"A= 7y ", "+", "+"}, {"7Y/1X", "7Z/1X"}},
      {"1X after the box showed 1Y", "XYZ", "1", {"+", "A=1X", "+", "+", "+"},
       {"1X/1X", "1X/1X", "1Y/1X", "1Z/1X"}},
      {"1X after a typed 5Y", "XYZ", "1", {"A=5Y", "A=1X", "+", "+", "+"},
       {"1X/1X", "1Y/1X", "1Z/1X"}},
      {"B roves when A is fixed", "XYZ", "1", {"opt A", "B=3Z", "+", "+"},
       {"1X/3Z", "1X/4X"}},
      {"over 3000", "XYZ", "1", {"A=5000X", "+", "+"}, {"5000X/1X", "3000Y/1X"}},
      {"unusable label: the step goes on from where it was", "XYZ", "1", {"A=12", "+", "+"},
       {"12/1X", "1Y/1X"}},
      // The second X already is an X: both X entries are still stepped through.
      {"XX keeps its place", "XX", "1", {"+", "A=4X", "+", "+", "+"},
       {"1X/1X", "4X/1X", "5X/1X", "5X/1X"}},
      {"X-YZ signed entry", "X-YZ", "1", {"A=-3Y", "+", "+", "+"},
       {"-3Y/1X", "3Z/1X", "4X/1X"}},
      {"X-YZ has no bare Y: the place stays", "X-YZ", "1", {"A=3Y", "+", "+", "+"},
       {"3Y/1X", "-3Y/1X", "3Z/1X"}},
      {"increment 0", "XYZ", "0", {"A=5Y", "+", "+", "+"}, {"5Y/1X", "5Y/1X", "5Y/1X"}},
      {"increment -1 steps back from the typed label", "XYZ", "-1", {"A=5Y", "+", "+", "+"},
       {"5Y/1X", "5X/1X", "6Z/1X"}},
      {"increment 2", "XYZ", "2", {"A=5Y", "+", "+", "+"}, {"5Y/1X", "5Z/1X", "7X/1X"}},
      // A drag shows the drag order's letter at the step place and keeps that place; its
      // release steps back from there.
      {"ZYX with a drag", "ZYX", "1", {"drag A 10", "release A 10", "+", "+"},
       {"9X/1X", "10Z/1X"}},
      // The channel that starts to rove goes on from the label it shows, with no skip.
      {"fixed-channel switch", "XYZ", "1", {"+", "+", "opt A", "+", "+", "opt B", "+", "+"},
       {"1X/1X", "1Y/1X", "1X/1X", "1X/1Y", "1X/1X", "1Y/1X"}},
  };
  for (const auto& c : cases) {
    DofLabelling m;
    m.setText(DofBox::Directions, c.directions);
    m.setText(DofBox::Increment, c.increment);
    for (const std::string& action : c.actions) {
      const auto channel = [&](std::size_t at) { return action[at] == 'A' ? Channel::A : Channel::B; };
      if (action == "+") {
        m.addSourceFile("f.dat");
      } else if (action.size() > 1 && action[1] == '=') {
        m.setText(CurrentDofBox(channel(0)), action.substr(2));
      } else if (action.starts_with("opt ")) {
        m.clickOption(channel(4));
      } else if (action.starts_with("drag ")) {
        m.dragScroll(channel(5), std::stoi(action.substr(7)));
      } else if (action.starts_with("release ")) {
        m.setScrollValue(channel(8), std::stoi(action.substr(10)));
      } else {
        FAIL() << "unknown action " << action;
      }
    }
    Strings groups;
    for (std::size_t g = 0; g < static_cast<std::size_t>(m.groupCount()); ++g)
      groups.push_back(LabelOfLine(m.list2()[4 * g + 1]) + "/" + LabelOfLine(m.list2()[4 * g + 2]));
    EXPECT_EQ(groups, c.groups) << c.what;
  }
}

// The roving step held at point 3000 is told by the Add that makes it; each click says it once.
TEST(DofLabelling, AnAddHeldAtTheEndOfThePointRangeSaysSo) {
  DofLabelling m;
  m.clickOption(Channel::A);
  m.setText(DofBox::ChannelB, "2999Y");
  // 2999Z, 3000X (reached, not held), 3000Y, 3000Z, then 3000X again: held.
  std::vector<std::optional<PointHold>> holds;
  for (int f = 0; f < 6; ++f) holds.push_back(m.addSourceFile("f.dat"));
  const PointHold held{Channel::B, 3000, "3000X"};
  EXPECT_EQ(holds, (std::vector<std::optional<PointHold>>{std::nullopt, std::nullopt,
                                                          std::nullopt, std::nullopt, held,
                                                          std::nullopt}));
  EXPECT_EQ(PointHoldText(held),
            "Channel B is held at point 3000, the end of the point range: its labels repeat "
            "from 3000X on, and files given the same labels write the same output file.");

  // "Add All->" over many files: the first hold of the click.
  const Strings files(7, "f.dat");
  EXPECT_EQ(m.addAll(files), held);
  EXPECT_EQ(m.groupCount(), 13);
  EXPECT_EQ(m.text(DofBox::ChannelB), "3000Z");
  EXPECT_EQ(m.addSelected(Strings{"g.dat"}, 1), held);

  // Increment 0 never moves, so it never holds; a hold at the start of the range is one too.
  DofLabelling still;
  still.setText(DofBox::Increment, "0");
  still.setText(DofBox::ChannelA, "3000Z");
  EXPECT_EQ(still.addAll(files), std::nullopt);
  DofLabelling low;
  low.setText(DofBox::ChannelA, "1Y");
  low.clickArrow(Channel::A, false);  // 1X
  low.clickArrow(Channel::A, false);  // wraps back to 1Z, held at 1
  EXPECT_EQ(low.text(DofBox::ChannelA), "1Z");
  EXPECT_EQ(low.addSourceFile("f.dat"), std::nullopt);  // the arrow's hold is not the Add's
}

TEST(DofLabelling, AfterAnOversizedPointTheNextStepWrites3000) {
  DofLabelling m;
  m.setText(DofBox::ChannelA, "5000X");
  EXPECT_EQ(m.scrollValue(Channel::A), 3000);
  m.clickArrow(Channel::A, true);
  EXPECT_EQ(m.text(DofBox::ChannelA), "3000Y");
  EXPECT_EQ(m.scrollValue(Channel::A), 3000);
}

TEST(DofLabelling, ABoundBoxShowsTheModelsTextWithTheCaretAtTheEnd) {
  DofLabelling m;
  m.clickOption(Channel::A);
  m.setText(DofBox::ChannelA, "");
  Recorder rec(m);
  for (char c : std::string("12y ")) rec.type(3, c);
  EXPECT_EQ(rec.box[3], "12Y");
  EXPECT_EQ(rec.caret[3], 3);
  EXPECT_EQ(rec.box[0], "12Y");
  EXPECT_EQ(m.scrollValue(Channel::A), 12);

  // The text needs no rewriting, yet the caret still goes to the end.
  rec.caret[3] = 0;
  rec.type(3, '-');
  EXPECT_EQ(rec.box[3], "-12Y");
  EXPECT_EQ(rec.caret[3], 4);

  // Whole text at once, as a paste.
  m.setText(DofBox::ChannelB, "3z ");
  EXPECT_EQ(rec.box[4], "3Z");
  EXPECT_EQ(rec.caret[4], 2);
}

TEST(DofLabelling, NestedChangesFollowTheBusyFlag) {
  DofLabelling m;
  m.clickOption(Channel::A);
  Recorder rec(m);

  // A channel box edit moves the fixed box and its scroll bar while busy: neither handler
  // acts, so no step runs and the fixed box's caret stays put.
  m.setText(DofBox::ChannelA, "12x");
  EXPECT_EQ(rec.events, (std::vector<Recorder::Event>{{"text", 3, false},
                                                      {"text", 3, false},
                                                      {"text", 0, true},
                                                      {"scroll", 0, true},
                                                      {"caret", 3, false},
                                                      {"caret", 3, false}}));
  EXPECT_EQ(m.text(DofBox::ChannelA), "12X");
  EXPECT_EQ(m.text(DofBox::Fixed), "12X");
  EXPECT_EQ(m.lastDofPoint(Channel::A), 0);
  EXPECT_EQ(m.directionPosition(), 0);

  // A scroll step writes the box while not busy: the box's handler brings the bar back to
  // the label's point and copies the label into the fixed box.
  rec.events.clear();
  rec.scrollValues.clear();
  m.clickArrow(Channel::A, true);
  EXPECT_EQ(rec.events, (std::vector<Recorder::Event>{{"scroll", 0, false},
                                                      {"text", 3, false},
                                                      {"text", 0, true},
                                                      {"scroll", 0, true},
                                                      {"caret", 3, false}}));
  EXPECT_EQ(rec.scrollValues, (std::vector<int>{13, 12}));
  EXPECT_EQ(m.text(DofBox::ChannelA), "12Y");
  EXPECT_EQ(m.text(DofBox::Fixed), "12Y");
  EXPECT_EQ(m.lastDofPoint(Channel::A), 12);
  EXPECT_FALSE(m.dofSyncBusy());

  // The fixed box feeds the fixed channel, whose handler moves the bar.
  m.setText(DofBox::Fixed, "4r");
  EXPECT_EQ(m.text(DofBox::ChannelA), "4R");
  EXPECT_EQ(m.scrollValue(Channel::A), 4);
  EXPECT_TRUE(rec.saw("caret", 0));
}

TEST(DofLabelling, ChannelOptions) {
  DofLabelling m;
  // Neither selected: B is fixed and fed by the fixed box, but does not feed it back.
  m.setText(DofBox::Fixed, "7z");
  EXPECT_EQ(m.text(DofBox::Fixed), "7Z");
  EXPECT_EQ(m.text(DofBox::ChannelB), "7Z");
  EXPECT_EQ(m.scrollValue(Channel::B), 7);
  EXPECT_EQ(m.text(DofBox::ChannelA), "1X");
  m.setText(DofBox::ChannelB, "9y");
  EXPECT_EQ(m.text(DofBox::Fixed), "7Z");

  // Choosing B copies the fixed DOF into B's box; from then on B feeds the fixed box.
  m.clickOption(Channel::B);
  EXPECT_TRUE(m.optionSelected(Channel::B));
  EXPECT_EQ(m.text(DofBox::ChannelB), "7Z");
  EXPECT_EQ(m.scrollValue(Channel::B), 7);
  m.setText(DofBox::ChannelB, "9y");
  EXPECT_EQ(m.text(DofBox::Fixed), "9Y");
  m.setText(DofBox::Fixed, "2x");  // unusable labels go nowhere, usable ones to the fixed channel
  EXPECT_EQ(m.text(DofBox::ChannelB), "2X");
  m.setText(DofBox::Fixed, "2");
  EXPECT_EQ(m.text(DofBox::ChannelB), "2X");

  m.clickOption(Channel::A);
  EXPECT_TRUE(m.optionSelected(Channel::A));
  EXPECT_FALSE(m.optionSelected(Channel::B));
  EXPECT_EQ(m.text(DofBox::ChannelA), "2");  // the fixed box is copied as it stands
  EXPECT_EQ(m.scrollValue(Channel::A), 1);
  EXPECT_EQ(m.rovingChannel(), Channel::B);
}

TEST(DofLabelling, IncrementBoxSetsTheSmallStep) {
  struct Case {
    const char* text;
    int step;
  };
  const Case cases[] = {
      {"2", 2},   {"2.5", 2}, {"3.5", 4},    {"0", 1},         {"0.3", 1},     {"-4", 4},
      {"abc", 1}, {"7x", 7},  {"2999.5", 3000}, {"3000", 5},   {"1E9", 5},
  };
  for (const auto& c : cases) {
    DofLabelling m;
    m.setText(DofBox::Increment, "5");
    m.setText(DofBox::Increment, c.text);
    EXPECT_EQ(m.smallStep(), c.step) << c.text;
  }
  // On the fixed channel a typed label is not followed: LastDofPoint is the last step's.
  DofLabelling m;
  m.clickOption(Channel::A);
  m.setText(DofBox::Increment, "5");
  m.clickArrow(Channel::A, true);
  EXPECT_EQ(m.text(DofBox::ChannelA), "1Y");  // the step itself moves one direction
  m.setText(DofBox::ChannelA, "20X");
  m.clickArrow(Channel::A, false);
  EXPECT_EQ(m.scrollValue(Channel::A), 20);
  EXPECT_EQ(m.text(DofBox::ChannelA), "20Z");  // 15 is still above LastDofPoint 1: a step forward
  EXPECT_EQ(m.directionPosition(), 2);

  // The roving channel goes on from the label typed: 15 is below 20, a step back.
  DofLabelling roving;
  roving.setText(DofBox::Increment, "5");
  roving.clickArrow(Channel::A, true);
  roving.setText(DofBox::ChannelA, "20X");
  roving.clickArrow(Channel::A, false);
  EXPECT_EQ(roving.text(DofBox::ChannelA), "15Z");
  EXPECT_EQ(roving.scrollValue(Channel::A), 15);
  EXPECT_EQ(roving.directionPosition(), 2);
}

TEST(DofLabelling, DirectionBoxHoldsSixCharacters) {
  DofLabelling m;
  m.setText(DofBox::Directions, "xyzrtpx");
  EXPECT_EQ(m.text(DofBox::Directions), "XYZRTP");
}

TEST(DofLabelling, DragShowsTheDragOrderLetterAtTheStepPosition) {
  DofLabelling m;
  m.setText(DofBox::Directions, "ZYX");
  const Strings expected = {"10X", "20Y", "30Z"};
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(m.directionPosition(), n);
    m.dragScroll(Channel::A, 10 * (n + 1));
    EXPECT_EQ(m.text(DofBox::ChannelA), expected[static_cast<std::size_t>(n)]);
    EXPECT_EQ(m.lastDofPoint(Channel::A), 10 * (n + 1));
    EXPECT_EQ(m.scrollValue(Channel::A), 10 * (n + 1));
    EXPECT_EQ(m.directionPosition(), n);
    m.clickArrow(Channel::B, true);  // channel B's step moves the shared direction position
  }
  EXPECT_EQ(m.text(DofBox::ChannelB), "2Z");
}

TEST(DofLabelling, DragEnds) {
  {
    // Releasing the thumb is a Change although the value stands where the preview put it;
    // the value is not above LastDofPoint, so the step goes back.
    DofLabelling m;
    m.dragScroll(Channel::A, 10);
    EXPECT_TRUE(m.dragging(Channel::A));
    EXPECT_EQ(m.text(DofBox::ChannelA), "10X");
    m.setScrollValue(Channel::A, 10);
    EXPECT_FALSE(m.dragging(Channel::A));
    EXPECT_EQ(m.text(DofBox::ChannelA), "9Z");
    EXPECT_EQ(m.scrollValue(Channel::A), 9);
    m.setScrollValue(Channel::A, 9);  // no drag, no change: nothing runs
    EXPECT_EQ(m.text(DofBox::ChannelA), "9Z");
  }
  {
    // Past either end the preview shows the end point and the bar follows the label.
    DofLabelling m;
    m.dragScroll(Channel::A, 5);
    m.dragScroll(Channel::A, 0);
    EXPECT_EQ(m.text(DofBox::ChannelA), "1X");
    EXPECT_EQ(m.scrollValue(Channel::A), 1);
    m.dragScroll(Channel::A, 3001);
    EXPECT_EQ(m.text(DofBox::ChannelA), "3000X");
    EXPECT_EQ(m.lastDofPoint(Channel::A), 3000);
  }
  {
    // With no directions a drag writes bare numbers and a step changes nothing.
    DofLabelling m;
    m.setText(DofBox::Directions, "");
    m.clickArrow(Channel::A, true);
    EXPECT_EQ(m.text(DofBox::ChannelA), "1X");
    EXPECT_EQ(m.scrollValue(Channel::A), 2);
    m.dragScroll(Channel::A, 10);
    EXPECT_EQ(m.text(DofBox::ChannelA), "10");
    m.setScrollValue(Channel::A, 10);
    EXPECT_EQ(m.text(DofBox::ChannelA), "10");
    EXPECT_EQ(m.scrollValue(Channel::A), 10);
  }
  {
    // Shortened directions: a position the list no longer reaches gives a bare number.
    DofLabelling m;
    m.clickArrow(Channel::A, false);  // DP 2, 1Z
    m.setText(DofBox::Directions, "X");
    m.dragScroll(Channel::A, 5);
    EXPECT_EQ(m.text(DofBox::ChannelA), "5");
  }
}

TEST(DofLabelling, RemovingSelectedFiles) {
  struct Case {
    std::vector<int> selected;
    Strings list1;
    std::vector<int> keptGroups;
  };
  const Case cases[] = {
      {{1}, {"A.DAT", "C.DAT"}, {0, 2}},
      {{0, 2}, {"B.DAT"}, {1}},
      {{}, {"A.DAT", "B.DAT", "C.DAT"}, {0, 1, 2}},
      {{0, 1, 2}, {}, {}},
  };
  for (const auto& c : cases) {
    DofLabelling m;
    m.clickOption(Channel::A);
    m.addAll(Strings{"a.dat", "b.dat", "c.dat"});
    const DofList before = m.list2();
    const std::string current = m.text(DofBox::ChannelB);
    for (int s : c.selected) m.setListSelection(s, true);
    m.removeSelected(3);
    DofList expected;
    for (int g : c.keptGroups)
      expected.insert(expected.end(), before.begin() + 4 * g, before.begin() + 4 * g + 4);
    EXPECT_EQ(m.list1(), c.list1);
    EXPECT_EQ(m.list2(), expected);
    EXPECT_EQ(m.text(DofBox::ChannelB), current);
    for (int k = 0; k < static_cast<int>(m.list1().size()); ++k) EXPECT_FALSE(m.list1Selected(k));
  }
}

TEST(DofLabelling, RemovingFromALoadedListShortOfLines) {
  DofLabelling m;
  m.replaceLists({"A.DAT", "B.DAT"}, {"A.DAT", "Chan.A:1X", "Chan.B:1X", "", "B.DAT"});
  m.setListSelection(1, true);
  m.removeSelected(0);
  EXPECT_EQ(m.list1(), Strings{"A.DAT"});
  EXPECT_EQ(m.list2(), (DofList{"A.DAT", "Chan.A:1X", "Chan.B:1X", ""}));
}

TEST(DofLabelling, LoadingListsKeepsTheLabellingState) {
  DofLabelling m;
  m.clickOption(Channel::A);
  m.addAll(Strings{"a.dat", "b.dat"});
  m.setListSelection(0, true);
  m.replaceLists({"X.DAT"}, {"X.DAT", "Chan.A:5Z", "Chan.B:-2Y", ""});
  EXPECT_EQ(m.list1(), Strings{"X.DAT"});
  EXPECT_FALSE(m.list1Selected(0));
  EXPECT_EQ(m.text(DofBox::ChannelB), "1Z");
  EXPECT_EQ(m.directionPosition(), 2);
  EXPECT_EQ(m.lastDofPoint(Channel::B), 1);
  m.addSourceFile("y.dat");
  EXPECT_EQ(m.list2().back(), "");
  EXPECT_EQ(m.list2()[6], "Chan.B:1Z");
}

TEST(DofLabelling, QueueButtons) {
  struct Step {
    const char* what;
    void (*act)(DofLabelling&);
    bool add, addAll, remove, removeAll;
  };
  const Step steps[] = {
      {"Add-> without a selection", [](DofLabelling& m) { m.addSelected({}, 3); },
       true, true, false, false},
      {"Add-> with File1 empty", [](DofLabelling& m) { m.addSelected({}, 0); },
       false, false, false, false},
      {"click in File1", [](DofLabelling& m) { m.clickFileList(true); },
       true, false, false, false},
      {"Add All->", [](DofLabelling& m) { m.addAll(Strings{"a.dat", "b.dat"}); },
       true, true, false, true},
      {"click in List1", [](DofLabelling& m) { m.clickList1(true); },
       true, true, true, true},
      {"<-Remove without a selection", [](DofLabelling& m) { m.removeSelected(2); },
       true, true, true, true},
      {"<-Remove one of two",
       [](DofLabelling& m) {
         m.setListSelection(0, true);
         m.removeSelected(2);
       },
       true, true, true, true},
      {"click in List1 without a current entry", [](DofLabelling& m) { m.clickList1(false); },
       true, true, false, true},
      {"<-Remove All", [](DofLabelling& m) { m.removeAll(2); },
       true, true, false, false},
      {"load empty lists", [](DofLabelling& m) { m.replaceLists({}, {}); },
       true, true, false, false},
      {"load one file", [](DofLabelling& m) { m.replaceLists({"X.DAT"}, {"X.DAT", "", "", ""}); },
       true, true, false, true},
      {"Translate with File1 empty", [](DofLabelling& m) { m.updateQueueButtons(0); },
       false, false, false, true},
      {"click in File1 without a current entry", [](DofLabelling& m) { m.clickFileList(false); },
       false, false, false, true},
  };
  DofLabelling m;
  for (const auto& s : steps) {
    s.act(m);
    EXPECT_EQ(m.commandEnabled(Command::Add), s.add) << s.what;
    EXPECT_EQ(m.commandEnabled(Command::AddAll), s.addAll) << s.what;
    EXPECT_EQ(m.commandEnabled(Command::Remove), s.remove) << s.what;
    EXPECT_EQ(m.commandEnabled(Command::RemoveAll), s.removeAll) << s.what;
  }
  EXPECT_EQ(m.list1(), Strings{"X.DAT"});
}

}  // namespace
}  // namespace kt
