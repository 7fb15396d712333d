/*
 * Reads a calibration factor typed in a box into a finite, nonzero double, or into a reason that
 * quotes the text. ReadCalibrationFactor trims blanks and parses through WholeNumber. When that
 * fails it tries again with commas turned into points, only to choose the wording: the value from
 * that try is never returned.
 */
#include "core/factor_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/text.h"

namespace kt {

namespace {

// Nothing when the text is not one number; outOfRange says it was one past double's range.
std::optional<double> WholeNumber(std::string_view text, bool* outOfRange = nullptr) {
  // from_chars refuses a leading '+', so one is dropped here, and "+-1" then fails.
  if (text.starts_with('+')) text.remove_prefix(1);
  // from_chars would take "inf" and "nan"; a factor is digits.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) ||
                        text.front() == '.' || text.front() == '-'))
    return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  // The out-of-range flag is set before the general refusal below, so the caller can word that
  // case apart.
  if (ec == std::errc::result_out_of_range && outOfRange) *outOfRange = true;
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

FactorReading ReadCalibrationFactor(std::string_view text) {
  const std::string_view number = TrimView(text, " \t");
  if (number.empty()) return {std::nullopt, "the box is empty"};
  bool outOfRange = false;
  const std::optional<double> value = WholeNumber(number, &outOfRange);
  if (outOfRange) return {std::nullopt, Quoted(number) + " is out of range"};
  if (!value) {
    std::string pointed(number);
    for (char& c : pointed)
      if (c == ',') c = '.';
    // "1,5" becomes "1.5", which parses, so the user is told the decimal mark is a point; "1,5,3"
    // becomes "1.5.3", which fails, and gets the plain message.
    if (pointed != number && WholeNumber(pointed))
      return {std::nullopt, Quoted(number) + " is not a number: the decimal mark is a point"};
    return {std::nullopt, Quoted(number) + " is not a number"};
  }
  // Negative zero also compares equal to 0 and is refused here.
  if (*value == 0) return {std::nullopt, "a calibration factor of 0 would divide by zero"};
  return {value, {}};
}

}  // namespace kt
