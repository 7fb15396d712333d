#pragma once
// The units of the complete UFF profile: how records 8 to 11 of its dataset 58 name them, for
// the writer and the proof of a written file alike. Its values come from SiValue
// (core/si_scale.h), which they share too.

#include <array>
#include <string>

#include "core/measurement.h"
#include "core/settings.h"
#include "core/si_scale.h"

namespace kt {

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
