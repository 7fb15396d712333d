#pragma once
// Tick positions and number texts for the measurement display's axes and readout.

#include <QString>
#include <vector>

namespace kt {

// Round values (1, 2 or 5 times a power of ten apart) from lo to hi, at most maxCount of them
// and at least two where the range allows; none for an empty or non-finite range.
std::vector<double> NiceTicks(double lo, double hi, int maxCount);

// A tick's text: FormatWithPrefix where its one decimal tells ticks step apart, otherwise the
// same prefix with as many decimals as the step needs.
QString TickText(double value, double step);

// Four significant digits and an SI prefix, for the readout under the mouse: 1250 gives
// "1.250K", 0.012345 gives "12.35m".
QString ReadoutText(double value);

}  // namespace kt
