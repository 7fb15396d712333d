#include "core/translation_run.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/failure.h"
#include "core/path.h"
#include "core/file_problem.h"
#include "core/reader.h"
#include "core/text.h"

namespace kt {

namespace {

void ReportUnsupported(const Measurement& m, MessageSink& sink) {
  sink.Show({UnsupportedKindText(m), kErrorTitle, MessageIcon::Exclamation, m.SourceFileName});
}

// A step that failed without reporting it itself: the path/file access failure has its own
// text, every other failure the reader's.
void ReportStepFailure(Failure failure, const std::string& file, MessageSink& sink) {
  sink.Show({FailureNumber(failure) == FailureNumber(Failure::PathFileAccess) ? "Directory is already existing."
                                                : kReadFailedText,
             kErrorTitle, MessageIcon::Exclamation, file, FailureReason(file, failure)});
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
  ProblemSink(MessageSink& sink, RunHost& host, ProblemList& problems)
      : sink_(sink), host_(host), problems_(problems) {}
  void setFile(int position, std::string file) {
    position_ = position;
    file_ = std::move(file);
  }
  void Show(const Message& message) override {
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
  int position_ = 0;
  std::string file_;
};

struct Translated {
  bool exported = false;
  std::string outputName;  // the file the writer named for this measurement
  bool endRun = false;
};

// Read, extremes, write. Only a measurement read whole and of a known kind is handed to the
// writer, so an output file never receives an earlier file's data.
Translated TranslateOne(ProgramState& state, const DofList& list, int index, bool last,
                        const ExportSettings& settings, Exporter& exporter,
                        SourceLookup& lookup, MessageSink& sink) {
  Translated t;
  Measurement& m = state.measurement;
  const ReadOutcome read = ReadMeasurement(m, list, index, settings, sink, lookup);
  if (read == ReadOutcome::UnknownKind) {
    ReportUnsupported(m, sink);
    return t;
  }
  if (read != ReadOutcome::Read) return t;
  if (!ComputeExtremes(m)) {
    ReportStepFailure(Failure::SubscriptOutOfRange, m.SourceFileName, sink);
    return t;
  }
  const ExportResult r = exporter.Export(m, list, index, settings, state.tables, last, sink);
  // A file that was not written names nothing: the name shown stays the last one written.
  if (r.written) {
    state.CurrentFileName = r.currentFileName;
    t.outputName = r.currentFileName;
  }
  t.exported = r.written;
  t.endRun = r.endRun;
  return t;
}

void RunGroups(ProgramState& state, const DofList& list, RunHost& host,
                     Exporter& exporter, ProblemSink& sink, RunSummary& summary) {
  summary.groups = GroupCount(list);
  SourceLookup lookup;  // each source folder listed once for the run
  for (int group = 0; group < summary.groups; ++group) {
    const int index = 4 * group;
    const ExportSettings settings = host.Settings();
    const bool last = group == summary.groups - 1;
    const std::string name = Trim(list[static_cast<std::size_t>(index)]);
    sink.setFile(group + 1, name);

    Translated t;
    try {
      t = TranslateOne(state, list, index, last, settings, exporter, lookup, sink);
    } catch (...) {
      // The run goes on with the next measurement; this one is not exported.
      ReportCurrentException(name, sink);
    }
    sink.setFile(0, {});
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

}  // namespace

RunSummary RunTranslation(ProgramState& state, const DofList& queued, RunHost& host,
                          Exporter& exporter, MessageSink& sink) {
  // The run's own copy: the host may let the window change the queue while the run yields.
  const DofList list = queued;
  state.runState = RunState::Running;
  RunSummary summary;
  ProblemSink problems(sink, host, summary.problems);
  try {
    RunGroups(state, list, host, exporter, problems, summary);
  } catch (...) {
    // Whatever ends the run, the single UFF file is put in place with the datasets it holds.
    exporter.EndRun(problems);
    throw;
  }
  exporter.EndRun(problems);
  return summary;
}

}  // namespace kt
