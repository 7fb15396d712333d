#include "core/dof_list.h"

#include "core/text.h"

namespace kt {

std::string LabelOfLine(std::string_view line) {
  std::string trimmed = Trim(line);
  auto colon = trimmed.find(':');
  return colon == std::string::npos ? trimmed : trimmed.substr(colon + 1);
}

}  // namespace kt
