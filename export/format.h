#pragma once
// Field formatting shared by the writers: padded names and code lookups (the E notation of
// UFF numbers is in format_e13.h; DOF codes in core/dof_code.h).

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

}  // namespace kt
