#include "core/dof_labelling.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/text.h"

namespace kt {

namespace {

bool IsDirectionLetter(char c) { return kDirectionLetters.find(c) != std::string_view::npos; }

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
  for (char letter : kDirectionLetters)
    if (label.find(letter) != std::string_view::npos) ++r.count;
  if (r.count == 0) return r;
  double point = LeadingNumber(label.substr(0, label.size() - 1));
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
    for (char letter : kDirectionLetters) {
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

void DofLabelling::setText(int k, std::string_view text) {
  if (k < 0 || k > 4) return;
  assignText(k, std::string(text));
}

void DofLabelling::setScrollValue(int i, int value) {
  if (i < 0 || i > 1) return;
  if (!dragging_[i]) {
    assignScroll(i, value);
    return;
  }
  dragging_[i] = false;
  value = std::clamp(value, kScrollMin, kScrollMax);
  if (value != scroll_[i]) {
    scroll_[i] = value;
    if (listener_) listener_->scrollValueChanged(i);
  }
  onScrollChange(i);
}

void DofLabelling::clickArrow(int i, bool forward) {
  if (i < 0 || i > 1) return;
  setScrollValue(i, forward ? scroll_[i] + smallStep_ : scroll_[i] - smallStep_);
}

void DofLabelling::dragScroll(int i, int value) {
  if (i < 0 || i > 1) return;
  dragging_[i] = true;
  value = std::clamp(value, kScrollMin, kScrollMax);
  if (value != scroll_[i]) {
    scroll_[i] = value;
    if (listener_) listener_->scrollValueChanged(i);
  }
  onScrollDrag(i);
}

void DofLabelling::clickOption(int j) {
  if (j < 0 || j > 1) return;
  if (!option_[j]) {
    option_ = {j == 0, j == 1};
    if (listener_) listener_->optionChanged();
  }
  assignText(3 + j, Trim(texts_[0]));
}

void DofLabelling::addSourceFile(std::string_view name) {
  std::string upper = ToUpper(name);
  list1_.push_back(upper);
  list1Selected_.push_back(false);
  list2_.push_back(upper);
  list2_.push_back("Chan.A:" + texts_[3]);
  list2_.push_back("Chan.B:" + texts_[4]);
  list2_.emplace_back();
  if (listener_) listener_->listsChanged();

  int r = rovingChannel();
  double requested = scroll_[r] + RoundHalfEven(LeadingNumber(texts_[1]));
  assignScroll(r, static_cast<int>(std::clamp(requested, double{kScrollMin}, double{kScrollMax})));
}

void DofLabelling::addSelected(std::span<const std::string> selectedNames, int fileListCount) {
  for (const auto& name : selectedNames) addSourceFile(name);
  updateQueueButtons(fileListCount);
}

void DofLabelling::addAll(std::span<const std::string> fileListNames) {
  for (const auto& name : fileListNames) addSourceFile(name);
  updateQueueButtons(static_cast<int>(fileListNames.size()));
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
  if (fileListCount <= 0) {
    setEnabled(1, false, changed);
    setEnabled(2, false, changed);
  } else {
    setEnabled(2, true, changed);
  }
  if (list1_.empty()) {
    setEnabled(3, false, changed);
    setEnabled(4, false, changed);
  } else {
    setEnabled(4, true, changed);
  }
  if (changed && listener_) listener_->buttonsChanged();
}

void DofLabelling::clickFileList(bool hasCurrent) {
  bool changed = false;
  setEnabled(1, hasCurrent, changed);
  if (changed && listener_) listener_->buttonsChanged();
}

void DofLabelling::clickList1(bool hasCurrent) {
  bool changed = false;
  setEnabled(3, hasCurrent, changed);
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
  if (!list1_.empty()) setEnabled(4, true, changed);
  if (changed && listener_) listener_->buttonsChanged();
}

void DofLabelling::assignText(int k, std::string text) {
  if (k == 2 && text.size() > kDirectionTextLimit) text.resize(kDirectionTextLimit);
  if (text == texts_[k]) return;
  texts_[k] = std::move(text);
  if (listener_) listener_->textChanged(k);
  onTextChange(k);
}

void DofLabelling::assignScroll(int i, int value) {
  value = std::clamp(value, kScrollMin, kScrollMax);
  if (value == scroll_[i]) return;
  scroll_[i] = value;
  if (listener_) listener_->scrollValueChanged(i);
  onScrollChange(i);
}

void DofLabelling::setSmallStep(int step) {
  if (step == smallStep_) return;
  smallStep_ = step;
  if (listener_) listener_->smallStepChanged();
}

void DofLabelling::setEnabled(int c, bool enabled, bool& changed) {
  if (enabled_[c] == enabled) return;
  enabled_[c] = enabled;
  changed = true;
}

void DofLabelling::onTextChange(int k) {
  std::string trimmed = Trim(texts_[k]);
  if (trimmed.empty()) return;
  // Writing the upper-cased text back runs this handler once more, nested; both runs
  // then finish, which is harmless because every later step only repeats what it set.
  assignText(k, ToUpper(trimmed));
  if (busy_) return;

  const std::string text = texts_[k];
  switch (k) {
    case 0:
      if (ParseDofLabel(text).usable()) assignText(option_[0] ? 3 : 4, text);
      break;
    case 1: {
      double a = std::fabs(LeadingNumber(text));
      if (a < kMaxDofPoint) setSmallStep(std::max(1, static_cast<int>(RoundHalfEven(a))));
      break;
    }
    case 3:
    case 4: {
      DofLabelReading label = ParseDofLabel(text);
      if (!label.usable()) break;
      // Busy while the fixed box and the scroll bar follow, so their handlers stay out.
      busy_ = true;
      if ((k == 3 && option_[0]) || (k == 4 && option_[1])) assignText(0, text);
      busy_ = false;
      busy_ = true;
      assignScroll(k - 3, static_cast<int>(RoundHalfEven(std::fabs(label.point))));
      busy_ = false;
      break;
    }
    default:
      break;
  }
  if (listener_) listener_->caretToEnd(k);
}

void DofLabelling::onScrollChange(int i) {
  if (busy_) return;
  const std::vector<std::string> list = DirectionList(texts_[2], DirectionOrder::Step);
  DofLabelReading label = ParseDofLabel(texts_[3 + i]);
  double p = label.usable() ? std::fabs(label.point) : 0.0;
  if (list.empty()) return;

  double inc = LeadingNumber(texts_[1]);
  const int last = static_cast<int>(list.size()) - 1;
  int position = directionPosition_;
  // Only the side of LastDofPoint the new value lies on decides, not the distance moved.
  if (lastDofPoint_[i] < scroll_[i]) {
    if (++position > last) {
      position = 0;
      p += inc;
    }
  } else if (--position < 0) {
    position = last;
    p -= inc;
  }
  directionPosition_ = static_cast<std::int16_t>(position);
  p = std::clamp(p, 1.0, double{kMaxDofPoint});
  lastDofPoint_[i] = static_cast<std::int16_t>(RoundHalfEven(p));
  // Busy is clear here, so the box's own handler moves the bar back and feeds the fixed box.
  assignText(3 + i, WriteDofLabel(p, EntryAt(list, position)));
}

void DofLabelling::onScrollDrag(int i) {
  if (busy_) return;
  const std::vector<std::string> list = DirectionList(texts_[2], DirectionOrder::Drag);
  int v = std::clamp(scroll_[i], 1, kMaxDofPoint);
  lastDofPoint_[i] = static_cast<std::int16_t>(v);
  assignText(3 + i, WriteDofLabel(v, EntryAt(list, directionPosition_)));
}

}  // namespace kt
