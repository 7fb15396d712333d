/*
 * Answers the pre-run check's naming questions with the same functions the writers call: label
 * encoding, output names from filled function records, a label's node and the geometry file's
 * name, so what the check expects matches what a run writes.
 */
#include "export/output_namer.h"

#include "core/dof_list.h"
#include "export/format.h"
#include "export/function_records.h"
#include "export/orva_writer.h"
#include "export/uff_geometry.h"
#include "export/uff_writer.h"

namespace kt {

std::vector<FileProblem> WriterOutputNamer::LabelProblems(std::string_view lineA,
                                                          std::string_view lineB) const {
  std::vector<FileProblem> problems;
  const std::string_view lines[] = {lineA, lineB};
  // Channel 0 is lineA and 1 is lineB; each label that cannot be encoded gives its own problem, so
  // both can be reported at once.
  for (std::size_t channel = 0; channel < 2; ++channel) {
    std::string label = LabelOfLine(lines[channel]);
    if (EncodeDofLabel(label)) continue;
    FileProblem problem{.kind = FileProblemKind::UnencodableLabel};
    problem.channel = static_cast<int>(channel);
    problem.detail = std::move(label);
    problems.push_back(std::move(problem));
  }
  return problems;
}

std::string WriterOutputNamer::OutputFileName(const MeasurementHeader& header,
                                              std::string_view lineA, std::string_view lineB,
                                              const ExportSettings& settings) const {
  // The records the writer fills; the data do not take part in the name.
  Measurement m;
  m.header = header;
  const FilledRecords filled = FillFunctionRecords(m, lineA, lineB, settings);
  // Records that cannot be filled give an empty name.
  if (!filled.ok()) return {};
  return settings.exportOrva ? OrvaFileName(filled, settings) : UffFileName(filled, settings);
}

std::optional<int> WriterOutputNamer::LabelNode(std::string_view line) const {
  const auto code = EncodeDofLabel(LabelOfLine(line));
  if (!code) return std::nullopt;
  // The node is the point part of the encoded DOF code.
  return SplitDofCode(*code).point;
}

std::string WriterOutputNamer::GeometryFileName(const ExportSettings& settings) const {
  // Qualified so the free function is called rather than this member, which would call itself.
  return kt::GeometryFileName(settings.UffExtension);
}

}  // namespace kt
