#pragma once
// The scale of the complete UFF profile: what one raw value of an analyser file becomes in
// engineering units and SI. The reader refuses a file this scale cannot take, the UFF writer
// writes its values and the proof of a written file expects them, all through these functions,
// so a written value can be checked exactly against the file it came from.

#include <array>
#include <cmath>

#include "core/measurement.h"
#include "core/settings.h"

namespace kt {

// The factor that takes a raw value of the file (as it lies there, before any scale) to
// engineering units in SI, formed in double precision:
//   TIME  1 / cal(roving) x SI(roving)
//   APS   1 / cal(roving)^2 x SI(roving)^2
//   CPS   1 / (cal(A) x cal(B)) x SI(A) x SI(B)
//   FRF   cal(A) / cal(B) x SI(B) / SI(A)         (channel B over channel A)
//   COH   1
// where cal is a channel's calibration factor and SI the UnitTable factor of its unit (1 for
// SI units and volts). Whether it can be used says SiFactorUsable.
double SiFactor(MeasurementKind kind, const std::array<ChannelSettings, 2>& channels,
                int rovingChannel);

// The factor is finite, and 0 only where a calibration factor it multiplies by is 0: factors
// at the ends of the double range (1e-200 twice for a CPS, 1e200 twice) make it infinite or 0.
bool SiFactorUsable(MeasurementKind kind, const std::array<ChannelSettings, 2>& channels,
                    int rovingChannel);

// One value in engineering units and SI: raw x SiFactor in double, rounded to float once.
float SiValue(float raw, MeasurementKind kind, const std::array<ChannelSettings, 2>& channels,
              int rovingChannel);

// The same with the factor formed beforehand (bit for bit the same result).
inline float SiValue(float raw, double siFactor) {
  return static_cast<float>(static_cast<double>(raw) * siFactor);
}

// A finite raw value whose value in SI is not: past the float range, which the reader refuses.
inline bool SiValueOutOfRange(float raw, float si) {
  return std::isfinite(raw) && !std::isfinite(si);
}

}  // namespace kt
