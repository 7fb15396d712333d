#pragma once
// The run's exporter for the files it writes: ORVA, UFF or the MATLAB file by the settings in
// force for each measurement, and the single UFF file and the MATLAB file kept across the run.

#include "core/translation_run.h"
#include "export/mat_export.h"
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
  bool MatFileOpen() const { return mat_.Open(); }

 private:
  UffWriter uff_;
  MatWriter mat_;
};

}  // namespace kt
