#pragma once
// Proof that a written output reads back as the measurement it came from: the file is read by
// the program's own readers (readback/output_reader.h), never through the writers' code, and
// every field that carries the measurement is compared with what it must hold.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dof_list.h"
#include "core/geometry_table.h"
#include "core/measurement.h"
#include "core/message_sink.h"
#include "core/settings.h"
#include "core/translation_run.h"
#include "readback/output_reader.h"

namespace kt {

// What one measurement's output must hold, from the measurement and the group's label lines.
struct Expectation {
  const Measurement* measurement = nullptr;
  std::string lineA, lineB;
  ExportSettings settings;
};

// The first difference between an ORVA file's content and the measurement ("point 3 Re: file
// 1.5, measurement 1.25"); nothing when they agree. ORVA fields are compared bit for bit.
std::optional<std::string> CompareOrva(const OrvaContent& file, const Expectation& e);

// The same for one dataset 58: every field the writer derives from the measurement, a text
// value exactly the decimal its field's definition rounds the expected float to, a 58b value
// the very float.
std::optional<std::string> CompareUff58(const Uff58& d, const Expectation& e);

// The geometry datasets of a file against the tables they were written from: every node's
// label and coordinates (the very doubles: 17 digits), every trace line's number, colour and
// nodes, in order; the first difference.
std::optional<std::string> CompareGeometry(const UffContent& file, const Geometry& geometry);

// Reads the geometry file beside per-file outputs and compares it as above (with the complete
// profile, its own datasets 151 and 164 too, 151 describing the run's first measurement by its
// HeaderText1).
std::optional<std::string> VerifyGeometryFile(const std::filesystem::path& path,
                                              const ExportSettings& settings,
                                              std::string_view headerText1);

// Reads the ORVA or UFF file (one dataset) at path and compares it; the reason of a file that
// cannot be read, is of another format than asked, or differs.
std::optional<std::string> VerifyOutputFile(const std::filesystem::path& path,
                                             const Expectation& e);

// The same for a file's bytes held in memory, fileName the name it has or will have.
std::optional<std::string> VerifyOutputBytes(std::string_view bytes, const std::string& fileName,
                                             const Expectation& e);

// The single UFF file read one dataset at a time and compared, in order, with the
// measurements as they come: memory is one dataset and one measurement, whatever the file's
// size. Its other datasets (151, 164, geometry) are small and kept for the layout's checks.
class SingleFileProof {
 public:
  SingleFileProof(const std::filesystem::path& path, const ExportSettings& settings);
  // The next dataset 58 against e; the first difference or refusal, naming the dataset. After
  // one, every later call gives it again.
  std::optional<std::string> Next(const Expectation& e);
  // No more measurements: the file holds no more datasets 58 and its layout is as written.
  std::optional<std::string> Finish();

 private:
  // Reads on to the next dataset 58, keeping the others; false at the end or a refusal.
  bool NextFunction();
  std::optional<std::string> Layout();

  ExportSettings settings_;
  std::string fileName_;
  FileBlocks file_;
  std::optional<UffStream> stream_;
  UffDataset dataset_;
  UffContent others_;  // every dataset but the 58s, in file order; the 58s' places in order
  std::size_t compared_ = 0;
  std::string firstText1_;
  bool laidOut_ = false;
  std::optional<std::string> failure_;
};

// Reads the single UFF file and compares its datasets, in order, with the expectations; the
// first difference, naming the dataset.
std::optional<std::string> VerifySingleFile(const std::filesystem::path& path,
                                            const std::vector<Expectation>& expected);

// The one message for an output that does not read back as its measurement.
void ReportMismatch(const std::string& fileName, const std::string& reason, MessageSink& sink);

struct VerifyOnlySummary {
  int groups = 0;
  int verified = 0;  // outputs that read back as their measurements
  int failed = 0;    // a source that cannot be read, a missing output, a mismatch
};

// Writes nothing: reads every queued source and compares it with the output that lies in the
// destination for these settings (the single UFF file's datasets in queue order). Each
// failure is one message to sink.
VerifyOnlySummary VerifyOutputsInPlace(const DofList& list, const ExportSettings& settings,
                                       MessageSink& sink);

// Wraps the exporter a run uses: every output is read back once it is in place, and a file
// that differs is reported (and, per file, counted as not written). An output built ahead
// (Prepare) that is a file of its own and the built bytes alone has them read back by the
// thread that built it; in place, the file must then hold those very bytes. The single UFF
// file is read back once it is closed and renamed, its measurements read again from their
// sources.
class VerifyingExporter : public StagedExporter {
 public:
  explicit VerifyingExporter(StagedExporter& inner) : inner_(inner) {}
  void EndRun(MessageSink& sink) override;
  void Prepare(const Measurement& m, const DofList& list, int groupIndex,
               const ExportSettings& settings, PreparedExport& out,
               MessageSink& sink) const override;
  ExportResult Commit(const PreparedExport& prepared, const ExportSettings& settings,
                      bool lastGroup, MessageSink& sink) override;
  int mismatches() const { return mismatches_; }

 private:
  struct Pending {
    Measurement measurement;
    std::string lineA, lineB;
    // Its output's bytes as built were read back where they were built (with --jobs, on a
    // worker thread), for these settings: what that found.
    bool built = false;
    ExportSettings builtSettings{};
    std::optional<std::string> builtReason{};
  };
  // prepared: the bytes the output was committed from, when they are known.
  ExportResult Check(const Pending& p, const ExportSettings& settings, ExportResult result,
                     MessageSink& sink, const PreparedExport* prepared = nullptr);
  void CheckSingleFile(MessageSink& sink);

  StagedExporter& inner_;
  // The measurement each prepared output was built from, by its buffer, until committed.
  mutable std::mutex pendingMutex_;
  mutable std::map<const PreparedExport*, Pending> pending_;
  // The single file's datasets in order, their measurements kept until it is read back.
  std::vector<Pending> single_;
  ExportSettings singleSettings_;
  std::string singleName_;
  // The same for the MATLAB file, read back once the run has put it in place.
  std::vector<Pending> mat_;
  ExportSettings matSettings_;
  std::string matName_;
  void CheckMatFile(MessageSink& sink);
  int mismatches_ = 0;
  bool geometryChecked_ = false;  // the geometry file beside per-file outputs, once a run
};

}  // namespace kt
