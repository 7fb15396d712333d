/*
 * Both sources append to the caller's string: the file source grows it by max, reads into the new
 * tail, then trims it; the memory source copies from pos_.
 */
#include "readback/block_source.h"

#include <algorithm>

namespace kt {

bool AppendRead(RegularFileReader& file, std::string& out, std::size_t max, std::size_t& got) {
  const std::size_t have = out.size();
  out.resize(have + max);
  got = 0;
  const bool ok = file.Read(out.data() + have, max, got);
  // Trims the tail to the bytes that arrived, even when the read fails.
  out.resize(have + got);
  return ok;
}

bool FileBlocks::Append(std::string& out, std::size_t max, std::size_t& got) {
  return AppendRead(file_, out, max, got);
}

bool MemoryBlocks::Append(std::string& out, std::size_t max, std::size_t& got) {
  std::size_t n = std::min(max, bytes_.size() - pos_);
  if (blockSize_ != 0) n = std::min(n, blockSize_);
  out.append(bytes_.data() + pos_, n);
  pos_ += n;
  got = n;
  return true;
}

}  // namespace kt
