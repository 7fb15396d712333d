#include "ui/controls/twips.h"

#include <QLabel>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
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

QRect TwipsRect(int left, int top, int width, int height) {
  const double dx = ScreenDpiX();
  const double dy = ScreenDpiY();
  return {TwipsToPixels(left, dx), TwipsToPixels(top, dy), TwipsToPixels(width, dx),
          TwipsToPixels(height, dy)};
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
