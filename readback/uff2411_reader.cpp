/*
 * Reads dataset 2411 as a run of two-line node entries until the closing delimiter: an integer
 * record with the label, two coordinate systems and the colour, then a record of three reals with
 * the coordinates. Each node is appended to the caller's vector only after both of its records
 * pass their checks.
 */
#include "readback/uff2411_reader.h"

namespace kt {

namespace {

constexpr Column kLabel{1, 10, "node label"};
constexpr Column kExportSystem{11, 10, "export coordinate system"};
constexpr Column kDisplacementSystem{21, 10, "displacement coordinate system"};
constexpr Column kColour{31, 10, "colour"};
constexpr std::size_t kRecord1End = 40;
constexpr Column kX{1, 25, "x"};
constexpr Column kY{26, 25, "y"};
constexpr Column kZ{51, 25, "z"};
constexpr std::size_t kRecord2End = 75;

}  // namespace

// A delimiter ends the dataset only where a node's first record is expected; a delimiter in place
// of the coordinate line is refused by that line's checks. A delimiter right after the number line
// returns true and appends nothing, and nodes appended before a failure stay in the vector.
bool ReadUff2411(RecordReader& r, std::vector<Uff2411Node>& nodes) {
  const char* record = "a record of dataset 2411";
  for (;;) {
    auto l = r.Line("records of dataset 2411");
    if (!l) return false;
    if (*l == kUffDelimiter) return true;
    Uff2411Node n;
    if (!r.Width(*l, kUffRecordWidth, record) || !r.Integer(*l, kLabel, n.label) ||
        !r.Integer(*l, kExportSystem, n.exportSystem) ||
        !r.Integer(*l, kDisplacementSystem, n.displacementSystem) ||
        !r.Integer(*l, kColour, n.colour) || !r.Blank(*l, kRecord1End + 1, kUffRecordWidth, record))
      return false;
    // Coordinates with D exponents too, as files written before took them.
    l = r.Line("records of dataset 2411");
    if (!l || !r.Width(*l, kUffRecordWidth, record) || !r.FortranReal(FieldOf(*l, kX), kX.name, n.x) ||
        !r.FortranReal(FieldOf(*l, kY), kY.name, n.y) ||
        !r.FortranReal(FieldOf(*l, kZ), kZ.name, n.z) ||
        !r.Blank(*l, kRecord2End + 1, kUffRecordWidth, record))
      return false;
    // A node that fails on either line is never pushed, so the vector holds only complete nodes.
    nodes.push_back(n);
  }
}

}  // namespace kt
