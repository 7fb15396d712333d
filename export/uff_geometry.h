#pragma once
// The structure's geometry as UFF datasets: 2411 (nodes, double precision) and 82 (trace
// lines), so that a modal tool finds every response and reference node defined.

#include <string>

#include "core/geometry_table.h"

namespace kt {

// Records are blank-filled to 80 columns, as every other record of the file.

// Dataset 2411, one node per record pair: record 1 (4I10) node label, export coordinate
// system 0, displacement coordinate system 0, colour 1; record 2 (1P3E25.16) x, y, z.
void AppendUff2411(const Geometry& geometry, std::string& out);

// Dataset 82: record 1 (3I10) line number, number of nodes (pen lifts included), colour;
// record 2 (80A1) "Trace line N"; record 3 (8I10) the nodes, 0 lifting the pen.
void AppendUff82(const TraceLine& line, std::string& out);

// 2411 when there are nodes, then one 82 per trace line; lines ended by CR LF.
void AppendUffGeometry(const Geometry& geometry, std::string& out);

// A double as 1PE25.16 writes it: "   1.0000000000000000E+00"; a three-digit exponent keeps
// its letter ("  -1.5000000000000000E+200"), as modal tools read E fields and not D.
std::string FormatE25_16(double value);

}  // namespace kt
