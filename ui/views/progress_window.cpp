#include "ui/views/progress_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

#include "core/file_problem.h"
#include "core/problem_list.h"
#include "core/program_state.h"
#include "core/shown_text.h"
#include "core/text.h"
#include "core/texts.h"
#include "ui/controls/control_font.h"
#include "ui/controls/display_text.h"
#include "ui/controls/screen_place.h"
#include "ui/controls/twips.h"

namespace kt {
namespace {

// A number as text with a leading blank standing for a plus sign.
QString WithSignPlace(int n) { return (n < 0 ? QString() : QString(" ")) + QString::number(n); }

// Grown from the classic 3615 x 1950 twips to hold the bar, the times and the problem list;
// the three rows of labels keep their places, the buttons move to the bottom.
constexpr int kWidth = 6000;
constexpr int kHeight = 4710;
constexpr int kInner = kWidth - 2 * 135;
constexpr int kButtonTop = 4080;

QString ProblemCountText(int count) {
  return DisplayText(FillText(texts::kProblemCount, {std::to_string(count)}));
}

}  // namespace

ProgressWindow::ProgressWindow(RunState& runState, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      runState_(runState) {
  setObjectName("frmINFO");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Tranlate Information");

  setFont(ControlFont());

  struct LabelDesign {
    int left, top, width, height;
    const char* text;
  };
  constexpr int kValueWidth = kWidth - 1845 - 135;
  static constexpr LabelDesign kLabels[6] = {
      {135, 180, 1590, 225, "Source File Name:"}, {1845, 180, kValueWidth, 255, ""},
      {135, 585, 1605, 225, "Source File Count:"}, {1845, 585, kValueWidth, 240, ""},
      {135, 990, 1605, 240, "Output File Name:"},  {1845, 990, kValueWidth, 240, ""},
  };
  for (int i = 0; i < 6; ++i) {
    const LabelDesign& d = kLabels[i];
    auto* label = new QLabel(d.text, this);
    label->setObjectName(QString("Label1(%1)").arg(i));
    label->setTextFormat(Qt::PlainText);  // a name that looks like HTML stays a name
    // A wider fallback face must not cut the fixed texts short.
    const int width = std::max(twipsX(d.width), label->sizeHint().width());
    label->setGeometry(twipsX(d.left), twipsY(d.top), width, twipsY(d.height));
    // Names are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    labels_[static_cast<std::size_t>(i)] = label;
  }

  bar_ = new QProgressBar(this);
  bar_->setObjectName("prgFiles");
  bar_->setGeometry(twipsX(135), twipsY(1395), twipsX(kInner), twipsY(285));
  bar_->setRange(0, 1);
  bar_->setValue(0);
  bar_->setFormat("%v / %m");
  time_ = new QLabel(this);
  time_->setObjectName("lblTime");
  time_->setGeometry(twipsX(135), twipsY(1785), twipsX(kInner), twipsY(240));
  problemCount_ = new QLabel(ProblemCountText(0), this);
  problemCount_->setObjectName("lblProblems");
  problemCount_->setGeometry(twipsX(135), twipsY(2145), twipsX(kInner), twipsY(240));
  problems_ = new QListWidget(this);
  problems_->setObjectName("lstProblems");
  problems_->setFont(ControlFont(false));
  problems_->setGeometry(twipsX(135), twipsY(2445), twipsX(kInner), twipsY(1470));
  problems_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  auto makeButton = [this](int index, int left, const char* caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString("Command1(%1)").arg(index));
    button->setGeometry(twipsX(left), twipsY(kButtonTop), twipsX(960), twipsY(360));
    return button;
  };
  stop_ = makeButton(0, 495, "Stop");
  third_ = makeButton(1, kWidth - 495 - 960, "Abort");
  continue_ = makeButton(2, 495, "Continue");
  connect(stop_, &QPushButton::clicked, this, &ProgressWindow::stopClicked);
  connect(third_, &QPushButton::clicked, this, &ProgressWindow::thirdClicked);
  connect(continue_, &QPushButton::clicked, this, &ProgressWindow::continueClicked);

  setFixedSize(twipsX(kWidth), twipsY(kHeight));
  MoveFromScreenCentre(*this, QPoint(width() / 2, height() / 2));
  // Grown, it would run off a small screen to the lower right and take "Abort" with it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(std::max(area.left(), std::min(x(), area.right() + 1 - width())),
         std::max(area.top(), std::min(y(), area.bottom() + 1 - height())));
  }
  bringStopToFront(true);
}

