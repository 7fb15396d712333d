// kt2710-sampledata DIR: writes the sample set of analyser files into DIR, and beside them the
// structure's geometry (nodes.csv, traces.csv), a DOF table queuing the set (dof-table.csv)
// and the structure's modes (modes.csv).

#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/sample_data.h"

namespace {

constexpr const char* kUsage =
    "usage: kt2710-sampledata DIR\n"
    "Writes the sample set of analyser files, the structure's node and trace tables, a DOF\n"
    "table queuing the set and the structure's modes into DIR, made when missing.\n"
    "A folder whose name starts with '-' is given as ./-NAME.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // An option it does not know is refused, not taken for a folder to make.
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    for (const auto& path : kt::WriteSampleSet(argv[1]))
      std::printf("%s\n", path.string().c_str());
    for (const auto& path : kt::WriteSampleGeometry(argv[1]))
      std::printf("%s\n", path.string().c_str());
    for (const auto& path : kt::WriteSampleTables(argv[1]))
      std::printf("%s\n", path.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kt2710-sampledata: %s\n", e.what());
    return 1;
  }
  return 0;
}
