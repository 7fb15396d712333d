#include "core/translation_run.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/file_problem.h"
#include "core/path.h"
#include "core/reader.h"
#include "core/text.h"
#include "core/texts.h"

namespace kt {

namespace {

void ReportUnsupported(const Measurement& m, MessageSink& sink) {
  sink.Show(
      {UnsupportedKindText(m), texts::kErrorTitle, MessageIcon::Exclamation, m.SourceFileName});
}

// A step that failed without reporting it itself: the path/file access failure has its own
// text, every other failure the reader's.
void ReportStepFailure(Failure failure, const std::string& file, MessageSink& sink) {
  const bool access = FailureNumber(failure) == FailureNumber(Failure::PathFileAccess);
  sink.Show({access ? texts::kDirectoryExisting : texts::kReadFailed, texts::kErrorTitle,
             MessageIcon::Exclamation, file, FailureReason(file, failure)});
}

void ReportCurrentException(const std::string& file, MessageSink& sink) {
  try {
    throw;
  } catch (const std::filesystem::filesystem_error& e) {
    ReportStepFailure(FailureFromError(e.code()), file, sink);
  } catch (const std::system_error& e) {
    ReportStepFailure(FailureFromError(e.code()), file, sink);
  } catch (...) {
    ReportStepFailure(Failure::DeviceIo, file, sink);
  }
}

// The run's messages go on to the caller's sink; each is also a problem of the run, tagged
// with the queued file it concerns.
class ProblemSink : public MessageSink {
 public:
  ProblemSink(MessageSink& sink, RunHost& host, ProblemList& problems,
              const DestinationGuard& guard)
      : sink_(sink), host_(host), problems_(problems), guard_(guard) {}
  void SetFile(int position, std::string file) {
    position_ = position;
    file_ = std::move(file);
  }
  void Show(const Message& shown) override {
    Message message = shown;
    // A writer knows only that the guard refused its output: the guard knows which input.
    const auto& input = guard_.LastRefusedInput();
    if (input && message.reason == FailureReason(message.subject, Failure::ReplacesInput)) {
      FileProblem named{.kind = FileProblemKind::ReplacesInput, .file = message.subject};
      named.detail = *input;
      message.reason = ReasonText(named);
    }
    RunProblem problem{position_, position_ > 0 ? file_ : message.subject, message.text,
                       message.reason};
    problems_.Add(problem);
    host_.Problem(problem);
    sink_.Show(message);
  }

