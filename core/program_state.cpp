#include "core/program_state.h"

#include <cmath>
#include <string_view>

#include "core/text.h"

namespace kt {

bool SplitCommaList(std::string& text, std::span<std::string> items, int last) {
  text += ',';
  std::size_t start = 0;
  std::size_t comma = text.find(',', start);
  for (int i = 0; i <= last; ++i) {
    if (static_cast<std::size_t>(i) >= items.size()) return false;
    items[static_cast<std::size_t>(i)] =
        comma == std::string::npos ? text.substr(start) : text.substr(start, comma - start);
    if (comma == std::string::npos) {
      start = text.size();
    } else {
      start = comma + 1;
      comma = text.find(',', start);
    }
  }
  return true;
}

Tables BuildTables() {
  Tables t;
  const std::string_view directions = kDirectionLetters;
  for (std::size_t i = 0; i < t.DirectionLetters.size(); ++i)
    t.DirectionLetters[i] = Trim(directions.substr(i, 1));

  const std::string_view units =
      "      m/s2  m/s   m     N     Pa    N-m   g     in/secin    mils  lbf   psi   lbf-involts ";
  for (std::size_t i = 0; i < t.UnitNames.size(); ++i) t.UnitNames[i] = Trim(units.substr(6 * i, 6));

  const std::string_view prefixes = "afpnum KMGT";
  for (std::size_t i = 0; i < t.SIPrefixes.size(); ++i) t.SIPrefixes[i] = Trim(prefixes.substr(i, 1));

  std::string functions = "1,12,13,0,0,2";
  SplitCommaList(functions, t.UffFunctionMap, 5);
  std::string dataTypes = "0,12,11,8,13,15,0,12,11,8,8,13,0,0,0,0";
  SplitCommaList(dataTypes, t.UffDataTypeMap, 15);

  t.Ln10 = std::log(10.0);
  t.DecibelFactor = 20.0 / std::log(10.0);
  return t;
}

}  // namespace kt
