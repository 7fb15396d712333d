/*
 * Turns a DOF label into a 16-bit code of point times 10 plus a signed direction digit, and a code
 * back into its parts and letter. FindDirectionLetter alone picks a label's letter, so the code,
 * the direction text and the encodability check agree on it. LabelProblems and LabelNode accept a
 * channel line only through EncodeDofLabel.
 */
#include "core/dof_code.h"

#include <cstdlib>

#include "core/dof_list.h"
#include "core/text.h"
#include "core/tables.h"

namespace kt {

namespace {

struct LetterMatch {
  int index = -1;  // into DirectionLetters; -1 when no letter occurs
  std::size_t position = 0;
};

// Letters are tried in table order, so the earliest table letter present wins, not the leftmost
// one in the label; its position is where the number ends.
LetterMatch FindDirectionLetter(std::string_view label) {
  for (std::size_t i = 0; i < DirectionLetters.size(); ++i) {
    const auto position = label.find(DirectionLetters[i]);
    if (position != std::string_view::npos) return {static_cast<int>(i), position};
  }
  return {};
}

}  // namespace

double DofLabelToCode(std::string_view label) {
  const LetterMatch match = FindDirectionLetter(label);
  if (match.index < 0) return 0.0;
  // Only the text before that letter is read: "-12" followed by the table's second letter gives
  // -120 - 2 = -122.
  const double v = LeadingNumber(label.substr(0, match.position)) * 10.0;
  const double d = match.index + 1.0;
  return v < 0 ? v - d : v + d;
}

std::string DofLabelDirection(std::string_view label) {
  const LetterMatch match = FindDirectionLetter(label);
  if (match.index < 0) return {};
  std::string entry(1, DirectionLetters[static_cast<std::size_t>(match.index)]);
  return LeadingNumber(label.substr(0, match.position)) < 0 ? "-" + entry : entry;
}

DofCodeParts SplitDofCode(std::int16_t code) {
  const int c = code;
  // Both / and % truncate toward zero, so -122 splits into point 12 and direction -2.
  return {std::abs(c) / 10, c % 10};
}

std::string DirectionLetterOf(std::int16_t code) {
  const int d = std::abs(SplitDofCode(code).direction);
  if (d < 1 || d > static_cast<int>(DirectionLetters.size())) return {};
  return std::string(1, DirectionLetters[static_cast<std::size_t>(d - 1)]);
}

std::optional<std::int16_t> EncodeDofLabel(std::string_view label) {
  const LetterMatch match = FindDirectionLetter(label);
  if (match.index < 0) return std::nullopt;
  const auto code = ToInt16(DofLabelToCode(label));
  // A fraction spills into the last digit: 1.5 with the first letter gives 15 + 1 = 16, whose
  // digit no longer names that letter, so the label is refused.
  if (!code || std::abs(SplitDofCode(*code).direction) != match.index + 1) return std::nullopt;
  return code;
}

std::optional<std::string> StrictDofLabel(std::string_view text) {
  const std::string label = ToUpper(TrimView(text, " \t"));
  std::size_t at = label.starts_with('-') ? 1 : 0;
  const std::size_t digits = at;
  int point = 0;
  for (; at < label.size() && label[at] >= '0' && label[at] <= '9'; ++at) {
    point = point * 10 + (label[at] - '0');
    // Checked after each digit, so the value stops within one digit of the limit and cannot
    // overflow.
    if (point > kMaxCodedPoint) return std::nullopt;
  }
  if (at == digits || point < 1 || at + 1 != label.size() ||
      DirectionLetters.find(label[at]) == std::string_view::npos)
    return std::nullopt;
  return label;
}

std::vector<FileProblem> LabelProblems(std::string_view lineA, std::string_view lineB) {
  std::vector<FileProblem> problems;
  const std::string_view lines[] = {lineA, lineB};
  for (std::size_t channel = 0; channel < 2; ++channel) {
    std::string label = LabelOfLine(lines[channel]);
    if (EncodeDofLabel(label)) continue;
    FileProblem problem{.kind = FileProblemKind::UnencodableLabel};
    problem.channel = static_cast<int>(channel);
    problem.detail = std::move(label);
    problems.push_back(std::move(problem));
  }
  return problems;
}

std::optional<int> LabelNode(std::string_view line) {
  const auto code = EncodeDofLabel(LabelOfLine(line));
  if (!code) return std::nullopt;
  return SplitDofCode(*code).point;
}

}  // namespace kt