 private:
  MessageSink& sink_;
  RunHost& host_;
  ProblemList& problems_;
  const DestinationGuard& guard_;
  int position_ = 0;
  std::string file_;
};

struct Translated {
  bool exported = false;
  std::string outputName;  // the file the writer named for this measurement
  bool endRun = false;
};

// After the read: the extremes. Only a measurement read whole and of a known kind goes on to
// the writer, so an output file never receives an earlier file's data.
bool ReadyForExport(Measurement& m, ReadOutcome read, MessageSink& sink) {
  if (read == ReadOutcome::UnknownKind) {
    ReportUnsupported(m, sink);
    return false;
  }
  if (read != ReadOutcome::Read) return false;
  if (!ComputeExtremes(m)) {
    ReportStepFailure(Failure::SubscriptOutOfRange, m.SourceFileName, sink);
    return false;
  }
  return true;
}

Translated Written(ProgramState& state, const ExportResult& r) {
  Translated t;
  // A file that was not written names nothing: the name shown stays the last one written.
  if (r.written) {
    state.CurrentFileName = r.currentFileName;
    t.outputName = r.currentFileName;
  }
  t.exported = r.written;
  t.endRun = r.endRun;
  return t;
}

// The writer's second half, guarded: an output that would replace a queued source is refused,
// and nothing is written into a folder another translation holds (the run then ends).
Translated CommitGuarded(ProgramState& state, const PreparedExport& prepared,
                         const ExportSettings& settings, bool last, int position,
                         StagedExporter& exporter, DestinationGuard& guard, RunHost& host,
                         MessageSink& sink) {
  const bool perFile = prepared.orva || !settings.uffSingleFile;
  if (prepared.ready) {
    const std::string& output = perFile ? prepared.fileName : settings.uffSingleFileName;
    if (const auto source = guard.ReplacedSource(output, settings)) {
      DestinationGuard::ReportReplacedSource(output, *source, sink);
      // Nothing to write; on the last entry the single file is still put in place.
      return Written(state, exporter.Commit(PreparedExport{}, settings, last, sink));
    }
    const auto busy = [&host](const std::string& directory) {
      return host.DestinationBusy(directory);
    };
    if (!guard.Enter(settings, busy, sink)) {
      Translated ended;
      ended.endRun = true;
      return ended;
    }
  }
  Translated t = Written(state, exporter.Commit(prepared, settings, last, sink));
  if (t.exported && perFile) guard.Written(position, settings, t.outputName);
  return t;
}

// Where the run's measurements come from, one turn at a time in queue order: read at their
// turn (the window, and the batch translator with one job), or built ahead on other threads
// (the batch translator with several). The run loop does the rest, the same for both.
class Turns {
 public:
  virtual ~Turns() = default;
  // Before the measurement's turn: the settings it is read with, or its build waited for.
  // What this throws ends the run.
  virtual void Prepare(int group) = 0;
  // Read, extremes, write, leaving the measurement in state.measurement; its messages go to
  // sink. What this throws is reported as the step's failure and the run goes on.
  virtual Translated Translate(int group, bool last, MessageSink& sink) = 0;
  // What the turn's writer named, known to the turns still ahead.
  virtual void Done(int /*group*/, const Translated& /*t*/) {}
};

// Each measurement read when its turn comes, with the host's settings as they are then, so
// that a change made between measurements counts from the next one.
class InTurn : public Turns {
 public:
  InTurn(ProgramState& state, const DofList& list, RunHost& host, StagedExporter& exporter,
         DestinationGuard& guard, std::int64_t started)
      : state_(state), list_(list), host_(host), exporter_(exporter), guard_(guard),
        started_(started) {}
  void Prepare(int /*group*/) override {
    settings_ = guard_.Guarded(host_.Settings());
    settings_.runStarted = started_;
  }
  Translated Translate(int group, bool last, MessageSink& sink) override {
    const int index = 4 * group;
    Measurement& m = state_.measurement;
    const ReadOutcome read = ReadMeasurement(m, list_, index, settings_, sink, lookup_);
    if (!ReadyForExport(m, read, sink)) return {};
    exporter_.Prepare(m, list_, index, settings_, prepared_, sink);
    return CommitGuarded(state_, prepared_, settings_, last, group + 1, exporter_, guard_, host_,
                         sink);
  }
 private:
  ProgramState& state_;
  const DofList& list_;
  RunHost& host_;
  StagedExporter& exporter_;
  DestinationGuard& guard_;
  const std::int64_t started_;
  ExportSettings settings_;
  SourceLookup lookup_;  // each source folder listed once for the run
  PreparedExport prepared_;  // one buffer for the run's outputs
};

// The run: per measurement its turn, then the bookkeeping both hosts rely on, then the host's
// step after it.
void RunGroups(ProgramState& state, const DofList& list, RunHost& host, Turns& turns,
               ProblemSink& sink, RunSummary& summary) {
  summary.groups = GroupCount(list);
  for (int group = 0; group < summary.groups; ++group) {
    const int index = 4 * group;
    const bool last = group == summary.groups - 1;
    const std::string name = Trim(list[static_cast<std::size_t>(index)]);
    turns.Prepare(group);

    Translated t;
    sink.SetFile(group + 1, name);
    try {
      t = turns.Translate(group, last, sink);
    } catch (...) {
      // The run goes on with the next measurement; this one is not exported.
      ReportCurrentException(name, sink);
    }
    sink.SetFile(0, {});
    turns.Done(group, t);
    t.exported ? ++summary.exported : ++summary.skipped;
    state.measurementTranslated = t.exported;
    if (!t.exported) state.measurement.SourceFileName = name;
    if (t.endRun) {
      summary.aborted = true;
      break;
    }

    const RunProgress progress{index, summary.groups, name, t.outputName, t.exported};
    if (host.AfterMeasurement(progress) == RunStep::Abort) {
      summary.aborted = !last;
      break;
    }
  }
}

// A measurement's messages while it is built ahead, shown when its turn comes.
class HeldMessages : public MessageSink {
 public:
  void Show(const Message& message) override { messages_.push_back(message); }
  void ShowTo(MessageSink& sink) const {
    for (const Message& m : messages_) sink.Show(m);
  }
  void Clear() { messages_.clear(); }

