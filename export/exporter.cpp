#include "export/exporter.h"

#include "core/dof_list.h"
#include "export/mat_export.h"
#include "export/orva_writer.h"

namespace kt {

void FileExporter::Prepare(const Measurement& m, const DofList& list, int groupIndex,
                           const ExportSettings& settings, PreparedExport& out,
                           MessageSink& sink) const {
  const std::string_view lineA = LineOf(list, groupIndex, 1);
  const std::string_view lineB = LineOf(list, groupIndex, 2);
  if (settings.exportMat)
    PrepareMatMeasurement(m, lineA, lineB, settings, out, sink);
  else if (settings.exportOrva)
    PrepareOrvaFile(m, lineA, lineB, settings, out, sink);
  else
    PrepareUffDataset(m, lineA, lineB, settings, out, sink);
}

ExportResult FileExporter::Commit(const PreparedExport& prepared, const ExportSettings& settings,
                                  bool lastGroup, MessageSink& sink) {
  if (prepared.mat) return mat_.Commit(prepared, settings, lastGroup, sink);
  ExportResult result = prepared.orva ? CommitOrvaFile(prepared, settings, sink)
                                      : uff_.Commit(prepared, settings, lastGroup, sink);
  if (lastGroup) mat_.Close(sink);
  if (!prepared.ready && settings.exportMat) result.currentFileName = settings.matFileName;
  return result;
}

void FileExporter::EndRun(MessageSink& sink) {
  uff_.CloseSingleFile(sink);
  mat_.Close(sink);
}

}  // namespace kt
