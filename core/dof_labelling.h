#pragma once
// The DOF labelling controls of the main window without the window: the fixed-DOF, increment
// and direction boxes, the two current-DOF boxes with their scroll bars, the channel options,
// the queue (List1, List2) and the enabled states of the queue buttons. Every operation runs
// the same handlers the window runs, with nested change semantics: setting a text or a scroll
// value from inside a handler runs that control's handler at once, and only when the value
// really changes. The desktop window binds its widgets to one instance; the batch translator
// drives another, so both queue files with identical labels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/dof_list.h"
#include "core/tables.h"

namespace kt {

inline constexpr int kMaxDofPoint = 3000;

// The labelling boxes Text0(k), by k.
enum class DofBox { Fixed, Increment, Directions, ChannelA, ChannelB };
inline constexpr std::size_t kDofBoxCount = 5;
// The two measurement channels: HScroll1(i), Option1(i) and the current-DOF box of each.
enum class Channel { A, B };
// The command buttons Cmd0(c), by c: "Translate" and the four queue buttons.
enum class Command { Translate, Add, AddAll, Remove, RemoveAll };
inline constexpr std::size_t kCommandCount = 5;

// The control number a value stands for (Text0(3) is DofBox::ChannelA), for array slots.
template <typename E>
  requires std::is_enum_v<E>
constexpr std::size_t IndexOf(E e) {
  return static_cast<std::size_t>(e);
}
constexpr DofBox CurrentDofBox(Channel c) {
  return c == Channel::A ? DofBox::ChannelA : DofBox::ChannelB;
}
constexpr Channel OtherChannel(Channel c) { return c == Channel::A ? Channel::B : Channel::A; }

struct DofLabelReading {
  int count = 0;       // how many different direction letters the label holds
  double point = 0.0;  // signed, magnitude at most kMaxDofPoint
  bool usable() const { return count != 0 && point != 0.0; }
};

// "12Z" gives {1, 12}, "-3Y" {1, -3}, "12" {0, 0}, "5000X" {1, 3000}. Letters are
// case-sensitive: "12y" holds no direction.
DofLabelReading ParseDofLabel(std::string_view label);

// Step order follows the text, every occurrence counted ("ZYX" gives Z, Y, X; "XX" gives X, X).
// Drag order follows XYZRTP, each letter once ("ZYX" gives X, Y, Z). An entry is "-" plus
// the letter when the letter follows a "-".
enum class DirectionOrder { Step, Drag };
std::vector<std::string> DirectionList(std::string_view text, DirectionOrder order);

// 12 with "X" gives "12X", with "-Y" "-12Y", with "" the bare number "12". A fractional
// point keeps its fraction ("2.5X"), written with at most 15 significant digits.
std::string WriteDofLabel(double point, std::string_view entry);

// Notifications for a widget binding. Each one says that the model's state has already
// changed; read the new state back from the model. Notifications arrive in the middle of an
// operation (nested changes included), so a listener must not call the model's operations.
class DofLabellingListener {
 public:
  virtual ~DofLabellingListener() = default;
  virtual void textChanged(DofBox /*box*/) {}
  virtual void caretToEnd(DofBox /*box*/) {}  // the caret goes after the box's last character
  virtual void scrollValueChanged(Channel /*channel*/) {}  // HScroll1(channel)
  virtual void smallStepChanged() {}             // both scroll bars
  virtual void optionChanged() {}                // Option1(0), Option1(1)
  virtual void listsChanged() {}                 // List1 entries or List2 lines
  virtual void selectionChanged() {}             // List1's selected entries
  virtual void buttonsChanged() {}               // enabled states of Cmd0(1) to Cmd0(4)
};

// A roving step that the point range stopped: the channel stays at point (1 or 3000), so the
// labels it gets from here repeat, starting with label.
struct PointHold {
  Channel channel = Channel::A;
  int point = 0;
  std::string label;
  friend bool operator==(const PointHold&, const PointHold&) = default;
};

// The message that says so, once per Add click (the batch translator's warning too).
std::string PointHoldText(const PointHold& hold);

class DofLabelling {
 public:
  static constexpr int kScrollMin = 0;
  static constexpr int kScrollMax = 3001;  // one past the last point, so an arrow at 3000 moves
  static constexpr int kDirectionTextLimit = 6;

  DofLabelling();

  // Not owned; nullptr for none.
  void setListener(DofLabellingListener* listener) { listener_ = listener; }

