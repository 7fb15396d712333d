#include "ui/controls/twips.h"

#include <QLabel>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace kt {

namespace {
constexpr double kFallbackDpi = 96.0;
}

double ScreenDpiX() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchX() : kFallbackDpi;
}

double ScreenDpiY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : kFallbackDpi;
}

int TwipsToPixels(int twips, double dpi) {
  return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

int PixelGrid(double ratio) {
  for (int step = 1; step <= 4; ++step)
    if (std::fabs(step * ratio - std::round(step * ratio)) < 1e-6) return step;
  return 1;
}

QRect TwipsRect(int left, int top, int width, int height) {
  const double dx = ScreenDpiX();
  const double dy = ScreenDpiY();
  const QRect rect(TwipsToPixels(left, dx), TwipsToPixels(top, dy), TwipsToPixels(width, dx),
                   TwipsToPixels(height, dy));
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int grid = PixelGrid(screen ? screen->devicePixelRatio() : 1.0);
  if (grid == 1) return rect;
  // At 150% a border on the wrong pixel falls between two screen pixels and vanishes under
  // the widget's inside: the left and top edges go to whole screen pixels, the last pixel
  // column and row (where the right and bottom borders lie) one past them.
  auto snap = [grid](int v) {
    return static_cast<int>(std::lround(static_cast<double>(v) / grid)) * grid;
  };
  const int l = snap(rect.left());
  const int t = snap(rect.top());
  return {l, t, std::max(grid, snap(rect.left() + rect.width()) - l) + 1,
          std::max(grid, snap(rect.top() + rect.height()) - t) + 1};
}

void PlaceByTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(TwipsRect(left, top, width, height));
}

QLabel* PlaceLabel(QWidget* parent, const QString& name, const char* caption, int left, int top,
                   int width, int height) {
  auto* label = Place(new QLabel(parent), name, left, top, width, height);
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromLatin1(caption));
  return label;
}

}  // namespace kt
