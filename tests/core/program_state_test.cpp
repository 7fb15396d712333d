#include "core/program_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/tables.h"

namespace kt {
namespace {

TEST(ProgramState, DefaultsAfterStart) {
  ProgramState s;
  EXPECT_EQ(UnitNames[static_cast<std::size_t>(s.settings.channels[kChannelA].UnitIndex)], "N");
  EXPECT_EQ(UnitNames[static_cast<std::size_t>(s.settings.channels[kChannelB].UnitIndex)], "m/s2");
  EXPECT_EQ(s.settings.channels[kChannelA].CalibrationFactor, 1.0);
  EXPECT_EQ(s.settings.channels[kChannelB].CalibrationFactor, 1.0);
  EXPECT_EQ(s.settings.channels[kChannelA].Coupling, 0);
  EXPECT_EQ(s.settings.channels[kChannelB].Coupling, 0);
  EXPECT_EQ(s.settings.UffExtension, "asc");
  EXPECT_EQ(s.runState, RunState::Running);
  EXPECT_TRUE(s.CurrentFileName.empty());
  EXPECT_TRUE(s.measurement.KindName.empty());
  EXPECT_FALSE(s.measurement.DataScale.has_value());
}

// A unit is named by its index and found again by its name; the complete profile's row of
// each unit carries the same name.
TEST(Tables, EachUnitNameLeadsBackToItsIndex) {
  EXPECT_EQ(UnitNames[0], "");
  for (std::size_t i = 1; i < UnitNames.size(); ++i) {
    const auto at = std::find(UnitNames.begin(), UnitNames.end(), UnitNames[i]);
    EXPECT_EQ(static_cast<std::size_t>(at - UnitNames.begin()), i) << UnitNames[i];
    EXPECT_LE(UnitNames[i].size(), 6u) << "a six-character column";
    EXPECT_EQ(UnitTable[i].name, UnitNames[i]);
    // A unit that is its own SI unit is written unscaled.
    if (UnitTable[i].unitLabel == UnitNames[i]) {
      EXPECT_EQ(UnitTable[i].toSi, 1.0) << i;
    }
  }
}

TEST(Tables, LettersPrefixesAndConstants) {
  EXPECT_EQ(DirectionLetters, "XYZRTP");
  for (std::size_t i = 0; i < SIPrefixes.size(); ++i)
    EXPECT_EQ(std::count(SIPrefixes.begin(), SIPrefixes.end(), SIPrefixes[i]), 1) << i;
  EXPECT_TRUE(SIPrefixes[6].empty());  // 1000^0
  EXPECT_EQ(SIPrefixes[7], "K");
  EXPECT_EQ(DecibelFactor, 20.0 / std::log(10.0));  // to the last bit
}

// Each ORVA function type code stands at one first place, which is its UFF function type; the
// classic data type of a unit is the complete profile's wherever classic knows one.
TEST(Tables, EachCodeMapsOnce) {
  std::vector<int> codes, uffTypes;
  for (const int code : UffFunctionMap) {
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) continue;
    const auto first = std::find(UffFunctionMap.begin(), UffFunctionMap.end(), code);
    const int uffType = static_cast<int>(first - UffFunctionMap.begin()) + 1;
    EXPECT_EQ(std::count(uffTypes.begin(), uffTypes.end(), uffType), 0) << code;
    codes.push_back(code);
    uffTypes.push_back(uffType);
  }
  const auto frf =
      static_cast<std::size_t>(std::find(codes.begin(), codes.end(), 0) - codes.begin());
  EXPECT_EQ(uffTypes.at(frf), 4) << "FRF, code 0, is first at place 3 of 0 to 5, never at 4";

  for (std::size_t i = 0; i < UnitTable.size(); ++i) {
    const int classic = UffDataTypeMap[i];
    if (classic != 0) {
      EXPECT_EQ(classic, UnitTable[i].dataType) << UnitNames[i];
    }
  }
  // Classic knows no type for these, although the complete profile does.
  for (const std::size_t unknown : {6u, 12u, 13u, 14u})  // N-m, psi, lbf-in, volts
    EXPECT_EQ(UffDataTypeMap[unknown], 0) << UnitNames[unknown];
  for (std::size_t i = UnitTable.size(); i < UffDataTypeMap.size(); ++i)
    EXPECT_EQ(UffDataTypeMap[i], 0) << i;
}

}  // namespace
}  // namespace kt