  // State.
  const std::string& text(DofBox box) const { return texts_.at(IndexOf(box)); }
  int scrollValue(Channel c) const { return scroll_.at(IndexOf(c)); }
  int smallStep() const { return smallStep_; }
  bool optionSelected(Channel c) const { return option_.at(IndexOf(c)); }
  // Channel A is fixed only while Option1(0) is selected; with neither selected B is fixed.
  Channel fixedChannel() const { return option_[0] ? Channel::A : Channel::B; }
  Channel rovingChannel() const { return OtherChannel(fixedChannel()); }
  bool dofSyncBusy() const { return busy_; }
  std::int16_t lastDofPoint(Channel c) const { return lastDofPoint_.at(IndexOf(c)); }
  std::int16_t directionPosition() const { return directionPosition_; }
  bool dragging(Channel c) const { return dragging_.at(IndexOf(c)); }
  const std::vector<std::string>& list1() const { return list1_; }
  bool list1Selected(int index) const { return list1Selected_.at(static_cast<std::size_t>(index)); }
  const DofList& list2() const { return list2_; }
  int groupCount() const { return GroupCount(list2_); }
  // The queue buttons only; "Translate" is the window's and always reads false here.
  bool commandEnabled(Command c) const { return enabled_.at(IndexOf(c)); }

  // A box gets a new text, typed or set from code. The directions box holds at most
  // kDirectionTextLimit characters; the rest is cut off as the box would refuse it. A usable
  // label the roving channel's box takes is followed: the next step starts from it.
  void setText(DofBox box, std::string_view text);

  // HScroll1 Change: an arrow or trough click, code, or the end of a drag. After
  // dragScroll the next call ends the drag and always runs the step, because the bar's value
  // already moved with the thumb; otherwise the step runs only when the value changes.
  // Values are kept inside kScrollMin..kScrollMax.
  void setScrollValue(Channel c, int value);
  // An arrow click: the value moves by the small step (forward: to the right).
  void clickArrow(Channel c, bool forward);
  // HScroll1 Scroll: the thumb is dragged to value; the label follows without a step.
  void dragScroll(Channel c, int value);

  // Option1 Click, run on every click: the fixed DOF goes into the channel's box, and a
  // channel that starts to rove follows the label it shows.
  void clickOption(Channel c);

  // Queues one source file and advances the roving channel: HScroll1(r) moves by the point
  // increment rounded to an integer (halves to even), kept inside the scroll range, so an
  // increment that rounds to 0 leaves both channels as they are, and the step still runs
  // forward from 3000 (to 3001) and back from 1 (to 0). Returns the hold when the step
  // that followed could not leave the point it was at.
  std::optional<PointHold> addSourceFile(std::string_view name);
  // "Add->" (also a double-click in File1): the selected File1 entries, first to last.
  // Each returns the first hold of its adds.
  std::optional<PointHold> addSelected(std::span<const std::string> selectedNames,
                                       int fileListCount);
  // "Add All->" (also a double-click in List1): every File1 entry, first to last.
  std::optional<PointHold> addAll(std::span<const std::string> fileListNames);
  void setListSelection(int index, bool selected);
  // "<-Remove": every selected List1 entry with its four List2 lines.
  void removeSelected(int fileListCount);
  // "<-Remove All".
  void removeAll(int fileListCount);
  // Runs at the end of every Cmd0 click ("Translate" included); the add and remove
  // operations above run it themselves.
  void updateQueueButtons(int fileListCount);
  // A click in File1 sets "Add->", a click in List1 sets "<-Remove", to whether that list
  // has a current entry.
  void clickFileList(bool hasCurrent);
  void clickList1(bool hasCurrent);
  // A loaded setup file replaces both lists; the current DOFs stay as they are.
  void replaceLists(std::vector<std::string> list1, DofList list2);

  // The channel A and channel B labels the current-DOF boxes would show after each of the
  // next count files added, worked out on a copy of the labelling state: this model, its
  // queue and its listener are left untouched.
  struct LabelPair {
    std::string channelA;
    std::string channelB;
    friend bool operator==(const LabelPair&, const LabelPair&) = default;
  };
  std::vector<LabelPair> labelsAfterAdds(int count) const;

 private:
  void assignText(DofBox box, std::string text);
  void assignScroll(Channel c, int value);
  void setSmallStep(int step);
  void setEnabled(Command c, bool enabled, bool& changed);
  void onTextChange(DofBox box);
  void onScrollChange(Channel c);
  void onScrollDrag(Channel c);
  // A scroll step or drag preview writes the label; such a label is never followed.
  void writeStepLabel(Channel c, std::string label);
  // The roving channel goes on from a label it takes: LastDofPoint becomes the label's point
  // and DirectionPosition the place of its direction in the step-order list.
  void followLabel(Channel c, std::string_view shown, const DofLabelReading& label);

  std::array<std::string, kDofBoxCount> texts_;
  std::array<int, 2> scroll_{1, 1};
  int smallStep_ = 1;
  std::array<bool, 2> option_{};
  bool busy_ = false;
  std::array<std::int16_t, 2> lastDofPoint_{};
  std::int16_t directionPosition_ = 0;
  std::array<bool, 2> dragging_{};
  bool stepWriting_ = false;
  std::optional<PointHold> hold_;  // set by a step that the point range stopped
  std::vector<std::string> list1_;
  std::vector<bool> list1Selected_;
  DofList list2_;
  std::array<bool, kCommandCount> enabled_{false, true, true, false, false};  // by Command
  DofLabellingListener* listener_ = nullptr;
};

}  // namespace kt
