/*
 * Builds a Tables value at run time: names are cut from fixed strings and trimmed, two code maps
 * are split from comma lists, and the decibel factor is 20 / ln 10.
 */
#include "core/tables.h"

#include <cmath>

#include "core/text.h"

namespace kt {

Tables BuildTables() {
  Tables t;
  const std::string_view directions = kDirectionLetters;
  for (std::size_t i = 0; i < t.DirectionLetters.size(); ++i)
    t.DirectionLetters[i] = Trim(directions.substr(i, 1));

  const std::string_view units =
      "      m/s2  m/s   m     N     Pa    N-m   g     in/secin    mils  lbf   psi   lbf-involts ";
  // Fields are six characters wide, so entry 0, which is all blanks, trims to the empty name.
  for (std::size_t i = 0; i < t.UnitNames.size(); ++i) t.UnitNames[i] = Trim(units.substr(6 * i, 6));

  const std::string_view prefixes = "afpnum KMGT";
  for (std::size_t i = 0; i < t.SIPrefixes.size(); ++i) t.SIPrefixes[i] = Trim(prefixes.substr(i, 1));

  std::string functions = "1,12,13,0,0,2";
  SplitCommaList(functions, t.UffFunctionMap, 5);
  std::string dataTypes = "0,12,11,8,13,15,0,12,11,8,8,13,0,0,0,0";
  SplitCommaList(dataTypes, t.UffDataTypeMap, 15);

  t.DecibelFactor = 20.0 / std::log(10.0);
  return t;
}

}  // namespace kt
