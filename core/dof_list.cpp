/*
 * Reads single lines and channel labels out of the queue's four-line groups.
 */
#include "core/dof_list.h"

#include "core/text.h"

namespace kt {

std::string LabelOfLine(std::string_view line) {
  std::string trimmed = Trim(line);
  auto colon = trimmed.find(':');
  // Only the whole line is trimmed, so blanks after the colon stay in the label.
  return colon == std::string::npos ? trimmed : trimmed.substr(colon + 1);
}

std::string_view LineOf(const DofList& list, int groupIndex, int offset) {
  const auto i = static_cast<std::size_t>(groupIndex + offset);
  return i < list.size() ? std::string_view(list[i]) : std::string_view();
}

}  // namespace kt