 private:
  std::vector<Message> messages_;
};

// One queue entry of the run ahead: looked up in queue order, built on any thread.
struct AheadJob {
  int index = 0;                    // the group's first line
  std::string name;                 // the queued name, trimmed
  FoundSource found;
  std::exception_ptr lookupError;   // thrown by the look-up; reported as the step's failure
  int committedBefore = 0;          // entries written when it was looked up
  // What building it left.
  bool reachedWriter = false;
  Measurement measurement;          // as read, handed to the run's state at its turn
  PreparedExport prepared;
  HeldMessages messages;
  std::exception_ptr error;         // escaped the step's own reporting
  bool done = false;                // guarded by AheadPool's mutex
};

// Read, extremes, and the writer's first half, into the job alone.
void PrepareAhead(AheadJob& job, const DofList& list, const ExportSettings& settings,
                  const StagedExporter& exporter) {
  job.reachedWriter = false;
  job.prepared.Clear();
  job.messages.Clear();
  try {
    if (job.lookupError) std::rethrow_exception(job.lookupError);
    Measurement& m = job.measurement;
    m.SourceFileName = job.name;
    const ReadOutcome read = ReadFoundMeasurement(m, job.found, settings, job.messages);
    if (!ReadyForExport(m, read, job.messages)) return;
    job.reachedWriter = true;
    exporter.Prepare(m, list, job.index, settings, job.prepared, job.messages);
  } catch (...) {
    job.reachedWriter = false;
    ReportCurrentException(job.name, job.messages);
  }
}

// Threads that build the queued jobs in the order they were pushed. A job no thread has taken
// yet when it is waited for is built by the waiting thread, so the run goes on with fewer
// threads than asked for, or none; while another thread builds the job waited for, the
// waiting thread builds the next ones queued.
class AheadPool {
 public:
  AheadPool(int threads, std::function<void(AheadJob&)> work) : work_(std::move(work)) {
    try {
      for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer threads: the waiting thread builds what is left.
    }
  }
  AheadPool(const AheadPool&) = delete;
  AheadPool& operator=(const AheadPool&) = delete;
  ~AheadPool() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Several at once: the threads wake once for them, not once a job.
  void Push(std::span<AheadJob* const> jobs) {
    if (jobs.empty()) return;
    {
      const std::lock_guard lock(mutex_);
      for (AheadJob* job : jobs) {
        job->done = false;
        queue_.push_back(job);
      }
    }
    queued_.notify_all();
  }

  void Wait(AheadJob& job) {
    std::unique_lock lock(mutex_);
    if (const auto at = std::find(queue_.begin(), queue_.end(), &job); at != queue_.end()) {
      queue_.erase(at);
      lock.unlock();
      Build(job);
      return;
    }
    // While another thread builds it, the waiting thread builds the next queued job.
    while (!job.done && !queue_.empty()) BuildNext(lock);
    awaited_ = &job;
    finished_.wait(lock, [&job] { return job.done; });
    awaited_ = nullptr;
  }

 private:
  void Build(AheadJob& job) {
    try {
      work_(job);
    } catch (...) {
      job.error = std::current_exception();
    }
  }
  // The first queued job, built outside the lock and marked done under it.
  AheadJob& BuildNext(std::unique_lock<std::mutex>& lock) {
    AheadJob& job = *queue_.front();
    queue_.pop_front();
    lock.unlock();
    Build(job);
    lock.lock();
    job.done = true;
    return job;
  }
  void Work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      const AheadJob& job = BuildNext(lock);
      // Only the job waited for wakes the waiting thread: the others are taken in turn later.
      const bool awaited = awaited_ == &job;
      lock.unlock();
      if (awaited) finished_.notify_one();
    }
  }

  std::function<void(AheadJob&)> work_;
  std::mutex mutex_;
  std::condition_variable queued_, finished_;
  std::deque<AheadJob*> queue_;
  AheadJob* awaited_ = nullptr;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Up to 4 x jobs measurements read, converted and built in memory ahead by jobs - 1 threads
// and the run's own while it waits, with the settings fixed at the start; each written
// (committed) at its turn, in queue order. The run's thread builds rather than idles: jobs
// threads of their own beside it would leave it, the one that writes, a share of the cores.
class Ahead : public Turns {
 public:
  Ahead(ProgramState& state, const DofList& list, RunHost& host, StagedExporter& exporter,
        DestinationGuard& guard, std::int64_t started, int jobs)
      : state_(state), list_(list), host_(host), settings_(RunSettings(guard, host, started)),
        exporter_(exporter), guard_(guard),
        window_(4 * jobs), slots_(static_cast<std::size_t>(window_)),
        recentOutputs_(static_cast<std::size_t>(window_)), groups_(GroupCount(list)),
        pool_(jobs - 1,
              [this](AheadJob& job) { PrepareAhead(job, list_, settings_, exporter_); }) {}

  void Prepare(int group) override {
    // The window is refilled once half of it is written, in one push.
    if (looked_ - group <= window_ / 2) {
      std::vector<AheadJob*> fresh;
      for (; looked_ < groups_ && looked_ < group + window_; ++looked_) {
        AheadJob& job = Slot(looked_);
        job.index = 4 * looked_;
        job.name = Trim(list_[static_cast<std::size_t>(job.index)]);
        job.committedBefore = group;
        job.error = nullptr;
        LookUp(job);
        fresh.push_back(&job);
      }
      pool_.Push(fresh);
    }
    AheadJob& job = Slot(group);
    pool_.Wait(job);
    if (ReplacedSince(job, group)) {
      LookUp(job);
      PrepareAhead(job, list_, settings_, exporter_);
    }
    if (job.error) std::rethrow_exception(job.error);
  }

