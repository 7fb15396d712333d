#pragma once
// The values and units of the complete UFF profile: what one raw value of an analyser file
// becomes, and how records 9 and 10 of its dataset 58 name the unit. The writer and the proof
// of a written file both take their values from SiValue, so a written value can be checked
// exactly against the file it came from.

#include <array>
#include <string>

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
// SI units and volts). A divisor of 0 gives a factor that is not finite; the reader refuses
// such files before anything is written.
double SiFactor(MeasurementKind kind, const std::array<ChannelSettings, 2>& channels,
                int rovingChannel);

// One value in engineering units and SI: raw x SiFactor in double, rounded to float once.
float SiValue(float raw, MeasurementKind kind, const std::array<ChannelSettings, 2>& channels,
              int rovingChannel);

// The same with the factor formed beforehand (bit for bit the same result).
inline float SiValue(float raw, double siFactor) {
  return static_cast<float>(static_cast<double>(raw) * siFactor);
}

// One data-characteristics record (records 8 to 11 of dataset 58).
struct AxisUnits {
  int dataType = 0;  // specific data type
  int lengthExponent = 0;
  int forceExponent = 0;
  int temperatureExponent = 0;
  std::string axisLabel = "NONE";
  std::string unitLabel = "NONE";

  bool operator==(const AxisUnits&) const = default;
};

// Record 8: time in s for TIME (type 17), frequency in Hz for the others (type 18).
AxisUnits AbscissaUnits(MeasurementKind kind);

// Records 9 and 10, numerator then denominator:
//   TIME  roving unit / none;   APS roving unit squared / none;
//   CPS   B's unit x A's / none; FRF B's unit / A's unit;   COH none / none.
// Squares and products add exponents; a product of two data types keeps a common one and is
// general (1) otherwise. Labels are cut to the record's 20 columns.
std::array<AxisUnits, 2> OrdinateUnits(MeasurementKind kind,
                                       const std::array<ChannelSettings, 2>& channels,
                                       int rovingChannel);

}  // namespace kt
