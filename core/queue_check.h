#pragma once
// The check made before a run: every queued file judged as the run would judge it, and the
// outputs two entries would both write, listed before anything is written.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dof_list.h"
#include "core/file_problem.h"
#include "core/measurement.h"
#include "core/settings.h"

namespace kt {

class KeptSources;

// The writers' naming, handed in by the caller (export/ implements it) so that the check names
// outputs exactly as the run does without the core depending on the writers.
class OutputNamer {
 public:
  virtual ~OutputNamer() = default;
  // One problem per channel whose label line gives no DOF code.
  virtual std::vector<FileProblem> LabelProblems(std::string_view lineA,
                                                 std::string_view lineB) const = 0;
  // The name of the file the writer would write for a measurement with this header (read
  // whole, labels sound) in per-file mode.
  virtual std::string OutputFileName(const MeasurementHeader& header, std::string_view lineA,
                                     std::string_view lineB,
                                     const ExportSettings& settings) const = 0;
  // The node of the DOF a label line names; nothing when its label gives no DOF code.
  virtual std::optional<int> LabelNode(std::string_view /*line*/) const { return std::nullopt; }
  // The name of the geometry file a per-file UFF run writes beside its outputs.
  virtual std::string GeometryFileName(const ExportSettings& /*settings*/) const { return {}; }
};

struct QueueProblem {
  std::vector<int> positions;  // 1 = first file of "Files to Translate"; none: the destination
  FileProblem problem;

  bool operator==(const QueueProblem&) const = default;
};

// Every problem of the queue list (four lines per file) under settings, in queue order, the
// destination first and repeated outputs last: a file missing or not readable, of no known
// kind, with a DataLength outside 0 to 32766, a calibration divisor of 0 or ending before its
// data; a label that cannot be encoded; in per-file mode, an output written by more than one
// sound entry. A destination that cannot be written is a problem, and so is a missing one
// unless makesDestination (the run would make it). With UFF geometry, each entry's DOF whose
// node the node table lacks. An output (the single file, the geometry file) that would replace
// a file the run reads (RunInputs) is named with it. Writes nothing. keep, when given, receives
// the sound sources open, as far as its room goes, for the run that follows. progress, when
// given, hears of each file before it is checked (checked so far, all); when it answers false
// the check ends there, with what it found so far.
std::vector<QueueProblem> CheckQueue(const DofList& list, const ExportSettings& settings,
                                     const OutputNamer& namer, bool makesDestination,
                                     KeptSources* keep = nullptr,
                                     const std::function<bool(int, int)>& progress = {});

// "#3 H01X.DAT: DataLength 32767 is outside 0 to 32766".
std::string QueueProblemText(const QueueProblem& problem);

}  // namespace kt
