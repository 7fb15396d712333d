#include "ui/controls/screen_place.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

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

}  // namespace kt
