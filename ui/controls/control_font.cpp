/*
 * Builds a QFont that asks for the given family first, then falls back through a fixed list of
 * sans-serif families, with SansSerif as the style hint.
 */
#include "ui/controls/control_font.h"

#include <QStringList>

namespace kt {

QFont ControlFont(bool bold, double points, const char* family) {
  QFont font(QString::fromLatin1(family));
  font.setFamilies({QString::fromLatin1(family), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace kt
