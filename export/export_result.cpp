#include "export/export_result.h"

#include "core/atomic_file.h"

namespace kt {

std::optional<std::filesystem::path> OutputPath(std::string_view directory,
                                                std::string_view fileName) {
  if (directory.empty()) return std::nullopt;
  return PathFromUtf8(directory) / PathFromUtf8(fileName);
}

void ReportFileFailure(Failure failure, const std::string& fileName, MessageSink& sink) {
  sink.Show({"File I/O Error." + std::to_string(FailureNumber(failure)), kErrorTitle,
             MessageIcon::Exclamation, fileName});
}

}  // namespace kt
