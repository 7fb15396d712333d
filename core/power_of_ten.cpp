/*
 * Writes "1e<e>" and parses it with from_chars, which rounds to nearest correctly.
 */
#include "core/power_of_ten.h"

#include <charconv>

namespace kt {

double PowerOfTen(int e) {
  char text[8] = "1e";
  auto end = std::to_chars(text + 2, text + sizeof text, e).ptr;
  double power = 0;
  std::from_chars(text, end, power);
  return power;
}

}  // namespace kt
