#pragma once
// The one way a writer reports a file that failed (where it goes: OutputPath in
// core/output_names.h, which this includes for the writers).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "core/message_sink.h"
#include "core/output_names.h"

namespace kt {

// "File I/O Error." followed directly by the failure number, titled "Error Message", with the
// output file's name as the subject and the failure in plain words ("disk full"). One per
// failing file.
void ReportFileFailure(Failure failure, const std::string& fileName, MessageSink& sink);

}  // namespace kt
