#include "export/format.h"

#include <charconv>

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

}  // namespace kt
