/*
 * Places top-level windows relative to a screen. MoveFromScreenCentre measures from the centre of
 * the screen's full geometry, and CentreOnScreen passes minus half the window's size as the
 * offset. KeepFrameOnScreen clamps the frame into the available area.
 */
#include "ui/controls/screen_place.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kt {

void MoveFromScreenCentre(QWidget& window, QPoint offset, const QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  window.move(area.x() + area.width() / 2 + offset.x(), area.y() + area.height() / 2 + offset.y());
}

void CentreOnScreen(QWidget& window, const QScreen* screen) {
  MoveFromScreenCentre(window, QPoint(-(window.width() / 2), -(window.height() / 2)), screen);
}

void KeepFrameOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window.frameGeometry();
  // With an area of x 0..1919 and a 400 px frame at left 1700, the result is min(1700, 1520) =
  // 1520; a frame wider than the area goes to area.left().
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  // Moves only when the frame was outside the area, shifting by the same amount the frame must
  // move.
  if (left != frame.left() || top != frame.top())
    window.move(window.x() + left - frame.left(), window.y() + top - frame.top());
}

}  // namespace kt
