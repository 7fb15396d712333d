/*
 * Models the labelling controls as state plus handlers that call one another directly. assignText
 * and assignScroll store a value, tell the listener and run onTextChange or onScrollChange only
 * when the value differs, which is what ends every nested chain. A scroll change steps the roving
 * channel through the direction list and writes the new label into its box; that box's handler
 * then moves the bar back to the label's point. busy_ stops stepping while a handler moves a bar,
 * and stepWriting_ keeps a step's own label from being followed.
 */
#include "core/dof_labelling.h"

#include <algorithm>
#include <cmath>

#include "core/dof_code.h"
#include "core/file_problem.h"
#include "core/number_text.h"
#include "core/text.h"
#include "core/texts.h"

namespace kt {

namespace {

bool IsDirectionLetter(char c) { return DirectionLetters.find(c) != std::string_view::npos; }

// Only a "-" directly before the letter makes a negative entry; at position 0 there is nothing
// before it.
std::string Entry(std::string_view text, std::size_t at) {
  std::string entry;
  if (at > 0 && text[at - 1] == '-') entry = "-";
  return entry + text[at];
}

// A position the list does not reach (the direction text was shortened) gives no entry.
std::string_view EntryAt(const std::vector<std::string>& list, int position) {
  if (position < 0 || position >= static_cast<int>(list.size())) return {};
  return list[static_cast<std::size_t>(position)];
}

}  // namespace

DofLabelReading ParseDofLabel(std::string_view label) {
  DofLabelReading r;
  for (char letter : DirectionLetters)
    if (label.find(letter) != std::string_view::npos) ++r.count;
  if (r.count == 0) return r;
  // Reached only with a letter found, so the label is not empty and size() - 1 cannot wrap; the
  // point is the leading number of all but the last character.
  double point = LeadingNumber(label.substr(0, label.size() - 1));
  // A point beyond kMaxDofPoint either way is cut to it with its sign: 5000 reads as 3000.
  if (std::fabs(point) > kMaxDofPoint) point = point < 0 ? -kMaxDofPoint : kMaxDofPoint;
  r.point = point;
  return r;
}

std::vector<std::string> DirectionList(std::string_view text, DirectionOrder order) {
  std::vector<std::string> list;
  if (order == DirectionOrder::Step) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (IsDirectionLetter(text[i])) list.push_back(Entry(text, i));
  } else {
    for (char letter : DirectionLetters) {
      auto at = text.find(letter);
      if (at != std::string_view::npos) list.push_back(Entry(text, at));
    }
  }
  return list;
}

std::string WriteDofLabel(double point, std::string_view entry) {
  const std::string number = ShortestDecimal(point);
  if (entry.empty()) return number;
  if (entry.front() == '-') return "-" + number + std::string(entry.substr(1));
  return number + std::string(entry);
}

DofLabelling::DofLabelling() : texts_{"1X", "1", "XYZ", "1X", "1X"} {}

void DofLabelling::setText(DofBox box, std::string_view text) {
  if (IndexOf(box) >= kDofBoxCount) return;
  assignText(box, std::string(text));
}

void DofLabelling::setScrollValue(Channel c, int value) {
  const std::size_t i = IndexOf(c);
  if (i > 1) return;
  if (!dragging_[i]) {
    assignScroll(c, value);
    return;
  }
  // Ending a drag: the bar already holds the thumb's value, so the comparison only decides the
  // notification, and the step runs even when the value is unchanged.
  dragging_[i] = false;
  value = std::clamp(value, kScrollMin, kScrollMax);
  if (value != scroll_[i]) {
    scroll_[i] = value;
    if (listener_) listener_->scrollValueChanged(c);
  }
  onScrollChange(c);
}

void DofLabelling::clickArrow(Channel c, bool forward) {
  const std::size_t i = IndexOf(c);
  if (i > 1) return;
  // setScrollValue clamps the sum, so at either end of the range a click changes nothing and,
  // outside a drag, runs no step.
  setScrollValue(c, forward ? scroll_[i] + smallStep_ : scroll_[i] - smallStep_);
}

