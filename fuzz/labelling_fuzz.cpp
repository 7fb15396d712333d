// Arbitrary bytes as a script of what a user does with the DOF labelling controls: typing
// into the five boxes, scroll bar clicks and drags, the channel options, adding, selecting and
// removing files, a loaded setup file. After every step the model must hold together: boxes
// and bars within their limits, no handler left busy, every queued file as a group of four
// lines. The label rules are checked on every text typed.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dof_labelling.h"
#include "core/text.h"
#include "fuzz/fuzz_check.h"

namespace {

using kt::fuzz::Require;

class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int Int16() {
    const int high = Byte();
    return static_cast<std::int16_t>((high << 8) | Byte());
  }
  // A text of up to 15 bytes.
  std::string Text() {
    const std::size_t n = std::min<std::size_t>(Byte() % 16, size_ - std::min(at_, size_));
    std::string text(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Notifications must only ever report a state that is already within its limits.
class CheckingListener : public kt::DofLabellingListener {
 public:
  explicit CheckingListener(const kt::DofLabelling& model) : model_(model) {}
  void textChanged(kt::DofBox box) override {
    Require(kt::IndexOf(box) < kt::kDofBoxCount);
    Require(model_.text(kt::DofBox::Directions).size() <= kt::DofLabelling::kDirectionTextLimit);
  }
  void scrollValueChanged(kt::Channel c) override {
    const int v = model_.scrollValue(c);
    Require(v >= kt::DofLabelling::kScrollMin && v <= kt::DofLabelling::kScrollMax);
  }

 private:
  const kt::DofLabelling& model_;
};

bool IsDirectionLetter(char c) { return kt::DirectionLetters.find(c) != std::string_view::npos; }

// The free label rules on one text.
void CheckLabelRules(const std::string& text) {
  const kt::DofLabelReading reading = kt::ParseDofLabel(text);
  Require(!std::isnan(reading.point) && std::fabs(reading.point) <= kt::kMaxDofPoint);
  Require(reading.count >= 0 && reading.count <= 6);

  const auto step = kt::DirectionList(text, kt::DirectionOrder::Step);
  const auto drag = kt::DirectionList(text, kt::DirectionOrder::Drag);
  Require(drag.size() <= 6 && drag.size() <= step.size());
  for (const auto& entry : step) {
    Require(entry.size() == 1 || (entry.size() == 2 && entry[0] == '-'));
    Require(IsDirectionLetter(entry.back()));
  }

  // A label written from a point and an entry reads back as that point and direction.
  if (!step.empty()) {
    const double point = std::fabs(reading.point);
    const std::string& entry = step.front();
    const std::string label = kt::WriteDofLabel(point, entry);
    const kt::DofLabelReading back = kt::ParseDofLabel(label);
    Require(back.count == 1);
    const double expected = entry[0] == '-' ? -point : point;
    Require(std::fabs(back.point - expected) <= 1e-14 * point);
  }
}

void CheckModel(const kt::DofLabelling& m, bool listsFromFile) {
  Require(!m.dofSyncBusy());
  Require(m.text(kt::DofBox::Directions).size() <= kt::DofLabelling::kDirectionTextLimit);
  for (const kt::Channel i : {kt::Channel::A, kt::Channel::B}) {
    Require(m.scrollValue(i) >= kt::DofLabelling::kScrollMin &&
            m.scrollValue(i) <= kt::DofLabelling::kScrollMax);
    Require(m.lastDofPoint(i) >= 0 && m.lastDofPoint(i) <= kt::kMaxDofPoint);
  }
  Require(m.smallStep() >= 1 && m.smallStep() <= kt::kMaxDofPoint);
  Require(m.directionPosition() >= 0 && m.directionPosition() < kt::DofLabelling::kDirectionTextLimit);
  Require(!(m.optionSelected(kt::Channel::A) && m.optionSelected(kt::Channel::B)));
  if (listsFromFile) return;

  // Files queued by the model: one entry and four lines each.
  const auto& list1 = m.list1();
  const auto& list2 = m.list2();
  Require(list2.size() == 4 * list1.size());
  for (std::size_t k = 0; k < list1.size(); ++k) {
    Require(list1[k] == kt::ToUpper(list1[k]));
    Require(list2[4 * k] == list1[k]);
    Require(list2[4 * k + 1].starts_with("Chan.A:"));
    Require(list2[4 * k + 2].starts_with("Chan.B:"));
    Require(list2[4 * k + 3].empty());
  }
}

// The enabled states that the button-update step decides.
void CheckQueueButtons(const kt::DofLabelling& m, int fileListCount) {
  Require(m.commandEnabled(kt::Command::RemoveAll) == !m.list1().empty());
  if (m.list1().empty()) Require(!m.commandEnabled(kt::Command::Remove));
  Require(m.commandEnabled(kt::Command::AddAll) == (fileListCount > 0));
  if (fileListCount <= 0) Require(!m.commandEnabled(kt::Command::Add));
}

kt::DofBox Box(int which) {
  return static_cast<kt::DofBox>(static_cast<std::size_t>(which) % kt::kDofBoxCount);
}
kt::Channel ChannelOf(int which) { return which % 2 ? kt::Channel::B : kt::Channel::A; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(data, size);
  kt::DofLabelling model;
  CheckingListener listener(model);
  model.setListener(&listener);
  bool listsFromFile = false;

  for (int steps = 0; !script.done() && steps < 256; ++steps) {
    const std::uint8_t op = script.Byte();
    const int which = script.Byte();
    switch (op % 12) {
      case 0: {
        const std::string text = script.Text();
        CheckLabelRules(text);
        model.setText(Box(which), text);
        break;
      }
      case 1: model.setScrollValue(ChannelOf(which), script.Int16()); break;
      case 2: model.clickArrow(ChannelOf(which), (which & 0x80) != 0); break;
      case 3: model.dragScroll(ChannelOf(which), script.Int16()); break;
      case 4: model.clickOption(ChannelOf(which)); break;
      case 5: model.addSourceFile(script.Text()); break;
      case 6: model.setListSelection(which % 8, (which & 0x80) != 0); break;
      case 7: {
        const int files = which % 4;
        model.removeSelected(files);
        CheckQueueButtons(model, files);
        break;
      }
      case 8: {
        const int files = which % 4;
        model.removeAll(files);
        CheckQueueButtons(model, files);
        listsFromFile = false;
        break;
      }
      case 9: {
        const int files = which % 4 - 1;
        model.updateQueueButtons(files);
        CheckQueueButtons(model, files);
        break;
      }
      case 10:
        (which & 0x80 ? model.clickFileList((which & 1) != 0)
                      : model.clickList1((which & 1) != 0));
        break;
      case 11: {
        // A loaded setup file: lines as they stand, not necessarily whole groups.
        std::vector<std::string> list1, list2;
        for (int n = which % 9; n > 0; --n) list2.push_back(script.Text());
        for (std::size_t k = 0; k < list2.size(); k += 4) list1.push_back(list2[k]);
        model.replaceLists(std::move(list1), std::move(list2));
        listsFromFile = true;
        break;
      }
    }
    CheckModel(model, listsFromFile);
  }
  for (std::size_t k = 0; k < kt::kDofBoxCount; ++k)
    CheckLabelRules(model.text(static_cast<kt::DofBox>(k)));
  return 0;
}
