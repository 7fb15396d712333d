#pragma once
// Where a reader of our files takes its bytes: blocks in order, from a file on disk or from
// bytes in memory. The readers keep no more than the dataset they are reading and a block.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/atomic_file.h"

namespace kt {

// Appends up to max bytes read on from file to out; got says how many.
bool AppendRead(RegularFileReader& file, std::string& out, std::size_t max, std::size_t& got);

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Appends the next block (at most max bytes) to out; 0 at the end. False when the bytes
  // cannot be read.
  virtual bool Append(std::string& out, std::size_t max, std::size_t& got) = 0;
  // The size of the whole source, where it is known (a file's size when opened).
  virtual std::uint64_t Size() const = 0;
};

// A file read in blocks of its own.
class FileBlocks : public BlockSource {
 public:
  // 0 when open, else the errno of the failure.
  int Open(const std::filesystem::path& path) { return file_.Open(path); }
  bool Append(std::string& out, std::size_t max, std::size_t& got) override;
  std::uint64_t Size() const override { return file_.Size(); }

 private:
  RegularFileReader file_;
};

// Bytes in memory handed out in blocks of blockSize (tests cut a file at every boundary of a
// small one); the bytes must outlive the source.
class MemoryBlocks : public BlockSource {
 public:
  explicit MemoryBlocks(std::string_view bytes, std::size_t blockSize = 0)
      : bytes_(bytes), blockSize_(blockSize) {}
  bool Append(std::string& out, std::size_t max, std::size_t& got) override;
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t blockSize_;
  std::size_t pos_ = 0;
};

}  // namespace kt