void DofLabelling::dragScroll(Channel c, int value) {
  const std::size_t i = IndexOf(c);
  if (i > 1) return;
  dragging_[i] = true;
  value = std::clamp(value, kScrollMin, kScrollMax);
  if (value != scroll_[i]) {
    scroll_[i] = value;
    if (listener_) listener_->scrollValueChanged(c);
  }
  onScrollDrag(c);
}

void DofLabelling::clickOption(Channel c) {
  if (IndexOf(c) > 1) return;
  const Channel rovingBefore = rovingChannel();
  if (!option_[IndexOf(c)]) {
    // Selecting c clears the other option, so c is now the fixed channel.
    option_ = {c == Channel::A, c == Channel::B};
    if (listener_) listener_->optionChanged();
  }
  // Runs on every click, even when the option was already selected: the fixed channel's box takes
  // the trimmed fixed text and its bar follows.
  assignText(CurrentDofBox(c), Trim(text(DofBox::Fixed)));
  // The channel that starts to rove goes on from the label it shows, not from where the
  // steps of its fixed days left the shared direction.
  const Channel r = rovingChannel();
  // The roving channel changes when the selection moves across, or when A is clicked with neither
  // option selected, since B was fixed then.
  if (r != rovingBefore) {
    const std::string& shown = text(CurrentDofBox(r));
    if (DofLabelReading label = ParseDofLabel(shown); label.usable()) followLabel(r, shown, label);
  }
}

std::string PointHoldText(const PointHold& hold) {
  return FillText(texts::kPointHeld, {hold.channel == Channel::A ? "A" : "B",
                                      std::to_string(hold.point), hold.label});
}

std::optional<PointHold> DofLabelling::addSourceFile(std::string_view name) {
  std::string upper = ToUpper(name);
  list1_.push_back(upper);
  list1Selected_.push_back(false);
  list2_.push_back(upper);
  // The group records the labels shown before this add's step, so each file is queued with the
  // labels current when it was added.
  list2_.push_back("Chan.A:" + text(DofBox::ChannelA));
  list2_.push_back("Chan.B:" + text(DofBox::ChannelB));
  list2_.emplace_back();
  if (listener_) listener_->listsChanged();

  const Channel r = rovingChannel();
  // Half to even: an increment of "2.5" adds 2 and "0.4" adds 0, so assignScroll sees no change
  // and no step runs.
  double requested = scrollValue(r) + RoundHalfEven(LeadingNumber(text(DofBox::Increment)));
  hold_.reset();
  assignScroll(r, static_cast<int>(std::clamp(requested, double{kScrollMin}, double{kScrollMax})));
  // A moved-from optional stays engaged, so hold_ is reset again and no hold reaches a later add.
  std::optional<PointHold> hold = std::move(hold_);
  hold_.reset();
  return hold;
}

std::optional<PointHold> DofLabelling::addSelected(std::span<const std::string> selectedNames,
                                                   int fileListCount) {
  std::optional<PointHold> first;
  for (const auto& name : selectedNames)
    if (auto hold = addSourceFile(name); hold && !first) first = std::move(hold);
  updateQueueButtons(fileListCount);
  return first;
}

std::optional<PointHold> DofLabelling::addAll(std::span<const std::string> fileListNames) {
  std::optional<PointHold> first;
  for (const auto& name : fileListNames)
    if (auto hold = addSourceFile(name); hold && !first) first = std::move(hold);
  updateQueueButtons(static_cast<int>(fileListNames.size()));
  return first;
}

void DofLabelling::setListSelection(int index, bool selected) {
  if (index < 0 || index >= static_cast<int>(list1Selected_.size())) return;
  if (list1Selected_[static_cast<std::size_t>(index)] == selected) return;
  list1Selected_[static_cast<std::size_t>(index)] = selected;
  if (listener_) listener_->selectionChanged();
}

