#pragma once
// The writers' output names for the check before a run, from the same code the writers use.

#include "core/queue_check.h"

namespace kt {

class WriterOutputNamer : public OutputNamer {
 public:
  std::vector<FileProblem> LabelProblems(std::string_view lineA,
                                         std::string_view lineB) const override;
  // ORVA: by the kind, TIME and APS by the roving channel's label only; UFF: both labels and
  // the extension.
  std::string OutputFileName(const MeasurementHeader& header, std::string_view lineA,
                             std::string_view lineB,
                             const ExportSettings& settings) const override;
  std::optional<int> LabelNode(std::string_view line) const override;
  std::string GeometryFileName(const ExportSettings& settings) const override;
};

}  // namespace kt
