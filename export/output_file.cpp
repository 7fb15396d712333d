/*
 * Turns one write failure into a single error message naming the file, its failure number and the
 * reason.
 */
#include "export/output_file.h"

#include "core/atomic_file.h"
#include "core/file_problem.h"
#include "core/texts.h"

namespace kt {

void ReportFileFailure(Failure failure, const std::string& fileName, MessageSink& sink) {
  sink.Show({texts::kFileIoError + std::to_string(FailureNumber(failure)), texts::kErrorTitle,
             MessageIcon::Exclamation, fileName, FailureReason(fileName, failure)});
}

}  // namespace kt
