#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <cstdint>

#include "ui/views/measurement_display.h"

class QAction;
class QWidget;

namespace kt {

class MessageSink;
enum class RunState : std::int16_t;

class ProgressWindow;
struct ProgramState;
struct RunProblem;
struct RunProgress;

// The two windows beside DISK that come and go: the progress window frmINFO and the
// measurement display MEAS, with the menu items that show and hide them. Each is created
// when first needed and discarded when the user closes it; closing one unchecks its item.
class MeasurementWindows : public QObject {
  Q_OBJECT

 public:
  // displayItem is "Measurement &display...", infoItem "Measurement &Infomation..."; both
  // checkable. The windows are top-level windows owned by owner.
  MeasurementWindows(ProgramState& state, QAction* displayItem, QAction* infoItem,
                     MessageSink& sink, QWidget* owner);

  // The windows as they are now; nullptr when not created or discarded.
  ProgressWindow* progressWindow() const;
  MeasurementDisplay* display() const;

  // "Translate": the third button reads "Abort"; the window is created hidden if needed, its
  // bar, times and problems start empty, and the run's clock starts.
  void beginRun();
  // After a measurement: the display, shown (created if needed), draws the file just read.
  void showMeasurement();
  // The DOFs (and units) of the measurement shown next; kept for a display created later.
  void setSubject(const DisplaySubject& subject);
  // After a measurement: the labels, the bar and the times, then the window is shown.
  void showProgress(const RunProgress& progress);
  // A problem of the run, listed and counted in the progress window.
  void addProblem(const RunProblem& problem);
  // The run is over: the window hides unless its item is checked; the third button reads
  // "Close" either way.
  void endRun();
  // DISK closes: every other window closes with it.
  void closeAll();
  // An ORVA or UFF file dropped onto the display goes to open (the display of every later
  // creation too).
  void setTranslatedFileDrop(std::function<void(const QString&)> open) { dropOpen_ = std::move(open); }
  // "Measurement &display..." is checked: the display follows the run's files.
  bool displayChecked() const;

 signals:
  // Stop, Continue or Abort in the progress window.
  void runStateChanged(kt::RunState state);

 private:
  ProgressWindow& progressWindowCreated();
  MeasurementDisplay& displayCreated();
  void displayItemTriggered(bool checked);
  void infoItemTriggered(bool checked);
  void progressWindowClosed();

  std::function<void(const QString&)> dropOpen_;
  ProgramState& state_;
  QAction* displayItem_;
  QAction* infoItem_;
  MessageSink& sink_;  // for the display's own failures (a plot or data that cannot be saved)
  QWidget* owner_;
  bool running_ = false;
  QElapsedTimer clock_;  // since the run began
  QPointer<ProgressWindow> progress_;
  QPointer<MeasurementDisplay> display_;
  DisplaySubject subject_;
};

}  // namespace kt
