#pragma once
// The single UFF file's name: a plain file name in the destination, never one of the run's own
// source files.

#include <optional>
#include <string>
#include <string_view>

#include "core/dof_list.h"

namespace kt {

// Why name cannot be the single UFF file of a run over list (four lines per file) from
// sourceDir into destDir; nothing when it can. Refused: a name that is not a plain file name
// (empty, a separator, ".."), and, when both folders are the same, a name that equals a queued
// file's name ignoring ASCII case, as the run finds its files.
std::optional<std::string> SingleFileNameProblem(std::string_view name, std::string_view sourceDir,
                                                 std::string_view destDir, const DofList& list);

}  // namespace kt
