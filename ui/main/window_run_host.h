#pragma once

#include "core/translation_run.h"

namespace kt {

class MainWindow;
class MeasurementWindows;

// The desktop program's side of a translation run: the settings come from DISK's controls as
// they stand before each measurement; after each measurement the display and the progress
// window are updated and the window system gets its turns, pauses included.
class WindowRunHost : public RunHost {
 public:
  WindowRunHost(MainWindow& window, MeasurementWindows& views);

  ExportSettings Settings() override;
  RunStep AfterMeasurement(const RunProgress& progress) override;
  // Listed in the progress window; no box interrupts the run.
  void Problem(const RunProblem& problem) override;

  // The sink the run is given: its messages are the progress window's problem list (Problem()),
  // so it shows nothing itself.
  MessageSink& messages() { return listed_; }

  // DISK is closing: the run ends at its next turn, paused or not, without waiting for the
  // progress window's buttons.
  void requestEnd();
  bool endRequested() const { return endRequested_; }

 private:
  // Lets every pending window event through; false once the run has been told to end.
  bool yield();

  class Listed : public MessageSink {
   public:
    void Show(const Message&) override {}
  };

  Listed listed_;
  MainWindow& window_;
  MeasurementWindows& views_;
  bool endRequested_ = false;
};

}  // namespace kt
