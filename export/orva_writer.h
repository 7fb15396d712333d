#pragma once
// One measurement as one little-endian ORVA file: the record set, then every stored point.

#include <string>
#include <string_view>

#include "core/export_result.h"
#include "core/measurement.h"
#include "core/message_sink.h"
#include "core/settings.h"
#include "export/function_records.h"
#include "export/output_file.h"

namespace kt {

// OrvaOutputName (core/output_names.h) of the filled records: "001X005Z.FRF", "012Y.TIM".
std::string OrvaFileName(const FilledRecords& filled, const ExportSettings& settings);

// The whole file: kRecordSetSize bytes of records, then points 0 to DataLength as float32 Re
// and Im, 652 + 8 x (DataLength + 1) bytes. Points the measurement lacks are written as 0.
std::string BuildOrvaFile(const FilledRecords& filled, const Measurement& measurement);

// Fills the records from the measurement and the group's two label lines and builds the file
// into out (ready unless the records could not be filled, which is reported).
void PrepareOrvaFile(const Measurement& measurement, std::string_view lineA,
                     std::string_view lineB, const ExportSettings& settings,
                     PreparedExport& out, MessageSink& sink);

// Writes a prepared file into settings.DestinationPath whole or not at all. Failures: one
// message, no file. Nothing for a file that is not ready.
ExportResult CommitOrvaFile(const PreparedExport& prepared, const ExportSettings& settings,
                            MessageSink& sink);

}  // namespace kt