int ProgressWindow::twipsX(int twips) const { return TwipsToPixels(twips, logicalDpiX()); }

int ProgressWindow::twipsY(int twips) const { return TwipsToPixels(twips, logicalDpiY()); }

void ProgressWindow::setThirdButtonCaption(const QString& caption) { third_->setText(caption); }

QString ProgressWindow::thirdButtonCaption() const { return third_->text(); }

QString ProgressWindow::countText(int position, int total) {
  return WithSignPlace(position) + " / " + WithSignPlace(total);
}

void ProgressWindow::showProgress(const std::string& sourceName, int groupIndex,
                                  int groupCount, const std::string& outputName) {
  labels_[1]->setText(DisplayText(ShownName(Trim(sourceName))));
  labels_[3]->setText(countText(groupIndex + 1, groupCount));
  labels_[5]->setText(DisplayText(ShownName(outputName)));
  bar_->setRange(0, std::max(groupCount, 1));
  bar_->setValue(std::clamp(groupIndex + 1, 0, std::max(groupCount, 1)));
  show();
}

void ProgressWindow::beginRun() {
  running_ = true;
  bar_->setRange(0, 1);
  bar_->setValue(0);
  time_->clear();
  problems_->clear();
  problemCount_->setText(ProblemCountText(0));
}

void ProgressWindow::endRun() { running_ = false; }

void ProgressWindow::showTimes(double elapsedSeconds, double remainingSeconds) {
  std::string text = FillText(texts::kElapsed, {DurationText(elapsedSeconds)});
  if (remainingSeconds >= 0) text += FillText(texts::kRemaining, {DurationText(remainingSeconds)});
  time_->setText(DisplayText(text));
}

void ProgressWindow::addProblem(const RunProblem& problem) {
  problems_->addItem(DisplayText(ProblemLine(problem)));
  problems_->scrollToBottom();
  problemCount_->setText(ProblemCountText(problems_->count()));
}

int ProgressWindow::problemCount() const { return problems_->count(); }

bool ProgressWindow::isStopInFront() const { return !stop_->isHidden(); }

// The two buttons share one place; the one behind is hidden so it can be neither seen nor
// clicked.
void ProgressWindow::bringStopToFront(bool stopInFront) {
  stop_->setHidden(!stopInFront);
  continue_->setHidden(stopInFront);
  (stopInFront ? stop_ : continue_)->raise();
}

void ProgressWindow::stopClicked() {
  bringStopToFront(false);
  runState_ = RunState::Paused;
  emit runStateChanged(runState_);
}

void ProgressWindow::continueClicked() {
  bringStopToFront(true);
  runState_ = RunState::Running;
  emit runStateChanged(runState_);
}

void ProgressWindow::thirdClicked() {
  if (third_->text() != "Close") {
    third_->setText("Close");
    runState_ = RunState::AbortRequested;
    emit runStateChanged(runState_);
    return;
  }
  hide();
  emit closeClicked();
}

void ProgressWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Where a title bar and borders are drawn around it (Windows), they too must fit the screen.
  KeepFrameOnScreen(*this);
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  emit closed();
  if (!running_) {
    event->accept();
    return;
  }
  // The run needs its window: it only goes out of sight, "Abort" and the list kept. A paused
  // run goes on, as its "Continue" cannot be seen.
  if (runState_ == RunState::Paused) continueClicked();
  event->ignore();
  hide();
}

}  // namespace kt
