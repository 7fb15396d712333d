#include "ui/controls/control_font.h"

#include <QStringList>

namespace kt {

QFont ControlFont(bool bold, double points) {
  // Adds nothing when the substitutes are already registered.
  QFont::insertSubstitutions(QString::fromLatin1(kControlFontFamily),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont font(QString::fromLatin1(kControlFontFamily));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace kt
