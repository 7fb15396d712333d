#pragma once
// The translation run: works through the DOF list one group of four lines at a time — read,
// extremes, write — and hands control to its host after each measurement.

#include <string>

#include "core/destination_guard.h"
#include "core/dof_list.h"
#include "core/export_result.h"
#include "core/message_sink.h"
#include "core/problem_list.h"
#include "core/program_state.h"
#include "core/settings.h"

namespace kt {


// The run's writers, handed in by the caller so that the core does not depend on export/.
// A measurement's output is built, then placed:
//  - Prepare builds every byte of the measurement's own output: a file of its own whole (its
//    header included), or the dataset the run's single file receives. It touches no state of
//    the exporter, so calls for different measurements may run at the same time, ahead of
//    the writing and before anyone knows whether an earlier output fails.
//  - Commit places what one Prepare built, in queue order: it chooses the target (the
//    measurement's own file, the run's single file, the geometry file) and writes. Bytes
//    that belong to the run rather than to a measurement (the single file's header, the
//    geometry) are built once per run, at the first commit that needs them.
//  - EndRun: the run is over (done or aborted); an open single file is put in place.
class StagedExporter {
 public:
  virtual ~StagedExporter() = default;
  virtual void Prepare(const Measurement& m, const DofList& list, int groupIndex,
                       const ExportSettings& settings, PreparedExport& out,
                       MessageSink& sink) const = 0;
  virtual ExportResult Commit(const PreparedExport& prepared, const ExportSettings& settings,
                              bool lastGroup, MessageSink& sink) = 0;
  virtual void EndRun(MessageSink& sink) = 0;
};

struct RunProgress {
  int groupIndex = 0;       // first line of the group: 0, 4, 8, ...
  int groupCount = 0;
  std::string sourceName;   // the group's first line, trimmed
  std::string outputName;   // the file written for this measurement (CurrentFileName); empty
                            // when it was not translated
  bool exported = false;

  bool operator==(const RunProgress&) const = default;
};

enum class RunStep { Continue, Abort };

class RunHost {
 public:
  virtual ~RunHost() = default;
  // Read again before each measurement, so changes made during a run count from the next one.
  virtual ExportSettings Settings() = 0;
  // After each measurement: the window hands the file to its thread and holds while paused;
  // Abort ends the run.
  virtual RunStep AfterMeasurement(const RunProgress& progress) = 0;
  // Each message of the run as it is handed to the sink, with the queued file it concerns.
  virtual void Problem(const RunProblem& /*problem*/) {}
  // Another translation is writing to directory, where this run is about to write: Wait lets
  // a moment pass and has the run try again; GiveUp (the default) ends the run there.
  virtual BusyStep DestinationBusy(const std::string& /*directory*/) { return BusyStep::GiveUp; }
};

struct RunSummary {
  int groups = 0;
  int exported = 0;
  int skipped = 0;   // read failed, unknown kind, or not written
  bool aborted = false;
  ProblemList problems;  // every message of the run, in order
  std::vector<ReplacedOutput> replaced;  // outputs a later entry wrote again
};

// Works on a copy of the list taken at its start, so that lines removed from the queue during
// the run are still read as they were. Each measurement is read at its turn, with the host's
// settings as they are then. A measurement that cannot be read, is of no known kind, or whose
// step fails with an exception is reported once and not exported; the run goes on with the
// next. Such a measurement leaves CurrentFileName as it was and clears
// state.measurementTranslated until the next one is translated; state.measurement holds what
// was read, named by its queued name. The exporter's EndRun is called however the run ends,
// also when the host throws (the exception then goes on to the caller).
// The destination is guarded (DestinationGuard): from the first write into a folder to the
// end of the run no other translation writes there (a run that cannot have it waits as the
// host says, or ends); an output that would replace a queued source is refused and reported.
RunSummary RunTranslation(ProgramState& state, const DofList& queued, RunHost& host,
                          StagedExporter& exporter, MessageSink& sink);

// The batch translator's run on several threads: the same run, but up to 4 x jobs
// measurements are read, converted and built in memory ahead, by jobs threads (the run's own
// among them, between its writes), and written in queue order, so that the files written, the
// messages (in their order), the summary, the state left and the host's steps are those of
// RunTranslation. The host's settings are read
// once, at the start: a batch host returns the same settings each time. An entry that names a
// file an earlier entry's output has since replaced or made is read again when its turn comes.
// Abort, or an output failure that ends the run, drops the measurements built ahead; nothing
// of them was written. jobs below 2 is RunTranslation itself.
RunSummary RunTranslationAhead(ProgramState& state, const DofList& queued, RunHost& host,
                               StagedExporter& exporter, MessageSink& sink, int jobs);

}  // namespace kt
