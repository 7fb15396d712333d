#pragma once

#include <QProxyStyle>

namespace kt {

// Scroll bars whose thumb is at most a third of the groove: a short bar over a long range
// otherwise gets a thumb of the style's minimum length, which can fill the whole groove and
// leaves nothing to drag.
class ThumbStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
};

}  // namespace kt
