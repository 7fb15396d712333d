#pragma once
// The check made before a run: every queued file judged as the run would judge it, and the
// outputs two entries would both write, listed before anything is written.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dof_list.h"
#include "core/file_problem.h"
#include "core/measurement.h"
#include "core/settings.h"

namespace kt {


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
// a file the run reads (RunInputs) is named with it. Outputs are named as the writers name
// them (core/output_names.h). Writes nothing. progress, when given, hears of each file before it is checked (checked so far, all); when it answers false
// the check ends there, with what it found so far.
std::vector<QueueProblem> CheckQueue(const DofList& list, const ExportSettings& settings,
                                     bool makesDestination,
                                     const std::function<bool(int, int)>& progress = {});

// Why the single UFF file of a run under settings cannot be written (SingleFileNameProblem,
// setupFiles the setup files the run reads or saves); nothing when it can or the run writes
// no single file.
std::optional<std::string> SingleFileProblemOf(
    const DofList& list, const ExportSettings& settings,
    std::span<const std::filesystem::path> setupFiles = {});

// What the check before a run found: a problem of the single file's name ends the check.
struct QueueCheck {
  std::optional<std::string> singleFileProblem;
  std::vector<QueueProblem> problems;
};

// The check before a run, as the window and the batch translator make it: SingleFileProblemOf,
// then, when the name is sound, CheckQueue.
QueueCheck CheckBeforeRun(const DofList& list, const ExportSettings& settings,
                          std::span<const std::filesystem::path> setupFiles,
                          bool makesDestination,
                          const std::function<bool(int, int)>& progress = {});

// Why a setup file saved at file (a path) by a run over list under settings would not be
// written: a folder or a write-protected file there, or a file the run reads (a queued source,
// the setup file or DOF table read, the node or trace table), named. Nothing when it can be.
std::optional<FileProblem> SavedSetupProblem(const std::string& file, const DofList& list,
                                             const ExportSettings& settings);

// "#3 H01X.DAT: DataLength 32767 is outside 0 to 32766".
std::string QueueProblemText(const QueueProblem& problem);

}  // namespace kt
