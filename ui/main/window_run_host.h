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

  // DISK is closing: the run ends at its next turn, paused or not, without waiting for the
  // progress window's buttons.
  void requestEnd();

 private:
  // Lets every pending window event through; false once the run has been told to end.
  bool yield();

  MainWindow& window_;
  MeasurementWindows& views_;
  bool endRequested_ = false;
};

}  // namespace kt
