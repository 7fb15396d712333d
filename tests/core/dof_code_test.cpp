#include "core/dof_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace kt {
namespace {

struct LabelCase {
  const char* label;
  double code;                       // DofLabelToCode
  std::optional<std::int16_t> dof;   // EncodeDofLabel
};

TEST(DofLabel, CodesAndWhatCanBeEncoded) {
  const LabelCase cases[] = {
      {"1X", 11, 11},
      {"12X", 121, 121},
      {"-3Y", -32, -32},
      {"3000P", 30006, 30006},
      {" 5Z", 53, 53},
      {"1YX", 11, 11},            // X is tried first; "1Y" before it reads 1
      {"X", 1, 1},                // no number reads as point 0
      {"-X", 1, 1},               // a sign without digits is lost
      {"3276P", 32766, 32766},
      {"-3276P", -32766, -32766},
      {"1.04X", 11.4, 11},        // rounds within its direction
      {"1x", 0, std::nullopt},    // lower case is no direction letter
      {"", 0, std::nullopt},
      {"1A", 0, std::nullopt},
      {"3277X", 32771, std::nullopt},  // outside 16 bits
      {"0.9X", 10, std::nullopt},      // last digit names no direction
      {"1.5X", 16, std::nullopt},      // would read back as P
      {"1.25X", 13.5, std::nullopt},   // 13.5 rounds to 14: R, not X
      {"1e999X", HUGE_VAL, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(DofLabelToCode(c.label), c.code) << c.label;
    EXPECT_EQ(EncodeDofLabel(c.label), c.dof) << c.label;
  }
}

// Labels given as batch options or in a DOF table: taken as written, or refused.
TEST(DofLabel, AsWrittenOrNotAtAll) {
  const struct {
    const char* text;
    std::optional<std::string> label;
  } cases[] = {
      {"1X", "1X"},
      {"-12Y", "-12Y"},
      {" 3276z ", "3276Z"},
      {"\t-3276p\t", "-3276P"},
      {"007T", "007T"},
      // Each of these the lenient reading takes as another DOF, or as none.
      {"1,5X", std::nullopt},   // 1X
      {"1-2X", std::nullopt},   // 1X
      {"1XY", std::nullopt},    // 1X
      {"1 5X", std::nullopt},   // 15X
      {"1e1X", std::nullopt},   // 10X
      {"X1", std::nullopt},     // 0X
      {"1.0X", std::nullopt},
      {"+1X", std::nullopt},
      {"--1X", std::nullopt},
      {"- 1X", std::nullopt},
      {"3277X", std::nullopt},  // its code leaves 16 bits
      {"99999999999999999999X", std::nullopt},
      {"0X", std::nullopt},
      {"-0Y", std::nullopt},
      {"1A", std::nullopt},
      {"12", std::nullopt},
      {"X", std::nullopt},
      {"", std::nullopt},
      {"1X\n", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrictDofLabel(c.text), c.label) << c.text;
    // Whatever is taken encodes as it reads.
    if (c.label) {
      EXPECT_TRUE(EncodeDofLabel(*c.label)) << c.text;
    }
  }
}

TEST(DofCode, ReadsBackPointDirectionAndLetter) {
  struct Case {
    std::int16_t code;
    int point, direction;
    const char* letter;
  };
  const Case cases[] = {
      {-32, 3, -2, "Y"}, {121, 12, 1, "X"}, {30006, 3000, 6, "P"},
      {-32768, 3276, -8, ""}, {10, 1, 0, ""}, {0, 0, 0, ""}, {17, 1, 7, ""},
  };
  for (const auto& c : cases) {
    const DofCodeParts parts = SplitDofCode(c.code);
    EXPECT_EQ(parts.point, c.point) << c.code;
    EXPECT_EQ(parts.direction, c.direction) << c.code;
    EXPECT_EQ(DirectionLetterOf(c.code), c.letter) << c.code;
  }
}

TEST(LabelNode, TheNodeOfALabelLine) {
  EXPECT_EQ(LabelNode("Chan.A:12Y"), 12);
  EXPECT_EQ(LabelNode("Chan.B:-3Z"), 3);
  EXPECT_EQ(LabelNode("Chan.A:1"), std::nullopt);
}

}  // namespace
}  // namespace kt
