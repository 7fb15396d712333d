#pragma once
// One measurement as one UFF dataset 58 (function at nodal DOF), in a file of its own or
// appended to the run's single file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomic_file.h"
#include "core/export_result.h"
#include "core/measurement.h"
#include "core/message_sink.h"
#include "core/settings.h"
#include "core/tables.h"
#include "export/format.h"
#include "export/function_records.h"
#include "export/output_file.h"

namespace kt {

// The dataset's text from its "    -1" and "    58" lines to its closing "    -1", every line
// ended by CR LF, appended to out. Points beyond the stored data are written as 0.
void AppendUffDataset(const FilledRecords& filled, const Measurement& measurement,
                      std::string& out);

// How a dataset 58 is written. The default is the classic text dataset.
struct UffOptions {
  UffProfile profile = UffProfile::Classic;
  bool binary = false;  // dataset 58b
  std::array<ChannelSettings, 2> channels{};
  int rovingChannel = kChannelA;
};
UffOptions UffOptionsOf(const ExportSettings& settings);

// The complete profile writes TIME, APS and COH as real data (ordinate data type 2); every
// other dataset is complex (5).
bool UffWritesRealData(const UffOptions& options, MeasurementKind kind);

// The values a dataset's data section holds, complex ones as Re, Im pairs: classic takes the
// points as the reader scaled them, complete the raw points through SiValue. Points beyond
// those stored are 0.
std::vector<float> UffOrdinateValues(const FilledRecords& filled, const Measurement& measurement,
                                     const UffOptions& options);
// The abscissa increment record 7 writes: the span over NumPoints - 1, as float32.
float UffAbscissaIncrement(const FilledRecords& filled);
// The points a dataset writes: NumPoints, at least one.
std::size_t UffPointCount(const FilledRecords& filled);

// The dataset as the options ask:
//  - complete: records 6 to 10 with the kind's DOFs, data type and units, values in SI from
//    measurement.RawData through SiValue (the reader keeps RawData when the settings ask);
//  - binary: line 2 "    58b" with its fields, then after record 11 the values as
//    little-endian float32 and the closing "    -1" right after the last byte.
void AppendUffDataset(const FilledRecords& filled, const Measurement& measurement,
                      const UffOptions& options, std::string& out);

// The UFF function type of an ORVA function type code: one past the code's first position in
// UffFunctionMap; 1 for a code found nowhere.
constexpr int UffFunctionType(int functionTypeCode) {
  return FindCodeIndex(UffFunctionMap, functionTypeCode,
                       static_cast<int>(UffFunctionMap.size()) - 1) +
         1;
}

// UffOutputName (core/output_names.h) of the filled records: "001X005Z.asc".
std::string UffFileName(const FilledRecords& filled, const ExportSettings& settings);

// Fills the records from the measurement and the group's two label lines and builds what
// the settings' target receives (ready unless the records could not be filled, which is
// reported): a file of its own whole, headed in the complete profile by its 151/164 header
// with the run's time; or, for the run's single file, the dataset alone.
void PrepareUffDataset(const Measurement& measurement, std::string_view lineA,
                       std::string_view lineB, const ExportSettings& settings,
                       PreparedExport& out, MessageSink& sink);

// Places prepared UFF outputs and keeps the run's single file. A file of its own is written
// whole. The single file named by settings.uffSingleFileName is opened at the first dataset
// while none is open (replacing an earlier one only when it is committed), each dataset is
// appended (gathered in memory up to kSingleFileBuffer bytes, so that one write carries many
// datasets; a write that fails abandons the file), and the file is committed after the last
// group or by CloseSingleFile.
// Switching the mode during a run takes effect at the next measurement; an open single file
// stays open (and receives datasets again when single mode comes back) until it is closed.
class UffWriter {
 public:
  static constexpr std::size_t kSingleFileBuffer = std::size_t{1} << 20;

  UffWriter() = default;
  UffWriter(const UffWriter&) = delete;
  UffWriter& operator=(const UffWriter&) = delete;
  // Commits a single file still open: it only ever holds whole datasets, which an aborted
  // run keeps. Failures here go unreported; callers close the file themselves to hear them.
  ~UffWriter();

  // Writes what PrepareUffDataset built: its own file (after the run's geometry file, once per
  // run), or into the single file (opened with its header and geometry). A dataset that is not
  // ready writes nothing. lastGroup: this is the run's last measurement; the single file is
  // committed afterwards, whether or not this measurement could be written. Failures: one
  // message per file. A single file that cannot be opened or written, or a geometry file that
  // cannot be written, is abandoned (an earlier file of its name stays as it was) and the
  // result asks the run to end.
  ExportResult Commit(const PreparedExport& prepared, const ExportSettings& settings,
                      bool lastGroup, MessageSink& sink);

  // Renames the single file into place (the run ended or was aborted). Nothing when none is
  // open. The run is over: a later run writes its geometry file again. False when the commit
  // failed; it was then reported.
  bool CloseSingleFile(MessageSink& sink);

  bool SingleFileOpen() const { return single_.IsOpen(); }

 private:
  ExportResult CommitOwnFile(const PreparedExport& prepared, const ExportSettings& settings,
                             MessageSink& sink);
  ExportResult CommitIntoSingleFile(const PreparedExport& prepared,
                                    const ExportSettings& settings, MessageSink& sink);
  // Writes what waits for the single file; on a failure the file is abandoned and reported.
  bool WritePending(MessageSink& sink);

  AtomicFile single_;
  std::string singleName_;
  // Datasets for the single file not yet handed to the system: one write carries many.
  std::string pending_;
  bool geometryWritten_ = false;  // per-file mode: geometry.<ext> written in this run
};

}  // namespace kt
