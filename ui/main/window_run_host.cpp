/*
 * Serves a translation run from the main window. Settings reads the controls on each call.
 * AfterMeasurement shows the measurement and the progress, lets window events through between its
 * steps and holds the run while it is paused. The run state it shares with the main window decides
 * pause and abort, and requestEnd makes every later turn answer Abort.
 */
#include "ui/main/window_run_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QListWidget>

#include "core/dof_list.h"
#include "core/program_state.h"
#include "ui/main/main_window.h"
#include "ui/main/measurement_windows.h"

namespace kt {

WindowRunHost::WindowRunHost(MainWindow& window, MeasurementWindows& views)
    : window_(window), views_(views) {}

ExportSettings WindowRunHost::Settings() { return window_.currentSettings(); }

bool WindowRunHost::yield() {
  QCoreApplication::processEvents();
  return !endRequested_;
}

RunStep WindowRunHost::AfterMeasurement(const RunProgress& progress) {
  RunState& runState = window_.state().runState;
  if (window_.showMeasurementDisplay()) {
    // The group's two labels name the DOFs in a saved plot's title.
    const QListWidget* list = window_.list2();
    // The group's lines follow its index at offsets 1 and 2. A line that is missing gives an empty
    // name.
    auto label = [&](int offset) {
      const QListWidgetItem* line = list->item(progress.groupIndex + offset);
      return line ? QString::fromStdString(LabelOfLine(line->text().toStdString())) : QString();
    };
    views_.setSubject({label(1), label(2), {}, {}});
    views_.showMeasurement();
  }
  // A yield follows each window update, so an end requested during that update stops the run
  // before the next step.
  if (!yield()) return RunStep::Abort;

  views_.showProgress(progress);
  if (!yield()) return RunStep::Abort;

  // Sleeps until the next event instead of spinning: only an event can end the pause.
  while (runState == RunState::Paused && !endRequested_)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Checked after the loop because an abort can arrive both while paused and while running.
  if (runState == RunState::AbortRequested || endRequested_) return RunStep::Abort;

  return yield() ? RunStep::Continue : RunStep::Abort;
}

void WindowRunHost::Problem(const RunProblem& problem) { views_.addProblem(problem); }

void WindowRunHost::requestEnd() {
  endRequested_ = true;
  // The run state is set as well, so the main window sees the abort through the shared state.
  window_.state().runState = RunState::AbortRequested;
}

}  // namespace kt
