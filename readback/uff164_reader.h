#pragma once
// Dataset 164 (units): (I10,20A1,I10), (3D25.17), (D25.17), each record 80 columns.

#include <cstddef>
#include <string>

#include "readback/uff_record.h"

namespace kt {

// The units code, its description, the temperature mode, and the factors of length, force
// and temperature and the temperature offset.
struct Uff164 {
  std::size_t line = 0;
  int unitsCode = 0, temperatureMode = 0;
  std::string description;  // blanks trimmed
  double length = 0, force = 0, temperature = 0, temperatureOffset = 0;
};

// After its number line, up to and with the closing delimiter.
bool ReadUff164(RecordReader& r, Uff164& u);

}  // namespace kt
