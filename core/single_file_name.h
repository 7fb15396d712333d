#pragma once
// The single UFF file's name: a plain file name in the destination, never a file the run reads.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/dof_list.h"
#include "core/run_inputs.h"

namespace kt {

// Why name cannot be the single UFF file of a run over list (four lines per file) from
// sourceDir into destDir; nothing when it can. Refused, each with its reason: a name that is
// not a plain file name (empty, absolute, a separator, "..", a NUL byte); when both folders
// are the same, a name that equals a queued file's name ignoring ASCII case, as the run finds
// its files; a name that would be one of setupFiles (the setup file the run was read from,
// or one it saves); and a name that would be one of inputs (the tables the run reads).
std::optional<std::string> SingleFileNameProblem(
    std::string_view name, std::string_view sourceDir, std::string_view destDir,
    const DofList& list, std::span<const std::filesystem::path> setupFiles = {},
    std::span<const NamedInput> inputs = {});

}  // namespace kt
