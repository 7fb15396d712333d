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

// What the complete UFF profile writes for a channel measured in a unit, by UnitIndex: the
// dataset 58 specific data type, the length, force and temperature exponents, the axis and
// unit labels of the SI unit the values are written in, and the exact factor that takes a
// value in the channel's unit to that SI unit (g = 9.80665 m/s2, in = 0.0254 m,
// lbf = 4.4482216152605 N, psi = lbf / in2, lbf-in = lbf x in, mils = 0.001 in). Entry 0 is
// no unit: data type 0, "NONE".
struct UnitRow {
  std::string_view name;  // as in UnitNames
  int dataType;           // 0 unknown, 1 general, 8 displacement, 11 velocity,
                          // 12 acceleration, 13 excitation force, 15 pressure
  int lengthExponent;
  int forceExponent;
  int temperatureExponent;
  std::string_view axisLabel;
  std::string_view unitLabel;
  double toSi;
};

inline constexpr std::array<UnitRow, 15> UnitTable{{
    {"", 0, 0, 0, 0, "NONE", "NONE", 1.0},
    {"m/s2", 12, 1, 0, 0, "Acceleration", "m/s2", 1.0},
    {"m/s", 11, 1, 0, 0, "Velocity", "m/s", 1.0},
    {"m", 8, 1, 0, 0, "Displacement", "m", 1.0},
    {"N", 13, 0, 1, 0, "Force", "N", 1.0},
    {"Pa", 15, -2, 1, 0, "Pressure", "Pa", 1.0},
    {"N-m", 1, 1, 1, 0, "Moment", "N-m", 1.0},
    {"g", 12, 1, 0, 0, "Acceleration", "m/s2", 9.80665},
    {"in/sec", 11, 1, 0, 0, "Velocity", "m/s", 0.0254},
    {"in", 8, 1, 0, 0, "Displacement", "m", 0.0254},
    {"mils", 8, 1, 0, 0, "Displacement", "m", 2.54e-5},
    {"lbf", 13, 0, 1, 0, "Force", "N", 4.4482216152605},
    {"psi", 15, -2, 1, 0, "Pressure", "Pa", 6894.757293168362},
    {"lbf-in", 1, 1, 1, 0, "Moment", "N-m", 0.1129848290276167},
    {"volts", 1, 0, 0, 0, "Voltage", "V", 1.0},
}};

// Entry i stands for the factor 1000^(i - 6); entry 6 is the plain unit.
inline constexpr std::array<std::string_view, 11> SIPrefixes{"a", "f", "p", "n", "u", "m",
                                                             "",  "K", "M", "G", "T"};

// ORVA function type codes in UFF order: the position of a code's first entry, plus one, is
// its UFF function type (FRF 0 is first at 3, never at 4).
inline constexpr std::array<int, 6> UffFunctionMap{1, 12, 13, 0, 0, 2};

// UFF data type codes by UnitIndex (psi gives 0, although Pa gives 15).
inline constexpr std::array<int, 16> UffDataTypeMap{0, 12, 11, 8, 13, 15, 0, 12,
                                                    11, 8, 8, 13, 0, 0, 0, 0};

constexpr bool UnitTableMatchesUnitNames() {
  for (std::size_t i = 0; i < UnitNames.size(); ++i)
    if (UnitTable[i].name != UnitNames[i]) return false;
  return true;
}
static_assert(UnitTableMatchesUnitNames());

// 20 / ln 10, for the logarithmic magnitude in dB.
inline constexpr double DecibelFactor = 8.685889638065035;

}  // namespace kt
