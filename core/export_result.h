#pragma once
// What a writer tells the translation run about one measurement.

#include <string>

namespace kt {

struct ExportResult {
  bool written = false;         // a file was written, or a dataset went into the single file
  std::string currentFileName;  // the output file's name without directory (the single file's
                                // name in single-file mode); empty when no file was named
  bool endRun = false;          // the run must end (the single UFF file failed)
};

}  // namespace kt
