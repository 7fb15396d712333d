#pragma once
// The one object the window's thread and a run's thread share: the settings the run reads,
// Stop, Continue and Abort, and the news of the run for the window. Everything in it is
// guarded by its mutex; nothing else is read by both threads.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/measurement.h"
#include "core/problem_list.h"
#include "core/program_state.h"
#include "core/translation_run.h"

namespace kt {

// What the window takes from the run at one of its turns: the latest file finished (a copy of
// its measurement with it) and the problems that came before it, in order.
struct RunNews {
  bool progressed = false;
  RunProgress progress;
  Measurement measurement;
  bool measurementTranslated = true;
  std::vector<RunProblem> problems;
};

class RunChannel : public RunHost {
 public:
  // run is the state the run works on (its thread alone writes it); wake is called on the
  // run's thread when a file is finished and the window has not been woken since it last took
  // the news: files that come faster than the window takes them are coalesced to the latest.
  RunChannel(const ProgramState& run, const ExportSettings& settings,
             std::function<void()> wake);

  // The window's side.
  // The snapshot the run reads before its next measurement, renewed on every change.
  void setSettings(const ExportSettings& settings);
  // Stop (Paused), Continue (Running), Abort (AbortRequested): read after each measurement.
  void setRunState(RunState state);
  // Moves the news since the last take into news (its buffers are reused); false when no file
  // was finished since. With all, the problems after the latest file come too (the run is over).
  bool take(RunNews& news, bool all = false);
  // How the formats are named (set before the run starts), and the names of those the run's
  // translated files were written in, in the order first used.
  void setFormatName(std::function<std::string(const ExportSettings&)> name) {
    formatName_ = std::move(name);
  }
  std::vector<std::string> formatsWritten();

  // The run's side.
  ExportSettings Settings() override;
  // Hands the file over, then holds while paused; Abort ends the run.
  RunStep AfterMeasurement(const RunProgress& progress) override;
  void Problem(const RunProblem& problem) override;

  // Called on the run's thread after each file is handed over, before Stop and Abort are
  // looked at: tests hold the run there.
  void setTurnHook(std::function<void(const RunProgress&)> hook) { turnHook_ = std::move(hook); }

 private:
  const ProgramState& run_;
  std::function<void()> wake_;
  std::function<void(const RunProgress&)> turnHook_;
  std::function<std::string(const ExportSettings&)> formatName_;

  std::mutex mutex_;
  std::condition_variable resumed_;
  ExportSettings settings_;
  ExportSettings inForce_;  // what the measurement in progress was read with
  std::vector<std::string> formatsWritten_;
  RunState state_ = RunState::Running;
  RunNews news_;
  std::size_t problemsBeforeProgress_ = 0;  // of news_.problems, those the latest file follows
  bool woken_ = false;
};

}  // namespace kt