void DofLabelling::removeSelected(int fileListCount) {
  const std::size_t n = list1_.size();
  std::size_t removed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // k is the entry's place in the shrinking list, removed places below i. With b and c of a, b,
    // c selected, b goes at k = 1 and c, moved up, again at k = 1.
    std::size_t k = i - removed;
    if (!list1Selected_[k]) continue;
    list1_.erase(list1_.begin() + static_cast<std::ptrdiff_t>(k));
    list1Selected_.erase(list1Selected_.begin() + static_cast<std::ptrdiff_t>(k));
    // A loaded setup file may hold fewer lines than its entries need: remove what is there.
    std::size_t first = std::min(4 * k, list2_.size());
    std::size_t last = std::min(4 * k + 4, list2_.size());
    list2_.erase(list2_.begin() + static_cast<std::ptrdiff_t>(first),
                 list2_.begin() + static_cast<std::ptrdiff_t>(last));
    ++removed;
  }
  if (removed > 0 && listener_) {
    listener_->listsChanged();
    listener_->selectionChanged();
  }
  updateQueueButtons(fileListCount);
}

void DofLabelling::removeAll(int fileListCount) {
  if (!list1_.empty() || !list2_.empty()) {
    bool hadSelection = std::find(list1Selected_.begin(), list1Selected_.end(), true) !=
                        list1Selected_.end();
    list1_.clear();
    list1Selected_.clear();
    list2_.clear();
    if (listener_) {
      listener_->listsChanged();
      if (hadSelection) listener_->selectionChanged();
    }
  }
  updateQueueButtons(fileListCount);
}

void DofLabelling::updateQueueButtons(int fileListCount) {
  bool changed = false;
  // Add is only disabled here, never enabled: clickFileList enables it, as clickList1 does for
  // Remove.
  if (fileListCount <= 0) {
    setEnabled(Command::Add, false, changed);
    setEnabled(Command::AddAll, false, changed);
  } else {
    setEnabled(Command::AddAll, true, changed);
  }
  if (list1_.empty()) {
    setEnabled(Command::Remove, false, changed);
    setEnabled(Command::RemoveAll, false, changed);
  } else {
    setEnabled(Command::RemoveAll, true, changed);
  }
  if (changed && listener_) listener_->buttonsChanged();
}

void DofLabelling::clickFileList(bool hasCurrent) {
  bool changed = false;
  setEnabled(Command::Add, hasCurrent, changed);
  if (changed && listener_) listener_->buttonsChanged();
}

void DofLabelling::clickList1(bool hasCurrent) {
  bool changed = false;
  setEnabled(Command::Remove, hasCurrent, changed);
  if (changed && listener_) listener_->buttonsChanged();
}

void DofLabelling::replaceLists(std::vector<std::string> list1, DofList list2) {
  bool hadSelection =
      std::find(list1Selected_.begin(), list1Selected_.end(), true) != list1Selected_.end();
  list1_ = std::move(list1);
  list1Selected_.assign(list1_.size(), false);
  list2_ = std::move(list2);
  if (listener_) {
    listener_->listsChanged();
    if (hadSelection) listener_->selectionChanged();
  }
  bool changed = false;
  // RemoveAll is only enabled here; an empty new list leaves every button as it was.
  if (!list1_.empty()) setEnabled(Command::RemoveAll, true, changed);
  if (changed && listener_) listener_->buttonsChanged();
}

