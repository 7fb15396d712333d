#pragma once
// Tick positions, number texts and label placement for the measurement display's axes and
// readout.

#include <QRectF>
#include <QString>
#include <vector>

namespace kt {

// Round values (1, 2 or 5 times a power of ten apart) from lo to hi, at most maxCount of them
// and at least two where the range allows; none for an empty or non-finite range.
std::vector<double> NiceTicks(double lo, double hi, int maxCount);

// Ticks of a logarithmic axis from lo to hi (both above 0): the powers of ten, with 2 and 5
// times them where fewer than three decades show; at most maxCount where the range allows.
std::vector<double> LogTicks(double lo, double hi, int maxCount);

// A tick's text: the value scaled into [1, 1000) with its SI prefix and as many decimals as
// the step needs, none on a round value ("2K", "1.05K", "2.5m"); beyond the prefix table, E
// notation. Without prefix (decibels, degrees) the plain number ("-0.35", "180").
QString TickText(double value, double step, bool prefixed = true);

// Four significant digits and an SI prefix, for the readout under the mouse: 1250 gives
// "1.250K", 0.012345 gives "12.35m", 180 gives "180"; without prefix -0.3489 gives "-0.349".
QString ReadoutText(double value, bool prefixed = true);

// Whether values in this unit take SI prefixes: decibels and degrees do not.
bool TakesPrefix(const QString& unit);

// A text and the rectangle it is drawn in.
struct AxisLabel {
  QRectF rect;
  QString text;
};

// Keeps rect when it lies within bounds and meets none of taken (touching is not meeting),
// and then adds it to taken: how tick labels give way to each other and to fixed labels.
bool TakeIfFree(std::vector<QRectF>& taken, const QRectF& rect, const QRectF& bounds);

}  // namespace kt
