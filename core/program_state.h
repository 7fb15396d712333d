#pragma once
// The program-wide state: the settings in force, the run and file state and the measurement
// last read. One object, built at start, passed by reference (the lookup tables are constants,
// core/tables.h).

#include <cstdint>
#include <string>

#include "core/measurement.h"
#include "core/settings.h"

namespace kt {

enum class RunState : std::int16_t { Running = 0, AbortRequested = 1, Paused = 2 };

struct ProgramState {
  // The one settings value: the factor dialog edits its channels, the window keeps its
  // DestinationPath and UffExtension in step with the controls.
  ExportSettings settings;
  RunState runState = RunState::Running;
  std::string CurrentFileName;
  Measurement measurement;
  // False after a run handled a measurement it did not translate: what measurement holds may
  // then be partly an earlier file's, so nothing of it is shown.
  bool measurementTranslated = true;
};

}  // namespace kt
