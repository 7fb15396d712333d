#include "ui/main/measurement_windows.h"

#include "ui/main/open_translated.h"

#include <QAction>
#include <QWidget>

#include "core/problem_list.h"
#include "core/program_state.h"
#include "core/translation_run.h"
#include "ui/views/measurement_display.h"
#include "ui/views/progress_window.h"

namespace kt {

namespace {

const QString kAbort = QStringLiteral("Abort");
const QString kClose = QStringLiteral("Close");

}  // namespace

MeasurementWindows::MeasurementWindows(ProgramState& state, QAction* displayItem,
                                       QAction* infoItem, MessageSink& sink, QWidget* owner)
    : QObject(owner), state_(state), displayItem_(displayItem), infoItem_(infoItem),
      sink_(sink), owner_(owner) {
  // triggered, not toggled: unchecking an item from code (its window was closed) must not
  // act on a window that is going away.
  connect(displayItem_, &QAction::triggered, this, &MeasurementWindows::displayItemTriggered);
  connect(infoItem_, &QAction::triggered, this, &MeasurementWindows::infoItemTriggered);
}

ProgressWindow* MeasurementWindows::progressWindow() const { return progress_; }

MeasurementDisplay* MeasurementWindows::display() const { return display_; }

ProgressWindow& MeasurementWindows::progressWindowCreated() {
  if (!progress_) {
    progress_ = new ProgressWindow(state_.runState, owner_);
    connect(progress_, &ProgressWindow::closeClicked, infoItem_,
            [this] { infoItem_->setChecked(false); });
    connect(progress_, &ProgressWindow::closed, this, &MeasurementWindows::progressWindowClosed);
    connect(progress_, &ProgressWindow::runStateChanged, this,
            &MeasurementWindows::runStateChanged);
    if (running_) {
      progress_->setThirdButtonCaption(kAbort);
      progress_->beginRun();
    }
  }
  return *progress_;
}

MeasurementDisplay& MeasurementWindows::displayCreated() {
  if (!display_) {
    display_ = new MeasurementDisplay(state_, owner_);
    display_->setMessageSink(&sink_);
    display_->setSubject(subject_);
    connect(display_, &MeasurementDisplay::closed, displayItem_,
            [this] { displayItem_->setChecked(false); });
    if (dropOpen_) new TranslatedFileDrop(display_, dropOpen_);
  }
  return *display_;
}

void MeasurementWindows::beginRun() {
  running_ = true;
  ProgressWindow& window = progressWindowCreated();
  window.setThirdButtonCaption(kAbort);
  window.beginRun();
  clock_.start();
}

void MeasurementWindows::showMeasurement() {
  displayCreated().showMeasurement();
  // The display comes to the front with each file; during a run the progress window stays
  // above it, its Stop and Abort within reach.
  if (running_ && progress_ && progress_->isVisible()) progress_->raise();
}

void MeasurementWindows::setSubject(const DisplaySubject& subject) {
  subject_ = subject;
  if (display_) display_->setSubject(subject);
}

void MeasurementWindows::showProgress(const RunProgress& progress) {
  ProgressWindow& window = progressWindowCreated();
  const int done = progress.groupIndex / 4 + 1;
  const double elapsed = static_cast<double>(clock_.elapsed()) / 1000.0;
  window.showTimes(elapsed, RemainingSeconds(elapsed, done, progress.groupCount));
  window.showProgress(progress.sourceName, done - 1, progress.groupCount, progress.outputName);
}

void MeasurementWindows::addProblem(const RunProblem& problem) {
  progressWindowCreated().addProblem(problem);
}

void MeasurementWindows::endRun() {
  running_ = false;
  if (!progress_) return;
  progress_->endRun();
  if (!infoItem_->isChecked()) progress_->hide();
  progress_->setThirdButtonCaption(kClose);
}

void MeasurementWindows::closeAll() {
  if (progress_) progress_->close();
  if (display_) display_->close();
}

bool MeasurementWindows::displayChecked() const { return displayItem_->isChecked(); }

void MeasurementWindows::displayItemTriggered(bool checked) {
  if (checked)
    displayCreated().showMeasurement();
  else if (display_)
    display_->hide();
}

void MeasurementWindows::infoItemTriggered(bool checked) {
  if (checked) {
    ProgressWindow& window = progressWindowCreated();
    // During a run the window comes back as it stands, "Abort" included.
    if (!running_) window.setThirdButtonCaption(kClose);
    window.show();
  } else if (progress_) {
    progress_->hide();
  }
}

void MeasurementWindows::progressWindowClosed() {
  // During a run the window only hides (a paused run goes on) and comes back after the next
  // measurement or from the item.
  infoItem_->setChecked(false);
}

}  // namespace kt
