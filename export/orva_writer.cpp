/*
 * Builds each measurement's ORVA file in two steps: PrepareOrvaFile fills the function records,
 * takes the file name from them and builds the bytes into a PreparedExport; CommitOrvaFile later
 * writes those bytes to the destination folder through WriteFileAtomically. AppendOrvaFile lays
 * out the record set followed by every point as float32 pairs.
 */
#include "export/orva_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/atomic_file.h"
#include "core/byte_order.h"
#include "core/output_names.h"

namespace kt {

std::string OrvaFileName(const FilledRecords& filled, const ExportSettings& settings) {
  return OrvaOutputName(filled.kind, filled.dofNames, settings.RovingChannel());
}

namespace {

void AppendOrvaFile(const FilledRecords& filled, const Measurement& measurement,
                    std::string& file) {
  const std::int32_t n = measurement.header.DataLength();
  // DataLength is the last point's index: 1023 gives 1024 points and 8192 data bytes; a negative
  // length gives none.
  const std::size_t points = n < 0 ? 0 : static_cast<std::size_t>(n) + 1;
  file.reserve(file.size() + kRecordSetSize + 8 * points);
  AppendRecords(filled.records, file);

  const std::size_t start = file.size();
  // The data area is zeroed first, so points past the stored data stay 0.
  file.resize(start + 8 * points, '\0');
  const auto& data = measurement.MeasurementData;
  const std::size_t stored = std::min(points, data.size());
  char* p = file.data() + start;
  // Re, Im of each point as float32, little-endian: on such a machine the points as they lie.
  if constexpr (std::endian::native == std::endian::little && sizeof(DataPoint) == 8) {
    if (stored > 0) std::memcpy(p, data.data(), 8 * stored);
  } else {
    for (std::size_t i = 0; i < stored; ++i, p += 8) {
      StoreLE32f(p, data[i].Re);
      StoreLE32f(p + 4, data[i].Im);
    }
  }
}

}  // namespace

std::string BuildOrvaFile(const FilledRecords& filled, const Measurement& measurement) {
  std::string file;
  AppendOrvaFile(filled, measurement, file);
  return file;
}

void PrepareOrvaFile(const Measurement& measurement, std::string_view lineA,
                     std::string_view lineB, const ExportSettings& settings,
                     PreparedExport& out, MessageSink& sink) {
  // Cleared first so a failed fill leaves out not ready.
  out.Clear();
  out.orva = true;
  const FilledRecords filled = FillFunctionRecords(measurement, lineA, lineB, settings);
  if (!filled.ok()) {
    ReportFillProblem(filled, measurement, sink);
    return;
  }
  out.fileName = OrvaFileName(filled, settings);
  AppendOrvaFile(filled, measurement, out.bytes);
  out.ready = true;
}

ExportResult CommitOrvaFile(const PreparedExport& prepared, const ExportSettings& settings,
                            MessageSink& sink) {
  ExportResult result;
  // A file that is not ready gives the default result without touching the disk.
  if (!prepared.ready) return result;
  result.currentFileName = prepared.fileName;
  const auto path = OutputPath(settings.DestinationPath, result.currentFileName);
  // A destination that yields no path is reported like any other failure, as PathNotFound.
  const auto failure = path ? WriteFileAtomically(*path, prepared.bytes, settings.protectedFiles)
                            : std::optional<Failure>(Failure::PathNotFound);
  if (failure) {
    ReportFileFailure(*failure, result.currentFileName, sink);
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace kt
