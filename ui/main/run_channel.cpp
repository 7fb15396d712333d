/*
 * Carries news between a translation run on its own thread and the window. The run reports each
 * measurement through AfterMeasurement and each problem through Problem. The window collects them
 * with take and pauses, resumes or aborts the run with setRunState. One mutex guards all shared
 * fields, and resumed_ wakes the run waiting in AfterMeasurement.
 */
#include "ui/main/run_channel.h"

#include <algorithm>
#include <utility>

namespace kt {

RunChannel::RunChannel(const ProgramState& run, const ExportSettings& settings,
                       std::function<void()> wake)
    : run_(run), wake_(std::move(wake)), settings_(settings) {}

void RunChannel::setSettings(const ExportSettings& settings) {
  const std::lock_guard lock(mutex_);
  // The run picks this up at its next Settings call.
  settings_ = settings;
}

void RunChannel::setRunState(RunState state) {
  {
    const std::lock_guard lock(mutex_);
    state_ = state;
  }
  resumed_.notify_all();
}

bool RunChannel::take(RunNews& news, bool all) {
  const std::lock_guard lock(mutex_);
  // Clearing woken_ lets the next progress call wake_ again, so the window is woken once per take.
  woken_ = false;
  news.problems.clear();
  // Without all, only problems recorded before the latest progress are taken: with 3 before and 2
  // after, 3 move and 2 stay. Nothing new returns false.
  const std::size_t count = all ? news_.problems.size() : problemsBeforeProgress_;
  if (!news_.progressed && count == 0) return false;
  // The problems of the files after the latest wait for it, so the count never runs ahead of
  // the file shown.
  news.problems.assign(std::make_move_iterator(news_.problems.begin()),
                       std::make_move_iterator(news_.problems.begin() +
                                               static_cast<std::ptrdiff_t>(count)));
  news_.problems.erase(news_.problems.begin(),
                       news_.problems.begin() + static_cast<std::ptrdiff_t>(count));
  problemsBeforeProgress_ = 0;
  news.progressed = std::exchange(news_.progressed, false);
  if (news.progressed) {
    news.progress = news_.progress;
    news.measurementTranslated = news_.measurementTranslated;
    // A swap hands the measurement over without copying it.
    std::swap(news.measurement, news_.measurement);
  }
  return true;
}

ExportSettings RunChannel::Settings() {
  const std::lock_guard lock(mutex_);
  // Remembered so that formatName_ names the format of the settings this run actually uses.
  inForce_ = settings_;
  return settings_;
}

std::vector<std::string> RunChannel::formatsWritten() {
  const std::lock_guard lock(mutex_);
  return formatsWritten_;
}

RunStep RunChannel::AfterMeasurement(const RunProgress& progress) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    news_.progressed = true;
    news_.progress = progress;
    if (progress.exported && formatName_) {
      std::string format = formatName_(inForce_);
      // A format is listed once, however many files use it.
      if (std::find(formatsWritten_.begin(), formatsWritten_.end(), format) ==
          formatsWritten_.end())
        formatsWritten_.push_back(std::move(format));
    }
    // A copy: the run reads the next file into its own measurement while the window draws this.
    news_.measurement = run_.measurement;
    news_.measurementTranslated = run_.measurementTranslated;
    problemsBeforeProgress_ = news_.problems.size();
    wake = !std::exchange(woken_, true);
  }
  // wake_ and turnHook_ run outside the lock, so they can call take without deadlock.
  if (wake) wake_();
  if (turnHook_) turnHook_(progress);

  std::unique_lock lock(mutex_);
  // The run waits while paused, and only AbortRequested ends it.
  resumed_.wait(lock, [this] { return state_ != RunState::Paused; });
  return state_ == RunState::AbortRequested ? RunStep::Abort : RunStep::Continue;
}

void RunChannel::Problem(const RunProblem& problem) {
  const std::lock_guard lock(mutex_);
  news_.problems.push_back(problem);
}

}  // namespace kt
