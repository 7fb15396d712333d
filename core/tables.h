#pragma once
// The lookup tables: constants, fixed when the program is built.

#include <array>
#include <string_view>

namespace kt {

// The direction letters in table order: X, Y, Z, R, T, P are direction indices 1 to 6.
inline constexpr std::string_view DirectionLetters = "XYZRTP";

// Unit names by UnitIndex; entry 0 is the empty name.
inline constexpr std::array<std::string_view, 15> UnitNames{
    "", "m/s2", "m/s", "m", "N", "Pa", "N-m", "g", "in/sec", "in", "mils", "lbf", "psi",
    "lbf-in", "volts"};

// Entry i stands for the factor 1000^(i - 6); entry 6 is the plain unit.
inline constexpr std::array<std::string_view, 11> SIPrefixes{"a", "f", "p", "n", "u", "m",
                                                             "",  "K", "M", "G", "T"};

// ORVA function type codes in UFF order: the position of a code's first entry, plus one, is
// its UFF function type (FRF 0 is first at 3, never at 4).
inline constexpr std::array<int, 6> UffFunctionMap{1, 12, 13, 0, 0, 2};

// UFF data type codes by UnitIndex (psi gives 0, although Pa gives 15).
inline constexpr std::array<int, 16> UffDataTypeMap{0, 12, 11, 8, 13, 15, 0, 12,
                                                    11, 8, 8, 13, 0, 0, 0, 0};

// 20 / ln 10, for the logarithmic magnitude in dB.
inline constexpr double DecibelFactor = 8.685889638065035;

}  // namespace kt
