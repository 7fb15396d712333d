#pragma once
// The program-wide state: per-channel settings, lookup tables, output options, run state
// and the measurement last read. One object, built at start, passed by reference.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/measurement.h"

namespace kt {

// The direction letters in table order: X, Y, Z, R, T, P are direction indices 1 to 6.
inline constexpr std::string_view kDirectionLetters = "XYZRTP";

inline constexpr int kChannelA = 0;
inline constexpr int kChannelB = 1;

struct ChannelSettings {
  std::int16_t UnitIndex = 0;       // 1 to 14, into UnitNames and UffDataTypeMap
  double CalibrationFactor = 1.0;
  std::int16_t Coupling = 0;        // 0 AC, any other value DC
};

// Built once at start, read only afterwards.
struct Tables {
  std::array<std::string, 6> DirectionLetters;
  std::array<std::string, 15> UnitNames;
  std::array<std::string, 11> SIPrefixes;
  std::array<std::string, 8> UffFunctionMap;
  std::array<std::string, 17> UffDataTypeMap;
  double Ln10 = 0;
  double DecibelFactor = 0;
};

// Splits a comma-separated text into items 0 to last; the caller's text keeps the comma
// appended to it. Returns false when items has fewer than last + 1 slots (the slots before
// the first missing one stay filled).
bool SplitCommaList(std::string& text, std::span<std::string> items, int last);

// The tables exactly as the start-up step builds them.
Tables BuildTables();

enum class RunState : std::int16_t { Running = 0, AbortRequested = 1, Paused = 2 };

struct ProgramState {
  Tables tables = BuildTables();
  std::array<ChannelSettings, 2> channels{{{4, 1.0, 0}, {1, 1.0, 0}}};  // A: N, B: m/s2
  std::string UffExtension = "asc";
  std::string DestinationPath;
  RunState runState = RunState::Running;
  std::string CurrentFileName;
  Measurement measurement;
};

}  // namespace kt
