#pragma once
// The run's exporter for the files it writes: ORVA or UFF by the settings in force for each
// measurement, and the single UFF file kept across the run.

#include "core/translation_run.h"
#include "export/uff_writer.h"

namespace kt {

class FileExporter : public StagedExporter {
 public:
  void Prepare(const Measurement& m, const DofList& list, int groupIndex,
               const ExportSettings& settings, PreparedExport& out,
               MessageSink& sink) const override;
  ExportResult Commit(const PreparedExport& prepared, const ExportSettings& settings,
                      bool lastGroup, MessageSink& sink) override;
  void EndRun(MessageSink& sink) override;

  bool SingleFileOpen() const { return uff_.SingleFileOpen(); }

 private:
  UffWriter uff_;
};

}  // namespace kt
