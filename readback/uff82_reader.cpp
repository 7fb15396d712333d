/*
 * Reads the body of one trace-line dataset from a RecordReader that has just taken the dataset's
 * number line. It reads a first 80-column record with three I10 fields and blanks after them, then
 * a label record, then node records of up to eight I10 fields each until the declared count is
 * reached, and then the closing delimiter. Each failure goes through the reader's refusals, so the
 * caller's message names the line and column.
 */
#include "readback/uff82_reader.h"

#include <algorithm>

#include "core/text.h"

namespace kt {

namespace {

// Record 1 holds the number in columns 1 to 10, the count in 11 to 20 and the colour in 21 to 30;
// columns 31 to 80 must be blank.
constexpr Column kNumber{1, 10, "trace line number"};
constexpr Column kCount{11, 10, "number of nodes"};
constexpr Column kColour{21, 10, "colour"};
constexpr std::size_t kRecord1End = 30;
constexpr Column kLabel{1, 80, "label"};
constexpr std::size_t kNodeWidth = 10, kNodesPerRecord = 8;

}  // namespace

bool ReadUff82(RecordReader& r, Uff82& t) {
  const char* record = "a record of dataset 82";
  int count = 0;
  auto l = r.Line("records of dataset 82");
  if (!l || !r.Width(*l, kUffRecordWidth, record) || !r.Integer(*l, kNumber, t.number) ||
      !r.Integer(*l, kCount, count) || !r.Integer(*l, kColour, t.colour) ||
      !r.Blank(*l, kRecord1End + 1, kUffRecordWidth, record))
    return false;
  if (count < 0) return r.Refuse("number of nodes " + std::to_string(count));
  l = r.Line("records of dataset 82");
  if (!l || !r.Width(*l, kUffRecordWidth, record)) return false;
  t.label = std::string(TrimView(FieldOf(*l, kLabel)));
  while (t.nodes.size() < static_cast<std::size_t>(count)) {
    l = r.Line("nodes of dataset 82");
    if (!l) return false;
    if (*l == kUffDelimiter)
      return r.Refuse("dataset 82 ends after " + std::to_string(t.nodes.size()) + " of its " +
                      std::to_string(count) + " nodes");
    // Each pass reads one record. With count 19, the records hold 8, 8 and 3 nodes, and the third
    // record must be blank from column 3 * 10 + 1 = 31. With count 0 no node record is read, and
    // the closing delimiter must follow the label.
    const std::size_t here =
        std::min(kNodesPerRecord, static_cast<std::size_t>(count) - t.nodes.size());
    if (!r.Width(*l, kUffRecordWidth, record)) return false;
    for (std::size_t k = 0; k < here; ++k) {
      int node = 0;
      if (!r.Integer(*l, Column{1 + kNodeWidth * k, kNodeWidth, "node"}, node)) return false;
      t.nodes.push_back(node);
    }
    if (!r.Blank(*l, here * kNodeWidth + 1, kUffRecordWidth, record)) return false;
  }
  return r.Closing("of dataset 82 after its nodes");
}

}  // namespace kt
