// kt2710-sampledata DIR: writes the sample set of analyser files into DIR, and beside them the
// structure's geometry (nodes.csv, traces.csv).

#include <cstdio>
#include <exception>

#include "tools/sample_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kt2710-sampledata DIR\n");
    return 2;
  }
  try {
    for (const auto& path : kt::WriteSampleSet(argv[1]))
      std::printf("%s\n", path.string().c_str());
    for (const auto& path : kt::WriteSampleGeometry(argv[1]))
      std::printf("%s\n", path.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kt2710-sampledata: %s\n", e.what());
    return 1;
  }
  return 0;
}
