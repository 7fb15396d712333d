#pragma once
// Proof of a MATLAB file: read back by readback's own reader and compared, variable by
// variable, with what the run's measurements must give (names, classes, shapes, every value
// exactly, the DOF lists and units), worked out here from the measurements and the core's
// rules, never through the writer's code.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readback/verifier.h"

namespace kt {

// The first difference between the file's bytes and the measurements (in queue order), naming
// the variable and the index ("variable 'frf', (12, 1, 3) real part: file 0.5, expected 0.25");
// nothing when they agree. program and created are checked for form alone.
std::optional<std::string> VerifyMatBytes(std::string_view bytes,
                                          const std::vector<Expectation>& expected);
std::optional<std::string> VerifyMatFile(const std::filesystem::path& path,
                                         const std::vector<Expectation>& expected);

}  // namespace kt
