#pragma once
// DOF codes: a label's code (point x 10 + direction), its parts and letter, and which label
// lines give one. The writers store the codes and name files by them; the check before a run
// and the readers of written files judge labels by the same rules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_problem.h"

namespace kt {

// The DOF code of a label as a double: point x 10 + direction index (1 to 6 for X Y Z R T P),
// negative for a negative direction; 0 when the label holds no direction letter. The letters
// are tried in table order and the first one found decides ("1YX" gives 11). Callers store
// it with ToInt16; a value that does not fit is not a DOF code.
double DofLabelToCode(std::string_view label);

// The label's direction as its DOF code reads it: "-" plus the letter for a negative label
// ("-1Y" gives "-Y"), the letter alone otherwise; empty when the label holds no letter.
std::string DofLabelDirection(std::string_view label);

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

// The highest point a DOF code holds: 3276 x 10 + 6 is the largest code that fits 16 bits.
inline constexpr int kMaxCodedPoint = 3276;

// A label as written, for labels given as batch options and in DOF tables: blanks (spaces,
// tabs) around it trimmed and case ignored, then an optional "-", a whole point number from 1
// to kMaxCodedPoint in digits and one direction letter of XYZRTP, nothing else. The label
// trimmed and upper-cased; nothing for "1,5X", "1-2X", "1XY", "1 5X", "1e1X", "X1", "3277X".
// Setup files and labels typed in the window keep the lenient reading (DofLabelToCode).
std::optional<std::string> StrictDofLabel(std::string_view text);

// One problem per channel whose label line ("Chan.A:1X") gives no DOF code.
std::vector<FileProblem> LabelProblems(std::string_view lineA, std::string_view lineB);

// The node of the DOF a label line names; nothing when its label gives no DOF code.
std::optional<int> LabelNode(std::string_view line);

}  // namespace kt
