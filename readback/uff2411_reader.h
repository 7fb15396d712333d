#pragma once
// Dataset 2411 (nodes, double precision): per node (4I10) and (3E25.16), 80 columns each.

#include <vector>

#include "readback/uff_record.h"

namespace kt {

// One node: its label, export and displacement coordinate systems, colour and coordinates.
struct Uff2411Node {
  int label = 0, exportSystem = 0, displacementSystem = 0, colour = 0;
  double x = 0, y = 0, z = 0;
};

// After its number line, up to and with the closing delimiter; the nodes are appended.
bool ReadUff2411(RecordReader& r, std::vector<Uff2411Node>& nodes);

}  // namespace kt
