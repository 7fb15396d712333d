#pragma once
// What a writer tells the translation run about one measurement, and the one way a writer
// reports a file that failed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "core/message_sink.h"

namespace kt {

struct ExportResult {
  bool written = false;         // a file was written, or a dataset went into the single file
  std::string currentFileName;  // the output file's name without directory (the single file's
                                // name in single-file mode); empty when no file was named
  bool endRun = false;          // the run must end (the single UFF file failed)
};

// The destination directory joined with a file name; nothing when no directory is set, so a
// file never lands in whatever the process's current directory happens to be.
std::optional<std::filesystem::path> OutputPath(std::string_view directory,
                                                std::string_view fileName);

// "File I/O Error." followed directly by the failure number, titled "Error Message", with the
// output file's name as the subject. One per failing file.
void ReportFileFailure(Failure failure, const std::string& fileName, MessageSink& sink);

}  // namespace kt
