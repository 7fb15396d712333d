#pragma once
// The DOF list: four lines per queued file (name, "Chan.A:" label, "Chan.B:" label, empty).

#include <string>
#include <string_view>
#include <vector>

namespace kt {

using DofList = std::vector<std::string>;

// Whole groups only: a trailing incomplete group is not counted.
inline int GroupCount(const DofList& lines) { return static_cast<int>(lines.size() / 4); }

// The label of a channel line: blanks trimmed, then the text after the first ":" (the whole
// line when it has none). "Chan.A:1X" gives "1X".
std::string LabelOfLine(std::string_view line);

// The line offset lines into the group that starts at groupIndex (1: channel A's, 2: channel
// B's); empty past the list's end.
std::string_view LineOf(const DofList& list, int groupIndex, int offset);

}  // namespace kt
