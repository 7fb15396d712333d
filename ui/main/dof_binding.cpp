/*
 * Keeps the DOF labelling widgets and a DofLabelling model in step in both directions. Widget
 * signals go through connectWidgets to small handlers that push the input into the model. The
 * model calls back through the listener methods, which write the widgets inside a Writing guard on
 * writing_, so the handlers drop the signals those writes raise. Queue operations open a Batch,
 * which holds the list redraws asked for by listsChanged and selectionChanged until the outermost
 * Batch ends. The constructor fills the widgets before it registers as listener and connects the
 * signals, so that first fill cannot reach the model.
 */
#include "ui/main/dof_binding.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls/display_text.h"
#include "ui/controls/file_list.h"

namespace kt {

namespace {

// Names go into the queue as the program spells paths everywhere (UTF-8), so the run finds
// them again; typed texts are single bytes.
std::string NameBytes(const QString& name) { return name.toStdString(); }
constexpr std::array<DofBox, kDofBoxCount> kBoxes{DofBox::Fixed, DofBox::Increment,
                                                  DofBox::Directions, DofBox::ChannelA,
                                                  DofBox::ChannelB};
constexpr std::array<Channel, 2> kChannels{Channel::A, Channel::B};
constexpr std::array<Command, 4> kQueueButtons{Command::Add, Command::AddAll, Command::Remove,
                                               Command::RemoveAll};

// Typed box text goes through Latin-1, one byte per character; a character outside Latin-1 does
// not survive the trip, which is why typed() shows the stored text back at once.
std::string TextBytes(const QString& text) { return text.toLatin1().toStdString(); }
// The reverse of TextBytes: each byte becomes the character with the same code, so text the model
// stores comes back unchanged.
QString ShowText(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
// A name loaded from a setup file written elsewhere may be in an 8-bit code page.
QString ShowName(const std::string& bytes) { return DisplayText(bytes); }

// Keeps the rows both sides share, so adding or removing at the end leaves the rest (and the
// list's scroll position) alone.
void ShowItems(QListWidget* list, const QStringList& wanted) {
  // Example: rows a, b, c are shown and a, b, d are wanted; keep stops at 2, row c is deleted and
  // d appended, and rows a and b are never touched.
  const int have = list->count();
  int keep = 0;
  while (keep < have && keep < wanted.size() && list->item(keep)->text() == wanted[keep]) ++keep;
  // Removing from the bottom up keeps the row numbers still to be removed valid; takeItem hands
  // the item back to the caller, hence the delete.
  for (int row = have - 1; row >= keep; --row) delete list->takeItem(row);
  if (keep < wanted.size()) list->addItems(wanted.mid(keep));
}

// Sets the flag for its lifetime and restores the previous value rather than false, so nested
// guards (showLists calling showList1Selection) leave it set until the outermost guard ends.
class Writing {
 public:
  explicit Writing(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~Writing() { flag_ = saved_; }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace

// Counts nesting on batchDepth_, and only the outermost destructor redraws. Because showLists ends
// with showList1Selection, a stale list redraws the selection too, so the selection is redrawn on
// its own only when the lists are not stale.
class DofBinding::Batch {
 public:
  explicit Batch(DofBinding& binding) : binding_(binding) { ++binding_.batchDepth_; }
  ~Batch() {
    if (--binding_.batchDepth_ > 0) return;
    if (binding_.listsStale_)
      binding_.showLists();
    else if (binding_.selectionStale_)
      binding_.showList1Selection();
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  DofBinding& binding_;
};

DofBinding::DofBinding(DofLabelling& model, const DofWidgets& widgets,
                       std::function<bool()> isIdle, std::function<void(Command, bool)> wantButton)
    : widgets_(widgets),
      model_(model),
      isIdle_(std::move(isIdle)),
      wantButton_(std::move(wantButton)) {
  showAll();
  model_.setListener(this);
  connectWidgets();
}

// Unregisters so that the model stops calling back into a destroyed binding.
DofBinding::~DofBinding() { model_.setListener(nullptr); }

void DofBinding::connectWidgets() {
  for (DofBox box : kBoxes)
    connect(text0(box), &QLineEdit::textChanged, this,
            [this, box](const QString& text) { typed(box, text); });

  for (Channel c : kChannels) {
    QScrollBar* bar = hScroll1(c);
    // Three signals per bar: valueChanged for keys, clicks and values set from code, sliderMoved
    // while the thumb is dragged, and sliderReleased to commit the drag.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, c](int value) { scrollValueMoved(c, value); });
    connect(bar, &QScrollBar::sliderMoved, this, [this, c](int value) { sliderDragged(c, value); });
    connect(bar, &QScrollBar::sliderReleased, this, [this, c] { sliderReleased(c); });
  }

  for (Channel c : kChannels)
    connect(option1(c), &QRadioButton::clicked, this, [this, c] {
      if (writing_) return;
      model_.clickOption(c);
      optionChanged();  // the buttons show the model's choice, whatever the click did to them
    });

  FileList* file1 = widgets_.file1;
  connect(file1, &FileList::entryClicked, this, &DofBinding::fileListClicked);
  // Moving through a list with the keys is a click as well.
  connect(file1, &QListWidget::currentRowChanged, this, [this, file1] {
    // Only while the list has focus, so a current row changed from code does not count as a click.
    if (file1->hasFocus()) fileListClicked();
  });
  connect(file1, &FileList::entryDoubleClicked, this, [this] {
    if (isIdle_()) addSelectedFiles();
  });

  QListWidget* list1 = widgets_.list1;
  // Every selection change in List1 is copied into the model row by row; the changes made by
  // showList1Selection are skipped through writing_.
  connect(list1, &QListWidget::itemSelectionChanged, this, &DofBinding::pushList1Selection);
  connect(list1, &QListWidget::itemClicked, this, &DofBinding::list1Clicked);
  connect(list1, &QListWidget::currentRowChanged, this, [this, list1] {
    // Keys move the current row only when the list has focus; the writing_ check drops current-row
    // changes caused by the binding's own redraw.
    if (list1->hasFocus() && !writing_) list1Clicked();
  });
  // Does what "Add All->" does, not "<-Remove".
  connect(list1, &QListWidget::itemDoubleClicked, this, [this] {
    if (isIdle_()) addAllFiles();
  });

  connect(cmd0(Command::Add), &QPushButton::clicked, this,
          &DofBinding::addSelectedFiles);
  connect(cmd0(Command::AddAll), &QPushButton::clicked, this, &DofBinding::addAllFiles);
  connect(cmd0(Command::Remove), &QPushButton::clicked, this,
          &DofBinding::removeSelectedFiles);
  connect(cmd0(Command::RemoveAll), &QPushButton::clicked, this,
          &DofBinding::removeAllFiles);
}

// Writes every widget from the model, then reports the state the queue buttons should take.
void DofBinding::showAll() {
  for (DofBox box : kBoxes) textChanged(box);
  for (Channel c : kChannels) scrollValueChanged(c);
  smallStepChanged();
  optionChanged();
  showLists();
  buttonsChanged();
}

void DofBinding::addSelectedFiles() {
  // The Batch holds the list redraws until the model has taken every name, so adding n names
  // redraws once rather than n times.
  Batch batch(*this);
  FileList* file1 = widgets_.file1;
  std::vector<std::string> names;
  for (const QString& name : file1->selectedEntries()) names.push_back(NameBytes(name));
  // The file list's row count goes to the model along with the selected names. pointHeld is
  // emitted at most once per call, for the hold the model returns.
  const std::optional<PointHold> hold = model_.addSelected(names, file1->count());
  if (hold) emit pointHeld(*hold);
}

void DofBinding::addFiles(const QStringList& names) {
  Batch batch(*this);
  std::vector<std::string> bytes;
  for (const QString& name : names) bytes.push_back(NameBytes(name));
  // Takes its names from the caller instead of the file list's selection; otherwise it does the
  // same as addSelectedFiles.
  const std::optional<PointHold> hold = model_.addSelected(bytes, widgets_.file1->count());
  if (hold) emit pointHeld(*hold);
}

void DofBinding::addAllFiles() {
  Batch batch(*this);
  std::vector<std::string> names;
  for (const QString& name : widgets_.file1->entries()) names.push_back(NameBytes(name));
  // Takes every entry of the file list, without the row count.
  const std::optional<PointHold> hold = model_.addAll(names);
  if (hold) emit pointHeld(*hold);
}

void DofBinding::removeSelectedFiles() {
  Batch batch(*this);
  // The on-screen selection is pushed first, so the model removes exactly the rows selected in
  // List1.
  pushList1Selection();
  model_.removeSelected(widgets_.file1->count());
}

void DofBinding::removeAllFiles() {
  Batch batch(*this);
  model_.removeAll(widgets_.file1->count());
}

void DofBinding::typed(DofBox box, const QString& text) {
  if (writing_) return;
  model_.setText(box, TextBytes(text));
  textChanged(box);  // a character the box cannot keep as a byte shows as the model stored it
}

void DofBinding::scrollValueMoved(Channel c, int value) {
  // During a drag sliderMoved and sliderReleased speak for the bar.
  if (writing_ || hScroll1(c)->isSliderDown()) return;
  model_.setScrollValue(c, value);
  scrollValueChanged(c);
}

void DofBinding::sliderDragged(Channel c, int value) {
  if (writing_) return;
  // Uses dragScroll rather than setScrollValue, so during a drag the model follows the thumb; the
  // final value is committed in sliderReleased.
  model_.dragScroll(c, value);
  scrollValueChanged(c);
}

void DofBinding::sliderReleased(Channel c) {
  if (writing_) return;
  model_.setScrollValue(c, hScroll1(c)->sliderPosition());
  // Value and thumb must agree before the bar finishes the release, or it would report the
  // thumb's position as one more change.
  scrollValueChanged(c);
}

// Tells the model only whether a row is current; currentRow is -1 when none is.
void DofBinding::fileListClicked() { model_.clickFileList(widgets_.file1->currentRow() >= 0); }

void DofBinding::list1Clicked() { model_.clickList1(widgets_.list1->currentRow() >= 0); }

void DofBinding::pushList1Selection() {
  // Skipped while the binding writes, because those selection changes come from the model. The
  // Batch turns the model's per-row notifications into a single redraw.
  if (writing_) return;
  Batch batch(*this);
  QListWidget* list = widgets_.list1;
  for (int row = 0; row < list->count(); ++row)
    model_.setListSelection(row, list->item(row)->isSelected());
}

void DofBinding::textChanged(DofBox box) {
  QLineEdit* edit = text0(box);
  const QString text = ShowText(model_.text(box));
  // Comparing first avoids a needless setText, which would move the caret to the end and raise
  // another textChanged.
  if (edit->text() == text) return;
  Writing writing(writing_);
  edit->setText(text);
}

void DofBinding::caretToEnd(DofBox box) {
  QLineEdit* edit = text0(box);
  Writing writing(writing_);
  edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void DofBinding::scrollValueChanged(Channel c) {
  Writing writing(writing_);
  // setValue clamps to the bar's range and emits valueChanged only on a real change; writing_
  // makes scrollValueMoved drop that echo.
  hScroll1(c)->setValue(model_.scrollValue(c));
}

void DofBinding::smallStepChanged() {
  Writing writing(writing_);
  // One small step from the model is applied to both bars.
  for (Channel c : kChannels) hScroll1(c)->setSingleStep(model_.smallStep());
}

void DofBinding::optionChanged() {
  Writing writing(writing_);
  const bool a = model_.optionSelected(Channel::A);
  const bool b = model_.optionSelected(Channel::B);
  if (a || b) {
    // Checking one button is enough, because the exclusive group unchecks the other; A wins when
    // the model reports both.
    option1(a ? Channel::A : Channel::B)->setChecked(true);
    emit fixedChannelShown();
    return;
  }
  // Neither selected: an exclusive group refuses to uncheck its last checked button.
  QButtonGroup* group = widgets_.option1Group;
  group->setExclusive(false);
  for (Channel c : kChannels) option1(c)->setChecked(false);
  group->setExclusive(true);
  emit fixedChannelShown();
}

void DofBinding::listsChanged() {
  // Deferred while a Batch is open; the Batch destructor then draws the lists once.
  if (batchDepth_ > 0) {
    listsStale_ = true;
    return;
  }
  showLists();
}

void DofBinding::selectionChanged() {
  if (batchDepth_ > 0) {
    selectionStale_ = true;
    return;
  }
  showList1Selection();
}

void DofBinding::buttonsChanged() {
  // Each queue button's enabled state goes to wantButton_, and the caller applies its own rules on
  // top.
  for (Command c : kQueueButtons) wantButton_(c, model_.commandEnabled(c));
}

void DofBinding::showLists() {
  // Cleared first, so the flag only records changes that come after this redraw.
  listsStale_ = false;
  Writing writing(writing_);
  QStringList names;
  for (const std::string& name : model_.list1()) names.append(ShowName(name));
  ShowItems(widgets_.list1, names);
  // Line 4k of each group is the name; the others are labels as typed, or empty.
  QStringList lines;
  const DofList& list2 = model_.list2();
  for (std::size_t line = 0; line < list2.size(); ++line)
    lines.append(line % 4 == 0 ? ShowName(list2[line]) : ShowText(list2[line]));
  ShowItems(widgets_.list2, lines);
  // Rows added by ShowItems start unselected, so the model's selection is laid over the rows
  // afterwards.
  showList1Selection();
}

void DofBinding::showList1Selection() {
  selectionStale_ = false;
  Writing writing(writing_);
  QListWidget* list = widgets_.list1;
  // Taking the smaller count keeps the loop inside both the widget and the model when their
  // lengths differ.
  const int rows = std::min(list->count(), static_cast<int>(model_.list1().size()));
  for (int row = 0; row < rows; ++row) {
    QListWidgetItem* item = list->item(row);
    const bool selected = model_.list1Selected(row);
    // Only rows that differ are set, so unchanged rows raise no itemSelectionChanged.
    if (item->isSelected() != selected) item->setSelected(selected);
  }
}

}  // namespace kt
