#pragma once
// Where a writer's output file goes, and the one way a writer reports a file that failed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "core/message_sink.h"

namespace kt {

// The destination directory joined with a file name by AddBackslash; nothing when no directory
// is set, so a file never lands in whatever the process's current directory happens to be.
std::optional<std::filesystem::path> OutputPath(std::string_view directory,
                                                std::string_view fileName);

// "File I/O Error." followed directly by the failure number, titled "Error Message", with the
// output file's name as the subject and the failure in plain words ("disk full"). One per
// failing file.
void ReportFileFailure(Failure failure, const std::string& fileName, MessageSink& sink);

}  // namespace kt
