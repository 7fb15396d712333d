#pragma once
// The run's MATLAB file: each measurement converted to what the file holds (Prepare), gathered
// in queue order (Commit), and the whole file built and put in place when the run ends, done or
// aborted, like the single UFF file.
//
// Its variables follow MATLAB's modal convention: frf(:, i, j) is the FRF of response
// response_dof{i} over reference reference_dof{j} (channel B over channel A), at the
// frequencies f, values the complete UFF profile's float32 values widened to double, NaN where
// the queue holds no measurement; every measurement of every kind also in the struct array
// `measurements`. Text is char data as UTF-16 code units (miUINT16), header texts taken as
// Latin-1.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/export_result.h"
#include "core/mat_measurement.h"
#include "core/message_sink.h"
#include "core/settings.h"
#include "export/mat_file.h"

namespace kt {

// A DOF code as its label: 33 gives "3Z", -122 gives "-12Y".
std::string MatDofLabel(std::int16_t code);

// The measurement as the file holds it; not ready when its records could not be filled,
// which was reported.
void PrepareMatMeasurement(const Measurement& measurement, std::string_view lineA,
                           std::string_view lineB, const ExportSettings& settings,
                           PreparedExport& out, MessageSink& sink);

// Why measurements stay out of the FRF matrix, or share a place in it.
struct MatNotes {
  std::vector<std::string> otherAxis;   // sources of FRFs and COHs on another frequency axis
  std::vector<std::string> otherUnits;  // sources of FRFs whose units differ from the first's
  std::string frfUnit;                  // the first FRF's units
  struct Repeated {
    std::string kind;  // "FRF" or "COH"
    std::string response, reference;
    std::vector<std::string> sources;  // in queue order; the last one is in the matrix
  };
  std::vector<Repeated> repeated;
};

// The file's variables in their order: program, created, then when the queue holds an FRF or
// a COH: f, f_unit, fs (only for a band from 0 Hz), frf, frf_unit, measured, coh,
// response_dof, reference_dof, response_node, reference_node, response_dir, reference_dir;
// and measurements.
struct MatContents {
  std::vector<MatVariable> variables;
  MatNotes notes;
};
MatContents AssembleMatContents(const std::vector<MatMeasurement>& measurements,
                                std::string_view program, std::string_view created);

// The notes alone, as the run and the check before it report them.
MatNotes MatNotesOf(const std::vector<MatMeasurement>& measurements);

// The first variable whose size passes the format's limit, and that size, from the
// dimensions alone: nf frequencies, responses x references in the matrix, and the total
// number of values (and of complex values) in `measurements`.
struct MatOversize {
  std::string variable;
  std::uint64_t bytes = 0;
};
std::optional<MatOversize> MatVariablePastLimit(std::uint64_t nf, std::uint64_t responses,
                                                std::uint64_t references,
                                                std::uint64_t measurementPoints,
                                                std::uint64_t complexPoints);

// "KT2710 Disk Translator 1.2.3" and the date as MATLAB writes it ("Mon Dec 14 23:34:05 2026"),
// from SOURCE_DATE_EPOCH when it is set, else from the run's start.
std::string MatProgramText();
std::string MatCreatedText(std::int64_t secondsSinceEpoch);
std::string MatCreatedAt(std::optional<std::int64_t> runStarted);
// The header text: "MATLAB 5.0 MAT-file, Platform: KT2710 Disk Translator 1.2.3, Created on:
// ...".
std::string MatHeaderLine(std::string_view program, std::string_view created);

// Gathers a run's measurements and writes the file when the run ends.
class MatWriter {
 public:
  MatWriter() = default;
  MatWriter(const MatWriter&) = delete;
  MatWriter& operator=(const MatWriter&) = delete;

  // Appends a prepared measurement (the first one names the file and its folder); on the
  // run's last group the file is written.
  ExportResult Commit(const PreparedExport& prepared, const ExportSettings& settings,
                      bool lastGroup, MessageSink& sink);
  // Builds and writes the file of what was gathered (nothing when nothing was). The notes
  // (other axes, units, repeated pairs) are reported as warnings first. False when the file
  // could not be written; it was reported.
  bool Close(MessageSink& sink);

  bool Open() const { return open_; }

 private:
  bool open_ = false;
  std::string name_;
  ExportSettings settings_;
  std::vector<MatMeasurement> gathered_;
};

}  // namespace kt
