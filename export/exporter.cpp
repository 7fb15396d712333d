#include "export/exporter.h"

#include "export/orva_writer.h"

namespace kt {

ExportResult FileExporter::Export(const Measurement& m, const DofList& list, int groupIndex,
                                  const ExportSettings& settings, const Tables& tables,
                                  bool lastGroup, MessageSink& sink) {
  const auto line = [&](int offset) -> std::string_view {
    const auto i = static_cast<std::size_t>(groupIndex + offset);
    return i < list.size() ? std::string_view(list[i]) : std::string_view();
  };
  if (settings.exportOrva) return WriteOrvaFile(m, line(1), line(2), settings, tables, sink);
  return uff_.WriteUffDataset(m, line(1), line(2), settings, tables, lastGroup, sink);
}

void FileExporter::EndRun(MessageSink& sink) { uff_.CloseSingleFile(sink); }

}  // namespace kt
