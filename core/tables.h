#pragma once
// The lookup tables: built once at start, read only afterwards.

#include <array>
#include <string>
#include <string_view>

namespace kt {

// The direction letters in table order: X, Y, Z, R, T, P are direction indices 1 to 6.
inline constexpr std::string_view kDirectionLetters = "XYZRTP";

struct Tables {
  std::array<std::string, 6> DirectionLetters;
  std::array<std::string, 15> UnitNames;
  std::array<std::string, 11> SIPrefixes;
  std::array<std::string, 8> UffFunctionMap;
  std::array<std::string, 17> UffDataTypeMap;
  double DecibelFactor = 0;
};

// The tables exactly as the start-up step builds them.
Tables BuildTables();

}  // namespace kt
