#pragma once
// A calibration factor as the user writes it in a box: the whole text must be the number.
// The factor divides the data, so a misread text would scale every file wrongly without a
// word, and 0 would fail every file later.

#include <optional>
#include <string>
#include <string_view>

namespace kt {

struct FactorReading {
  std::optional<double> value;  // set when the text is a usable factor
  std::string problem;          // otherwise why not, in plain words, quoting the text
};

// Blanks (spaces, tabs) around the number aside, the text is one finite number: an optional
// sign, digits with "." as the decimal mark, an optional exponent ("2.5", " -2 ", "1E-3").
// Refused: "1,5" (a decimal comma), "2.5x", "abc", "", 0 and numbers out of the double range.
FactorReading ReadCalibrationFactor(std::string_view text);

}  // namespace kt
