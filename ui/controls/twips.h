#pragma once
// Layout is given in twips (1/1440 inch); the screen's logical DPI turns them into pixels.

#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

namespace kt {

inline constexpr int kTwipsPerInch = 1440;

// Logical DPI of the screen the window will open on (the primary screen).
double ScreenDpiX();
double ScreenDpiY();

// pixels = twips x dpi / 1440, rounded to the nearest pixel (15 twips per pixel at 96 DPI).
int TwipsToPixels(int twips, double dpi);

// The smallest step in pixels that is a whole number of screen pixels at a scale (2 at 150%).
int PixelGrid(double ratio);

// A twips rectangle in pixels at the screen's DPI; each of the four values is converted on its
// own, so equal twips give equal pixels wherever they stand. At a fractional scale the edges
// then go to the nearest step of PixelGrid, so every border lands on whole screen pixels.
QRect TwipsRect(int left, int top, int width, int height);

// Places a widget inside its parent by a twips rectangle.
void PlaceByTwips(QWidget* widget, int left, int top, int width, int height);

// A control-array member's name: Indexed("Cmd0", 3) is "Cmd0(3)".
inline QString Indexed(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Names a widget and places it by a twips rectangle.
template <typename W>
W* Place(W* widget, const QString& name, int left, int top, int width, int height) {
  widget->setObjectName(name);
  PlaceByTwips(widget, left, top, width, height);
  return widget;
}

// A named plain-text label with a fixed caption, placed by twips.
QLabel* PlaceLabel(QWidget* parent, const QString& name, const char* caption, int left, int top,
                   int width, int height);

}  // namespace kt
