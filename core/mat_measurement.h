#pragma once
// One measurement as the MATLAB file takes it: what the run gathers, measurement by
// measurement, until the file is built when the run ends.

#include <cstdint>
#include <string>
#include <vector>

#include "core/measurement.h"

namespace kt {

struct MatMeasurement {
  std::string source;  // the queued file name
  MeasurementKind kind = MeasurementKind::Unknown;
  std::int16_t dofCodeA = 0;  // channel A's DOF code as the records hold it
  std::int16_t dofCodeB = 0;
  std::string title;  // HeaderText1, its bytes unchanged
  // The abscissa as the complete profile writes it: float32 start and increment.
  float xStart = 0;
  float xIncrement = 0;
  std::size_t points = 0;
  std::string xUnit;  // "s" or "Hz"
  std::string numeratorUnit;    // the complete profile's unit labels ("NONE": none)
  std::string denominatorUnit;
  bool complex = false;
  std::vector<float> values;  // in SI; complex values as Re, Im pairs

  // The abscissa in double: xStart + k x xIncrement.
  double X(std::size_t k) const {
    return static_cast<double>(xStart) + static_cast<double>(k) * static_cast<double>(xIncrement);
  }
};

}  // namespace kt
