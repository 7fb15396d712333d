#include "export/format.h"

#include <charconv>
#include <cstdlib>

#include "core/text.h"

namespace kt {

std::string PadLeft(std::string_view text, int width, char fill) {
  std::string trimmed = Trim(text);
  const auto length = static_cast<long long>(trimmed.size());
  if (length >= width) return trimmed;
  return std::string(static_cast<std::size_t>(width - length), fill) + trimmed;
}

std::string PadLeft(long long value, int width, char fill) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  return PadLeft(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), width,
                 fill);
}

namespace {

struct LetterMatch {
  int index = -1;  // into DirectionLetters; -1 when no letter occurs
  std::size_t position = 0;
};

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
  const double v = LeadingNumber(label.substr(0, match.position)) * 10.0;
  const double d = match.index + 1.0;
  return v < 0 ? v - d : v + d;
}

DofCodeParts SplitDofCode(std::int16_t code) {
  const int c = code;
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
  if (!code || std::abs(SplitDofCode(*code).direction) != match.index + 1) return std::nullopt;
  return code;
}

}  // namespace kt
