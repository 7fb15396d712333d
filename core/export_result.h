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

// A measurement's output built in memory and not yet written: the first half of a writer's
// work, which touches nothing else and so may run ahead of the writing, on another thread.
struct PreparedExport {
  bool ready = false;    // false: the records could not be filled, which was reported
  bool orva = false;     // an ORVA file; otherwise a UFF dataset
  std::string fileName;  // the output file's name in per-file mode
  std::string bytes;     // the whole ORVA file, or the UFF dataset's text
  std::string uffDescription;  // the complete UFF profile's file description (dataset 151)
  bool mat = false;  // a measurement for the run's MATLAB file, in matMeasurement
  MatMeasurement matMeasurement;

  // Ready for the next measurement; the buffer keeps its memory.
  void Clear() {
    ready = false;
    orva = false;
    fileName.clear();
    bytes.clear();
    uffDescription.clear();
    mat = false;
    matMeasurement = {};
  }
};

}  // namespace kt