std::vector<DofLabelling::LabelPair> DofLabelling::labelsAfterAdds(int count) const {
  // The probe has no listener and empty lists and adds nameless files, so this object stays
  // untouched; only the fields the steps read are copied.
  DofLabelling probe;
  probe.texts_ = texts_;
  probe.scroll_ = scroll_;
  probe.smallStep_ = smallStep_;
  probe.option_ = option_;
  probe.busy_ = busy_;
  probe.lastDofPoint_ = lastDofPoint_;
  probe.directionPosition_ = directionPosition_;
  probe.dragging_ = dragging_;
  std::vector<LabelPair> labels;
  for (int i = 0; i < count; ++i) {
    probe.addSourceFile({});
    labels.push_back({probe.text(DofBox::ChannelA), probe.text(DofBox::ChannelB)});
  }
  return labels;
}

void DofLabelling::assignText(DofBox box, std::string value) {
  // Cut before the equality check, so a text differing only past the limit counts as unchanged.
  if (box == DofBox::Directions && value.size() > kDirectionTextLimit)
    value.resize(kDirectionTextLimit);
  std::string& slot = texts_[IndexOf(box)];
  // Writing the value already held runs nothing, which is what ends nested handler chains.
  if (value == slot) return;
  slot = std::move(value);
  if (listener_) listener_->textChanged(box);
  onTextChange(box);
}

void DofLabelling::assignScroll(Channel c, int value) {
  value = std::clamp(value, kScrollMin, kScrollMax);
  int& slot = scroll_[IndexOf(c)];
  if (value == slot) return;
  slot = value;
  if (listener_) listener_->scrollValueChanged(c);
  onScrollChange(c);
}

void DofLabelling::setSmallStep(int step) {
  if (step == smallStep_) return;
  smallStep_ = step;
  if (listener_) listener_->smallStepChanged();
}

void DofLabelling::setEnabled(Command c, bool enabled, bool& changed) {
  bool& slot = enabled_[IndexOf(c)];
  if (slot == enabled) return;
  slot = enabled;
  changed = true;
}

void DofLabelling::onTextChange(DofBox box) {
  std::string trimmed = Trim(text(box));
  if (trimmed.empty()) return;
  // Writing the upper-cased text back runs this handler once more, nested; both runs
  // then finish, which is harmless because every later step only repeats what it set.
  assignText(box, ToUpper(trimmed));
  // Under busy_ a nested run still trims and upper-cases but neither propagates nor sends
  // caretToEnd.
  if (busy_) return;

  const std::string value = text(box);
  switch (box) {
    case DofBox::Fixed:
      // With neither option selected the fixed channel is B, whose option is unselected, so its
      // box handler does not write the label back into the fixed box.
      if (ParseDofLabel(value).usable()) assignText(CurrentDofBox(fixedChannel()), value);
      break;
    case DofBox::Increment: {
      double a = std::fabs(LeadingNumber(value));
      // Magnitudes from kMaxDofPoint up leave the step as it is; smaller ones round half to even
      // with a floor of 1, so "0.3" gives 1.
      if (a < kMaxDofPoint) setSmallStep(std::max(1, static_cast<int>(RoundHalfEven(a))));
      break;
    }
    case DofBox::ChannelA:
    case DofBox::ChannelB: {
      DofLabelReading label = ParseDofLabel(value);
      if (!label.usable()) break;
      const Channel c = box == DofBox::ChannelA ? Channel::A : Channel::B;
      // Busy while the fixed box and the scroll bar follow, so their handlers stay out.
      busy_ = true;
      if (optionSelected(c)) assignText(DofBox::Fixed, value);
      busy_ = false;
      busy_ = true;
      // The bar takes the rounded point magnitude, -12.5 giving 12; busy_ makes onScrollChange
      // return at once, so no step runs.
      assignScroll(c, static_cast<int>(RoundHalfEven(std::fabs(label.point))));
      busy_ = false;
      // Only labels not written by a step, and only on the roving channel, are followed.
      if (!stepWriting_ && c == rovingChannel()) followLabel(c, value, label);
      break;
    }
    case DofBox::Directions:
      break;
  }
  if (listener_) listener_->caretToEnd(box);
}

