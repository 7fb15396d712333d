#include "core/translation_run.h"

#include "core/reader.h"
#include "core/text.h"

namespace kt {

namespace {

void ReportUnsupported(const std::string& file, MessageSink& sink) {
  sink.Show({"The measurement type of " + file + " is not supported.", "Error Message",
             MessageIcon::Exclamation, file});
}

}  // namespace

RunSummary RunTranslation(ProgramState& state, const DofList& list, RunHost& host,
                          Exporter& exporter, MessageSink& sink) {
  RunSummary summary;
  summary.groups = GroupCount(list);
  state.runState = RunState::Running;

  for (int group = 0; group < summary.groups; ++group) {
    const int index = 4 * group;
    const ExportSettings settings = host.Settings();
    Measurement& m = state.measurement;
    bool exported = false;

    const ReadOutcome read = ReadMeasurement(m, list, index, settings, sink);
    if (read == ReadOutcome::UnknownKind) {
      ReportUnsupported(m.SourceFileName, sink);
    } else if (read == ReadOutcome::Read) {
      if (!ComputeExtremes(m)) {
        sink.Show({"File I/O Error.Please check the path.", "Error Message",
                   MessageIcon::Exclamation, m.SourceFileName});
      } else {
        const bool last = group == summary.groups - 1;
        ExportResult r = exporter.Export(m, list, index, settings, state.tables, last, sink);
        if (!r.currentFileName.empty()) state.CurrentFileName = r.currentFileName;
        exported = r.written;
        if (r.endRun) {
          ++summary.skipped;
          summary.aborted = true;
          break;
        }
      }
    }
    exported ? ++summary.exported : ++summary.skipped;

    RunProgress progress{index, summary.groups, Trim(list[static_cast<std::size_t>(index)]),
                         state.CurrentFileName, exported};
    if (host.AfterMeasurement(progress) == RunStep::Abort) {
      summary.aborted = group + 1 < summary.groups;
      break;
    }
  }

  exporter.EndRun(sink);
  return summary;
}

}  // namespace kt
