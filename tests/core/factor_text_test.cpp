/*
 * Checks ReadCalibrationFactor against a table of texts. Each accepted text must give its exact
 * value and an empty problem. Each refused text must give no value and exactly the expected
 * message. Blanks around the text are trimmed, and the message quotes the trimmed text, so " 1,5E3
 * " is quoted as '1,5E3'.
 */
#include "core/factor_text.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

TEST(ReadCalibrationFactor, TakesOnlyANumberAsWritten) {
  struct Case {
    const char* text;
    // 0 can mark a refused text because a factor of 0 is itself refused, as the "0" and "-0.0"
    // rows show.
    double value;         // 0: refused
    const char* problem;  // for a refused text
  };
  const Case cases[] = {
      {" 2.5 ", 2.5, ""},
      {"1E-3", 1e-3, ""},
      {"-2", -2, ""},
      {"+.5", 0.5, ""},
      {"\t7\t", 7, ""},
      {"1,5", 0, "'1,5' is not a number: the decimal mark is a point"},
      {" 1,5E3 ", 0, "'1,5E3' is not a number: the decimal mark is a point"},
      {"1,5,0", 0, "'1,5,0' is not a number"},
      {"2.5x", 0, "'2.5x' is not a number"},
      {"abc", 0, "'abc' is not a number"},
      {"inf", 0, "'inf' is not a number"},
      {"-nan", 0, "'-nan' is not a number"},
      {"0x10", 0, "'0x10' is not a number"},
      {"1 000", 0, "'1 000' is not a number"},
      {"", 0, "the box is empty"},
      {"   ", 0, "the box is empty"},
      {"0", 0, "a calibration factor of 0 would divide by zero"},
      {"-0.0", 0, "a calibration factor of 0 would divide by zero"},
      {"1E999", 0, "'1E999' is out of range"},
  };
  for (const auto& c : cases) {
    const FactorReading r = ReadCalibrationFactor(c.text);
    if (c.value != 0) {
      ASSERT_TRUE(r.value.has_value()) << c.text;
      EXPECT_EQ(*r.value, c.value) << c.text;
      EXPECT_EQ(r.problem, "") << c.text;
    } else {
      EXPECT_FALSE(r.value.has_value()) << c.text;
      EXPECT_EQ(r.problem, c.problem) << c.text;
    }
  }
}

}  // namespace
}  // namespace kt
