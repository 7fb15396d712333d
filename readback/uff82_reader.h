#pragma once
// Dataset 82 (trace line): (3I10) line number, node count and colour, (80A1) its label, (8I10)
// the nodes, 80 columns each.

#include <cstddef>
#include <string>
#include <vector>

#include "readback/uff_record.h"

namespace kt {

// Its number, colour, label (blanks trimmed) and nodes, 0 lifting the pen.
struct Uff82 {
  std::size_t line = 0;
  int number = 0, colour = 0;
  std::string label;
  std::vector<int> nodes;
};

// After its number line, up to and with the closing delimiter.
bool ReadUff82(RecordReader& r, Uff82& t);

}  // namespace kt
