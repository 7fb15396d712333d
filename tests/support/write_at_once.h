#pragma once
// A measurement built and placed in one call, as a run does it in two (Prepare, then Commit),
// for tests that look at one output and not at the run around it.

#include <string_view>

#include "core/dof_list.h"
#include "core/export_result.h"
#include "core/translation_run.h"
#include "export/orva_writer.h"
#include "export/uff_writer.h"

namespace kt::test {

inline ExportResult ExportAtOnce(StagedExporter& exporter, const Measurement& m,
                                 const DofList& list, int groupIndex,
                                 const ExportSettings& settings, bool lastGroup,
                                 MessageSink& sink) {
  PreparedExport prepared;
  exporter.Prepare(m, list, groupIndex, settings, prepared, sink);
  return exporter.Commit(prepared, settings, lastGroup, sink);
}

inline ExportResult WriteOrvaFile(const Measurement& m, std::string_view lineA,
                                  std::string_view lineB, const ExportSettings& settings,
                                  MessageSink& sink) {
  PreparedExport prepared;
  PrepareOrvaFile(m, lineA, lineB, settings, prepared, sink);
  return CommitOrvaFile(prepared, settings, sink);
}

inline ExportResult WriteUffDataset(UffWriter& writer, const Measurement& m,
                                    std::string_view lineA, std::string_view lineB,
                                    const ExportSettings& settings, bool lastGroup,
                                    MessageSink& sink) {
  PreparedExport prepared;
  PrepareUffDataset(m, lineA, lineB, settings, prepared, sink);
  return writer.Commit(prepared, settings, lastGroup, sink);
}

}  // namespace kt::test
