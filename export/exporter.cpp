#include "export/exporter.h"

#include "export/orva_writer.h"

namespace kt {

namespace {

std::string_view LineOf(const DofList& list, int groupIndex, int offset) {
  const auto i = static_cast<std::size_t>(groupIndex + offset);
  return i < list.size() ? std::string_view(list[i]) : std::string_view();
}

}  // namespace

ExportResult FileExporter::Export(const Measurement& m, const DofList& list, int groupIndex,
                                  const ExportSettings& settings, bool lastGroup,
                                  MessageSink& sink) {
  const std::string_view lineA = LineOf(list, groupIndex, 1);
  const std::string_view lineB = LineOf(list, groupIndex, 2);
  if (settings.exportOrva) return WriteOrvaFile(m, lineA, lineB, settings, sink);
  return uff_.WriteUffDataset(m, lineA, lineB, settings, lastGroup, sink);
}

void FileExporter::Prepare(const Measurement& m, const DofList& list, int groupIndex,
                           const ExportSettings& settings, PreparedExport& out,
                           MessageSink& sink) const {
  const std::string_view lineA = LineOf(list, groupIndex, 1);
  const std::string_view lineB = LineOf(list, groupIndex, 2);
  if (settings.exportOrva)
    PrepareOrvaFile(m, lineA, lineB, settings, out, sink);
  else
    PrepareUffDataset(m, lineA, lineB, settings, out, sink);
}

ExportResult FileExporter::Commit(const PreparedExport& prepared, const ExportSettings& settings,
                                  bool lastGroup, MessageSink& sink) {
  if (prepared.orva) return CommitOrvaFile(prepared, settings, sink);
  return uff_.CommitDataset(prepared, settings, lastGroup, sink);
}

void FileExporter::EndRun(MessageSink& sink) { uff_.CloseSingleFile(sink); }

}  // namespace kt
