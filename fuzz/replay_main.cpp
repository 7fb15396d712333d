// Runs saved fuzz inputs through LLVMFuzzerTestOneInput without libFuzzer, so that every
// build checks them. Arguments: input files or directories of them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Replays saved inputs: each argument is taken as a file, or as a directory whose regular files
// (not those in subdirectories) are taken, and the sorted list is fed file by file to
// LLVMFuzzerTestOneInput. No inputs, or any file that cannot be read, ends the run with status 1.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Reads in 64 KiB chunks until fread gives 0, then uses ferror to tell a read error from end of
// file.
bool ReadWhole(const std::filesystem::path& path, std::string& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg = argv[i];
    if (fs::is_directory(arg)) {
      for (const auto& entry : fs::directory_iterator(arg))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else {
      inputs.push_back(arg);
    }
  }
  // Sorting fixes the replay order whatever order the directory iterator returns entries in.
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  std::string bytes;
  for (const fs::path& input : inputs) {
    if (!ReadWhole(input, bytes)) {
      std::fprintf(stderr, "cannot read %s\n", input.string().c_str());
      return 1;
    }
    // The return value is ignored: a failed check inside aborts the whole process.
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  return 0;
}