  Translated Translate(int group, bool last, MessageSink& sink) override {
    AheadJob& job = Slot(group);
    state_.measurement = std::move(job.measurement);
    job.messages.ShowTo(sink);
    if (!job.reachedWriter) return {};
    return CommitGuarded(state_, job.prepared, settings_, last, group + 1, exporter_, guard_,
                         host_, sink);
  }

  void Done(int group, const Translated& t) override {
    recentOutputs_[static_cast<std::size_t>(group % window_)] = t.outputName;
  }

 private:
  static ExportSettings RunSettings(DestinationGuard& guard, RunHost& host,
                                    std::int64_t started) {
    ExportSettings settings = guard.Guarded(host.Settings());
    settings.runStarted = started;
    return settings;
  }

  AheadJob& Slot(int i) { return slots_[static_cast<std::size_t>(i % window_)]; }

  void LookUp(AheadJob& job) {
    job.found = {};
    job.lookupError = nullptr;
    try {
      job.found = LookUpSourceFile(job.name, settings_, lookup_);
    } catch (...) {
      job.lookupError = std::current_exception();
    }
  }

  // True when an entry written since job was looked up named its file (ignoring case, as the
  // look-up does): the file, or the look-up's answer, may have changed under it.
  bool ReplacedSince(const AheadJob& job, int group) const {
    const std::string wanted = ToUpper(job.name);
    for (int j = job.committedBefore; j < group; ++j) {
      const std::string& output = recentOutputs_[static_cast<std::size_t>(j % window_)];
      if (!output.empty() && ToUpper(output) == wanted) return true;
    }
    return false;
  }

  ProgramState& state_;
  const DofList& list_;
  RunHost& host_;
  const ExportSettings settings_;
  StagedExporter& exporter_;
  DestinationGuard& guard_;
  const int window_;
  std::vector<AheadJob> slots_;
  // The output named by each of the last window_ entries written, by queue position.
  std::vector<std::string> recentOutputs_;
  const int groups_;
  int looked_ = 0;      // entries looked up and pushed so far
  SourceLookup lookup_;  // used by the run's thread only, in queue order
  // Declared last: its destructor stops the threads before the slots they build go.
  AheadPool pool_;
};

// The run's frame: its own copy of the queue, its start time (the writers' time stamp, so
// that every file of one run carries the same), the guard of its destinations, and the
// exporter's EndRun however it ends (still inside the guard: the single file goes into a
// folder the run holds).
template <typename Groups>
RunSummary RunWith(ProgramState& state, const DofList& queued, RunHost& host,
                   StagedExporter& exporter,
                   MessageSink& sink, Groups groups) {
  // The run's own copy: the window may change the queue while the run goes on.
  const DofList list = queued;
  state.runState = RunState::Running;
  RunSummary summary;
  DestinationGuard guard(list);
  ProblemSink problems(sink, host, summary.problems, guard);
  const std::int64_t started = std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
  try {
    groups(list, guard, started, problems, summary);
  } catch (...) {
    // Whatever ends the run, the single UFF file is put in place with the datasets it holds.
    exporter.EndRun(problems);
    throw;
  }
  exporter.EndRun(problems);
  summary.replaced = guard.Replaced();
  return summary;
}

}  // namespace

RunSummary RunTranslation(ProgramState& state, const DofList& queued, RunHost& host,
                          StagedExporter& exporter, MessageSink& sink) {
  return RunWith(state, queued, host, exporter, sink,
                 [&](const DofList& list, DestinationGuard& guard, std::int64_t started,
                     ProblemSink& problems,
                     RunSummary& summary) {
                   InTurn turns(state, list, host, exporter, guard, started);
                   RunGroups(state, list, host, turns, problems, summary);
                 });
}

RunSummary RunTranslationAhead(ProgramState& state, const DofList& queued, RunHost& host,
                               StagedExporter& exporter, MessageSink& sink, int jobs) {
  if (jobs < 2) return RunTranslation(state, queued, host, exporter, sink);
  return RunWith(state, queued, host, exporter, sink,
                 [&](const DofList& list, DestinationGuard& guard, std::int64_t started,
                     ProblemSink& problems,
                     RunSummary& summary) {
                   Ahead turns(state, list, host, exporter, guard, started, jobs);
                   RunGroups(state, list, host, turns, problems, summary);
                 });
}

}  // namespace kt
