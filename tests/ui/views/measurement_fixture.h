#pragma once
// Puts a measurement into a program state the way a read leaves it: header, data, kind and
// the extremes over the points held.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/program_state.h"

namespace kt::test {

inline void SetExtremes(Measurement& m) {
  if (m.MeasurementData.empty()) return;
  const DataPoint& first = m.MeasurementData.front();
  auto magnitude = [](const DataPoint& p) {
    const float re2 = p.Re * p.Re;
    const float im2 = p.Im * p.Im;
    return std::sqrt(re2 + im2);
  };
  m.MinReal = m.MaxReal = first.Re;
  m.MinImag = m.MaxImag = first.Im;
  m.MinMagnitude = m.MaxMagnitude = magnitude(first);
  for (const DataPoint& p : m.MeasurementData) {
    m.MinReal = std::min(m.MinReal, p.Re);
    m.MaxReal = std::max(m.MaxReal, p.Re);
    m.MinImag = std::min(m.MinImag, p.Im);
    m.MaxImag = std::max(m.MaxImag, p.Im);
    m.MinMagnitude = std::min(m.MinMagnitude, magnitude(p));
    m.MaxMagnitude = std::max(m.MaxMagnitude, magnitude(p));
  }
}

// DataLength is the last index of the points given unless dataLength says otherwise.
inline void SetMeasurement(ProgramState& state, std::vector<DataPoint> points,
                           const std::string& kind = "FRF", double start = 0,
                           double end = 5000, int dataLength = -1) {
  Measurement& m = state.measurement;
  m.header.IntGroup1[3] = dataLength >= 0 ? dataLength : static_cast<int>(points.size()) - 1;
  m.header.AbscissaRange = {start, end};
  m.MeasurementData = std::move(points);
  m.KindName = kind;
  m.SourceFileName = "SRC.DAT";
  SetExtremes(m);
}

}  // namespace kt::test
