#pragma once
// What the fuzz targets share: a check that stops the program where it fails, so that the
// fuzzer (or the replay) reports the input that broke it.

#include <cstdlib>

namespace kt::fuzz {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace kt::fuzz
