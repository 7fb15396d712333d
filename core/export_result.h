#pragma once
// What a writer tells the translation run about one measurement.

#include <string>

#include "core/mat_measurement.h"

namespace kt {

struct ExportResult {
  bool written = false;         // a file was written, or a dataset went into the single file
  std::string currentFileName;  // the output file's name without directory (the single file's
                                // name in single-file mode); empty when no file was named
  bool endRun = false;          // the run must end (the single UFF file failed)
};

// A measurement's output built in memory and not yet written (StagedExporter::Prepare), so
// that it may be built ahead of the writing, on another thread.
struct PreparedExport {
  bool ready = false;       // false: the records could not be filled, which was reported
  bool orva = false;        // an ORVA file; otherwise UFF
  bool singleFile = false;  // a dataset for the run's single UFF file; otherwise a file of its own
  std::string fileName;     // the measurement's own output file, named also in single-file mode
  // A file of its own: the whole file, header included. The single file: the dataset alone.
  std::string bytes;
  // The complete UFF profile's file description (dataset 151), taken by the run's own files
  // (the single file, the geometry file) from the first measurement committed into them.
  std::string uffDescription;
  bool mat = false;  // a measurement for the run's MATLAB file, in matMeasurement
  MatMeasurement matMeasurement;

  // Ready for the next measurement; the buffer keeps its memory.
  void Clear() {
    ready = false;
    orva = false;
    singleFile = false;
    fileName.clear();
    bytes.clear();
    uffDescription.clear();
    mat = false;
    matMeasurement = {};
  }
};

}  // namespace kt
