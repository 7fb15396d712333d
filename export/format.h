#pragma once
// Field formatting shared by the writers: padded names, code lookups and DOF codes (the E
// notation of UFF numbers is in format_e13.h).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/measurement.h"
#include "core/tables.h"

namespace kt {

// The text (blanks trimmed) with fill repeated in front of it up to width characters.
// A text longer than width comes back whole: a name is never cut.
std::string PadLeft(std::string_view text, int width, char fill);
std::string PadLeft(long long value, int width, char fill);

// The index of the first of list[0..last] that equals value; 0 when none does (as for a match
// at 0). Indices beyond the list are not searched.
constexpr int FindCodeIndex(std::span<const int> list, int value, int last) {
  const long long end = std::min<long long>(last, static_cast<long long>(list.size()) - 1);
  for (long long i = 0; i <= end; ++i)
    if (list[static_cast<std::size_t>(i)] == value) return static_cast<int>(i);
  return 0;
}

// The DOF code of a label as a double: point x 10 + direction index (1 to 6 for X Y Z R T P),
// negative for a negative direction; 0 when the label holds no direction letter. The letters
// are tried in table order and the first one found decides ("1YX" gives 11). Callers store
// it with ToInt16; a value that does not fit is not a DOF code.
double DofLabelToCode(std::string_view label);

struct DofCodeParts {
  int point = 0;      // |code| / 10
  int direction = 0;  // code modulo 10 with the code's sign: -6 to 6 for a valid code
};

DofCodeParts SplitDofCode(std::int16_t code);

// The direction letter of a code; empty when its last digit names no direction (0, 7 to 9).
std::string DirectionLetterOf(std::int16_t code);

// The label's DOF code when it reads back as the label says: it fits 16 bits and its last
// digit names the letter found in the label. Nothing for "1x", "3277X", "0.9X" (10) and
// "1.5X" (16, which would read back as P).
std::optional<std::int16_t> EncodeDofLabel(std::string_view label);

}  // namespace kt
