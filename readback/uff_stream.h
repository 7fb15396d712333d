#pragma once
// A UFF file read one dataset at a time.
//
// The shape every reader of our files follows (the MATLAB file's reader too):
// - It is fed by a BlockSource (readback/block_source.h): FileBlocks for a file on disk,
//   MemoryBlocks for bytes in memory, handed over in blocks of any size.
// - Next(out) hands out the next dataset, filled into out (which keeps its buffers from one
//   dataset to the next); false at the end of the file (Ended()) or on a refusal.
// - Memory is the dataset being read plus one block, whatever the file's size.
// - A refusal (Refusal()) names the dataset (its place in the file and its number), the line
//   or record and the column, "dataset 3 (58, line 40), line 52, column 79: ..."; the caller
//   puts the file's name before it.
// - It reads what the program writes, every byte: the records' fields, the columns they leave
//   blank, CR LF line ends, and nothing after the last dataset.

#include <cstddef>
#include <string>
#include <vector>

#include "readback/block_source.h"
#include "readback/uff151_reader.h"
#include "readback/uff164_reader.h"
#include "readback/uff2411_reader.h"
#include "readback/uff58_reader.h"
#include "readback/uff82_reader.h"

namespace kt {

// One dataset; only the part of its number is filled (2411: nodes).
struct UffDataset {
  int number = 0;          // 58 (58b too), 151, 164, 2411, 82, or another, passed over
  std::size_t place = 0;   // in the file, from 1
  std::size_t line = 0;    // of its number
  Uff58 d58;
  Uff151 d151;
  Uff164 d164;
  std::vector<Uff2411Node> nodes;
  Uff82 d82;
};

class UffStream {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

  UffStream(BlockSource& source, UffValueReading reading, std::size_t blockBytes = kBlockBytes)
      : source_(source), reading_(reading), blockBytes_(blockBytes) {}

  bool Next(UffDataset& out);
  // How the values of the datasets 58 from the next on are read.
  void SetReading(UffValueReading reading) { reading_ = reading; }
  bool Ended() const { return ended_; }
  bool Refused() const { return !refusal_.empty(); }
  const std::string& Refusal() const { return refusal_; }
  std::size_t Datasets() const { return place_; }

 private:
  // Appends a block; false at the end of the source or when it cannot be read.
  bool Fill();
  // The index of the LF ending the line that starts at from, reading on as needed; npos when
  // the bytes end first.
  std::size_t LineEnd(std::size_t from);
  // Where the dataset starting at pos_ ends (after its closing delimiter's line end), or the
  // end of the bytes where it has none.
  std::size_t DatasetEnd();
  bool Refuse(std::string why);

  BlockSource& source_;
  UffValueReading reading_;
  std::size_t blockBytes_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t lineBefore_ = 0;  // lines taken before pos_
  std::size_t place_ = 0;
  bool sourceDone_ = false;
  bool ended_ = false;
  std::string refusal_;
};

}  // namespace kt
