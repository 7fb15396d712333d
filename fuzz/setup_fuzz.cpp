// Arbitrary bytes as a setup file, loaded from disk as the window loads one; the lists it gives
// are saved and loaded again, which must give the same lists and the bytes the saver promises.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/atomic_file.h"
#include "core/setup_file.h"
#include "fuzz/fuzz_check.h"

namespace {

using kt::fuzz::Require;
namespace fs = std::filesystem;

class CountingSink : public kt::MessageSink {
 public:
  void Show(const kt::Message&) override { ++count; }
  int count = 0;
};

// One scratch folder per process: replays of several corpora may run at once.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() /
            ("kt2710-setup-fuzz-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path File(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::FILE* f = kt::OpenFile(file, "wb");
  Require(f != nullptr);
  Require(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  Require(std::fclose(f) == 0);
}

std::string ReadBytes(const fs::path& file) {
  std::FILE* f = kt::OpenFile(file, "rb");
  Require(f != nullptr);
  std::string bytes;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
  std::fclose(f);
  return bytes;
}

// needle's entries appear in hay in the same order.
bool IsSubsequence(const std::vector<std::string>& needle, const std::vector<std::string>& hay) {
  std::size_t at = 0;
  for (const auto& line : hay)
    if (at < needle.size() && line == needle[at]) ++at;
  return at == needle.size();
}

void CheckLists(const kt::DofList& list1, const kt::DofList& list2, std::size_t inputSize) {
  std::size_t bytes = 0;
  for (const auto& line : list2) {
    Require(line.find_first_of("\r\n") == std::string::npos);
    bytes += line.size();
  }
  Require(bytes <= inputSize);
  Require(IsSubsequence(list1, list2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFolder scratch;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const fs::path loaded = scratch.File("loaded.txt");
  const fs::path saved = scratch.File("saved.txt");
  WriteBytes(loaded, input);

  // A load that fails leaves both lists as they were.
  const kt::DofList before{"KEPT.DAT", "Chan.A:1X", "Chan.B:1X", ""};
  kt::DofList list1{before[0]}, list2 = before;
  CountingSink sink;
  const bool ok = kt::LoadSetupFile(loaded, list1, list2, sink);
  // One load says at most a few things, never one message per group.
  Require(sink.count <= 4);
  if (!ok) {
    Require(sink.count >= 1);
    Require(list1 == kt::DofList{before[0]} && list2 == before);
    return 0;
  }
  CheckLists(list1, list2, size);

  CountingSink saveSink;
  Require(kt::SaveSetupFile(saved, list2, saveSink));
  Require(saveSink.count == 0);
  Require(ReadBytes(saved) == kt::SetupFileBytes(list2));

  kt::DofList again1, again2;
  CountingSink againSink;
  Require(kt::LoadSetupFile(saved, again1, again2, againSink));
  Require(again2 == list2);
  Require(again1 == list1);
  return 0;
}
