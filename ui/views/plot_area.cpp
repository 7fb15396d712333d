#include "ui/views/plot_area.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kt {
namespace {

// Cuts the segment a-b to the part whose y lies within [lo, hi]; false when none does.
// Points far outside the scale (stale extremes) then never reach the painter.
bool ClipToBand(QPointF& a, QPointF& b, double lo, double hi) {
  double t0 = 0;
  double t1 = 1;
  const double dy = b.y() - a.y();
  // Keeps the t for which p * t <= q.
  auto keep = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!keep(-dy, a.y() - lo) || !keep(dy, hi - a.y())) return false;
  const QPointF start = a;
  const QPointF d = b - a;
  a = start + d * t0;
  b = start + d * t1;
  return true;
}

}  // namespace

PlotArea::PlotArea(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void PlotArea::SetPlotScale(double xLeft, double yBottom, double xRight, double yTop) {
  scale_ = {xLeft, yBottom, xRight, yTop};
  update();
}

void PlotArea::Clear() {
  runs_.clear();
  update();
}

void PlotArea::DrawPolylines(const QList<QPolygonF>& runs) {
  runs_.append(runs);
  update();
}

QPointF PlotArea::toPixels(const QPointF& p) const {
  const double w = std::max(width() - 1, 0);
  const double h = std::max(height() - 1, 0);
  // Pixel centres, so that a level line covers exactly one row.
  return {0.5 + (p.x() - scale_.xLeft) / (scale_.xRight - scale_.xLeft) * w,
          0.5 + (scale_.yTop - p.y()) / (scale_.yTop - scale_.yBottom) * h};
}

void PlotArea::paintEvent(QPaintEvent*) {
  if (runs_.isEmpty() || scale_.xRight == scale_.xLeft || scale_.yTop == scale_.yBottom)
    return;
  // One pixel of slack, so a level line lying on an edge, or a hair beyond it by rounding,
  // is still drawn there.
  const double slack = std::fabs(scale_.yTop - scale_.yBottom) / std::max(height() - 1, 1);
  const double lo = std::min(scale_.yBottom, scale_.yTop) - slack;
  const double hi = std::max(scale_.yBottom, scale_.yTop) + slack;
  std::vector<QLineF> lines;
  for (const QPolygonF& run : runs_) {
    for (qsizetype i = 1; i < run.size(); ++i) {
      QPointF a = run[i - 1];
      QPointF b = run[i];
      if (ClipToBand(a, b, lo, hi)) lines.emplace_back(toPixels(a), toPixels(b));
    }
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(penColor_);
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

}  // namespace kt
