#pragma once
// Numbers shown as text the way the original desktop BASIC printed them.

#include <string>

namespace kt {

// The shortest decimal text of a value at 15 significant digits: no blanks, "." as the
// decimal mark, no zero before the point of a value below 1 (".5", "-.25"), plain for
// 1E-5 <= |x| < 1E15 and exponent form otherwise ("1E+20", "1.5E-07"). Values that are
// not finite give "INF", "-INF" or "NAN".
std::string ShortestDecimal(double value);

}  // namespace kt