void DofLabelling::onScrollChange(Channel c) {
  if (busy_) return;
  const std::size_t i = IndexOf(c);
  const std::vector<std::string> list =
      DirectionList(text(DofBox::Directions), DirectionOrder::Step);
  DofLabelReading label = ParseDofLabel(text(CurrentDofBox(c)));
  // An unusable label starts from point 0; the clamp below keeps the written point within 1 to
  // kMaxDofPoint.
  double p = label.usable() ? std::fabs(label.point) : 0.0;
  if (list.empty()) return;

  // Read unrounded here, so a fractional increment gives fractional points: 1 plus 0.5 writes
  // "1.5" followed by the entry.
  double inc = LeadingNumber(text(DofBox::Increment));
  const int last = static_cast<int>(list.size()) - 1;
  int position = directionPosition_;
  bool wrapped = false;
  // Only the side of LastDofPoint the new value lies on decides, not the distance moved.
  if (lastDofPoint_[i] < scroll_[i]) {
    // Forward: with three entries, the place at the last one, point 1 and increment 1, the place
    // wraps to 0 and the label becomes point 2 with the first entry.
    if (++position > last) {
      position = 0;
      p += inc;
      wrapped = true;
    }
  } else if (--position < 0) {
    position = last;
    p -= inc;
    wrapped = true;
  }
  directionPosition_ = static_cast<std::int16_t>(position);
  // A wrap past either end of the range stays at that end: its labels come round again.
  const bool held = wrapped && inc != 0 && (p < 1.0 || p > kMaxDofPoint);
  p = std::clamp(p, 1.0, double{kMaxDofPoint});
  lastDofPoint_[i] = static_cast<std::int16_t>(RoundHalfEven(p));
  // Busy is clear here, so the box's own handler moves the bar back and feeds the fixed box.
  std::string written = WriteDofLabel(p, EntryAt(list, position));
  if (held) hold_ = PointHold{c, static_cast<int>(p), written};
  writeStepLabel(c, std::move(written));
}

void DofLabelling::onScrollDrag(Channel c) {
  if (busy_) return;
  const std::size_t i = IndexOf(c);
  const std::vector<std::string> list =
      DirectionList(text(DofBox::Directions), DirectionOrder::Drag);
  int v = std::clamp(scroll_[i], 1, kMaxDofPoint);
  lastDofPoint_[i] = static_cast<std::int16_t>(v);
  writeStepLabel(c, WriteDofLabel(v, EntryAt(list, directionPosition_)));
}

void DofLabelling::writeStepLabel(Channel c, std::string label) {
  // Restoring the outer value, rather than clearing it, keeps a nested write from ending an
  // enclosing one.
  const bool outer = stepWriting_;
  stepWriting_ = true;
  assignText(CurrentDofBox(c), std::move(label));
  stepWriting_ = outer;
}

void DofLabelling::followLabel(Channel c, std::string_view shown, const DofLabelReading& label) {
  // LastDofPoint changes even when the direction is then not found and the place stays.
  lastDofPoint_[IndexOf(c)] = static_cast<std::int16_t>(RoundHalfEven(std::fabs(label.point)));
  const std::vector<std::string> list =
      DirectionList(text(DofBox::Directions), DirectionOrder::Step);
  // The table's earliest letter in the label, with "-" when the label's leading number is
  // negative.
  std::string entry = DofLabelDirection(shown);
  if (std::find(list.begin(), list.end(), entry) == list.end()) {
    // A negative label the list only knows as the bare letter ("-1Y" with "XYZ").
    if (entry.starts_with('-')) entry.erase(0, 1);
    if (std::find(list.begin(), list.end(), entry) == list.end()) return;
  }
  // "XX": a label that the current entry already names keeps the place, so both still step.
  if (EntryAt(list, directionPosition_) == entry) return;
  // Otherwise the entry's first occurrence in step order becomes the place.
  const auto at = std::find(list.begin(), list.end(), entry) - list.begin();
  directionPosition_ = static_cast<std::int16_t>(at);
}

}  // namespace kt
