/*
 * A proxy style that lowers only the scroll-bar thumb's minimum length and passes every other
 * metric to the base style.
 */
#include "ui/controls/thumb_style.h"

#include <QScrollBar>
#include <algorithm>

namespace kt {

int ThumbStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const {
  const int base = QProxyStyle::pixelMetric(metric, option, widget);
  const auto* bar = qobject_cast<const QScrollBar*>(widget);
  if (metric != PM_ScrollBarSliderMin || !bar) return base;
  const int length = bar->orientation() == Qt::Horizontal ? bar->width() : bar->height();
  const int arrows = 2 * QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget);
  // A 100 px bar with 16 px arrows gives (100 - 32) / 3 = 22, kept between 4 and the style's own
  // minimum.
  return std::clamp((length - arrows) / 3, 4, base);
}

}  // namespace kt
