#pragma once
// Rules for reading numbers out of texts typed by the user or stored in lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kt {

// The number a text begins with: blanks (space, tab, line feed) are ignored wherever they
// stand, then an optional sign, digits with an optional point and an optional exponent;
// reading stops at the first other character. A text that begins with no number reads 0.
// "12X" reads 12, "- 1 2.5e1Y" reads -125, "X" reads 0.
double LeadingNumber(std::string_view text);

// Nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value);

// RoundHalfEven stored into a signed 16-bit integer; nothing when it does not fit.
std::optional<std::int16_t> ToInt16(double value);

// Leading and trailing blanks (spaces) removed.
std::string Trim(std::string_view text);

// The part of text without the leading, the trailing or both kinds of the given blanks
// (spaces unless told): views into text, for readers that trim every field.
std::string_view TrimLeft(std::string_view text, std::string_view blanks = " ");
std::string_view TrimRight(std::string_view text, std::string_view blanks = " ");
std::string_view TrimView(std::string_view text, std::string_view blanks = " ");

// ASCII letters upper-cased; every other byte unchanged.
std::string ToUpper(std::string_view text);

}  // namespace kt
