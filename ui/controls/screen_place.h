#pragma once
// Where a window opens: measured from the centre of its screen.

#include <QPoint>

class QScreen;
class QWidget;

namespace kt {

// Moves a window so that its top-left corner stands at the screen's centre plus offset
// (minus half the window's size centres it). The primary screen when none is given; without
// any screen (a platform with no display) the window stays where it is.
void MoveFromScreenCentre(QWidget& window, QPoint offset, const QScreen* screen = nullptr);

// The window's centre on the screen's centre.
void CentreOnScreen(QWidget& window, const QScreen* screen = nullptr);

// Moves a shown window back inside its screen's available area, title bar and borders
// included, as far as it fits: only a shown window knows its frame.
void KeepFrameOnScreen(QWidget& window);

}  // namespace kt
