#include "export/output_file.h"

#include "core/atomic_file.h"
#include "core/file_problem.h"
#include "core/path.h"
#include "core/texts.h"

namespace kt {

std::optional<std::filesystem::path> OutputPath(std::string_view directory,
                                                std::string_view fileName) {
  if (directory.empty()) return std::nullopt;
  // Not path's operator/: it keeps doubled separators and joins "C:" and a name drive-relative.
  return PathFromUtf8(AddBackslash(directory) + std::string(fileName));
}

void ReportFileFailure(Failure failure, const std::string& fileName, MessageSink& sink) {
  sink.Show({texts::kFileIoError + std::to_string(FailureNumber(failure)), texts::kErrorTitle,
             MessageIcon::Exclamation, fileName, FailureReason(fileName, failure)});
}

}  // namespace kt
