#include "core/program_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>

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

TEST(Tables, UnitNamesFromTheirSixCharacterColumns) {
  const std::array<const char*, 15> expected = {
      "", "m/s2", "m/s", "m", "N", "Pa", "N-m", "g", "in/sec", "in", "mils", "lbf", "psi",
      "lbf-in", "volts"};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(UnitNames[i], expected[i]) << i;
}

TEST(Tables, LettersPrefixesAndConstants) {
  EXPECT_EQ(DirectionLetters, "XYZRTP");
  EXPECT_EQ(SIPrefixes, (std::array<std::string_view, 11>{"a", "f", "p", "n", "u", "m", "", "K",
                                                          "M", "G", "T"}));
  EXPECT_TRUE(SIPrefixes[6].empty());
  EXPECT_DOUBLE_EQ(DecibelFactor, 8.685889638065035);
  EXPECT_EQ(DecibelFactor, 20.0 / std::log(10.0));  // to the last bit
}

TEST(Tables, UffCodeLists) {
  EXPECT_EQ(UffFunctionMap, (std::array<int, 6>{1, 12, 13, 0, 0, 2}));
  const std::array<int, 16> dataTypes = {0, 12, 11, 8, 13, 15, 0, 12, 11, 8, 8, 13, 0, 0, 0, 0};
  EXPECT_EQ(UffDataTypeMap, dataTypes);
  EXPECT_EQ(UffDataTypeMap[12], 0);  // psi: unknown, although Pa is 15
  EXPECT_EQ(UffDataTypeMap[7], 12);
  EXPECT_EQ(UffDataTypeMap[14], 0);
}

}  // namespace
}  // namespace kt
