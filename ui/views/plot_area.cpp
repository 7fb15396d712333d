#include "ui/views/plot_area.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "ui/views/plot_axes.h"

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

constexpr int kTickLength = 4;
const QColor kGridColour(225, 225, 225);
const QColor kAxisColour(110, 110, 110);

// Shortest text that reads back to the same double, with "." whatever the locale.
QByteArray NumberText(double v) {
  std::array<char, 32> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return QByteArray(buf.data(), static_cast<qsizetype>(r.ptr - buf.data()));
}

}  // namespace

PlotArea::PlotArea(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  setMouseTracking(true);
}

void PlotArea::setAxes(const PlotAxes& axes) {
  axes_ = axes;
  hasAxes_ = true;
  update();
}

void PlotArea::clearAxes() {
  hasAxes_ = false;
  update();
}

double PlotArea::abscissaAt(double x) const {
  const double span = scale_.xRight - scale_.xLeft;
  if (span == 0.0) return axes_.xStart;
  return axes_.xStart + (axes_.xEnd - axes_.xStart) * (x - scale_.xLeft) / span;
}

void PlotArea::SetPlotScale(double xLeft, double yBottom, double xRight, double yTop) {
  scale_ = {xLeft, yBottom, xRight, yTop};
  update();
}

void PlotArea::clear() {
  runs_.clear();
  readoutIndex_ = -1;
  update();
}

void PlotArea::drawPolylines(const QList<QPolygonF>& runs) {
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
  QPainter painter(this);
  paint(painter, true);
}

void PlotArea::paint(QPainter& painter, bool withReadout) const {
  if (hasAxes_) paintAxes(painter);
  paintTrace(painter);
  if (withReadout) paintReadout(painter);
}

void PlotArea::paintAxes(QPainter& painter) const {
  if (scale_.xRight == scale_.xLeft || scale_.yTop == scale_.yBottom) return;
  painter.save();
  // Tick texts in the size of the edge labels beside the plot, lighter than the trace.
  QFont small = font();
  small.setPointSizeF(8);
  small.setBold(false);
  painter.setFont(small);
  const QFontMetrics metrics(small);
  const int w = width();
  const int h = height();

  // Values on the left, inside the frame, away from the edge labels beside it.
  const double yLo = std::min(scale_.yBottom, scale_.yTop);
  const double yHi = std::max(scale_.yBottom, scale_.yTop);
  const std::vector<double> yTicks = NiceTicks(yLo, yHi, std::clamp(h / 40, 2, 8));
  const double yStep = yTicks.size() > 1 ? yTicks[1] - yTicks[0] : 0.0;
  int labelColumn = 0;
  for (double v : yTicks) {
    const double y = toPixels({scale_.xLeft, v}).y();
    painter.setPen(kGridColour);
    painter.drawLine(QPointF(0, y), QPointF(w, y));
    painter.setPen(kAxisColour);
    painter.drawLine(QPointF(0, y), QPointF(kTickLength, y));
    const QString text = TickText(v, yStep);
    const int top = static_cast<int>(std::lround(y)) - metrics.height() / 2;
    if (top < 1 || top + metrics.height() > h - metrics.height() - 2) continue;
    painter.drawText(QRect(kTickLength + 2, top, w, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    labelColumn = std::max(labelColumn, kTickLength + 2 + metrics.horizontalAdvance(text));
  }

  // Abscissa ticks in its own units along the bottom.
  const double xLo = std::min(axes_.xStart, axes_.xEnd);
  const double xHi = std::max(axes_.xStart, axes_.xEnd);
  const std::vector<double> xTicks = NiceTicks(xLo, xHi, std::clamp(w / 70, 2, 10));
  const double xStep = xTicks.size() > 1 ? xTicks[1] - xTicks[0] : 0.0;
  const double span = axes_.xEnd - axes_.xStart;
  for (double v : xTicks) {
    if (span == 0.0) break;
    const double index = scale_.xLeft + (v - axes_.xStart) / span * (scale_.xRight - scale_.xLeft);
    const double x = toPixels({index, scale_.yBottom}).x();
    painter.setPen(kGridColour);
    painter.drawLine(QPointF(x, 0), QPointF(x, h));
    painter.setPen(kAxisColour);
    painter.drawLine(QPointF(x, h - 1 - kTickLength), QPointF(x, h - 1));
    const QString text = TickText(v, xStep);
    const int textWidth = metrics.horizontalAdvance(text);
    const int left = static_cast<int>(std::lround(x)) - textWidth / 2;
    if (left <= labelColumn + 4 || left + textWidth >= w - 2) continue;
    painter.drawText(QRect(left, h - 2 - kTickLength - metrics.height(), textWidth,
                           metrics.height()),
                     Qt::AlignCenter, text);
  }

  painter.setPen(kAxisColour);
  painter.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
  painter.restore();
}

void PlotArea::paintTrace(QPainter& painter) const {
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
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(drawingColor_);
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
  painter.restore();
}

bool PlotArea::pointAt(int index, QPointF& point) const {
  for (const QPolygonF& run : runs_) {
    if (run.isEmpty() || index < run.front().x() || index > run.back().x()) continue;
    // Runs hold consecutive indices, so the point sits at its offset from the run's start.
    const qsizetype at = index - static_cast<qsizetype>(run.front().x());
    if (at >= 0 && at < run.size() && run[at].x() == index) {
      point = run[at];
      return true;
    }
  }
  return false;
}

QString PlotArea::readoutText() const {
  QPointF point;
  if (readoutIndex_ < 0 || !pointAt(readoutIndex_, point)) return {};
  QString x = ReadoutText(abscissaAt(point.x()));
  if (!axes_.xUnit.isEmpty()) x += QLatin1Char(' ') + axes_.xUnit;
  QString y = ReadoutText(point.y());
  if (!axes_.yUnit.isEmpty()) y += QLatin1Char(' ') + axes_.yUnit;
  return x + QStringLiteral("   ") + axes_.yName + QStringLiteral(" ") + y;
}

void PlotArea::paintReadout(QPainter& painter) const {
  const QString text = readoutText();
  if (text.isEmpty()) return;
  QPointF point;
  pointAt(readoutIndex_, point);
  const QPointF at = toPixels(point);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kAxisColour, 0, Qt::DotLine));
  painter.drawLine(QPointF(at.x(), 0), QPointF(at.x(), height()));
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(at, 3, 3);
  QFont readout = font();
  readout.setPointSizeF(9);
  painter.setFont(readout);
  const QFontMetrics metrics(readout);
  const QRect box(width() - metrics.horizontalAdvance(text) - 12, 3,
                  metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
  painter.setBrush(QColor(255, 255, 225, 235));
  painter.setPen(kAxisColour);
  painter.drawRect(box);
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, text);
  painter.restore();
}

void PlotArea::followMouse(const QPointF& pixel) {
  int index = -1;
  const double w = std::max(width() - 1, 1);
  if (!runs_.isEmpty() && scale_.xRight != scale_.xLeft) {
    const double x = scale_.xLeft + (pixel.x() - 0.5) / w * (scale_.xRight - scale_.xLeft);
    const double lo = std::min(scale_.xLeft, scale_.xRight);
    const double hi = std::max(scale_.xLeft, scale_.xRight);
    index = static_cast<int>(std::lround(std::clamp(x, lo, hi)));
  }
  if (index == readoutIndex_) return;
  readoutIndex_ = index;
  update();
}

void PlotArea::mouseMoveEvent(QMouseEvent* event) {
  followMouse(event->position());
  QWidget::mouseMoveEvent(event);
}

void PlotArea::leaveEvent(QEvent* event) {
  readoutIndex_ = -1;
  update();
  QWidget::leaveEvent(event);
}

QImage PlotArea::renderImage() const {
  const qreal ratio = devicePixelRatioF();
  QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(palette().color(QPalette::Base));
  QPainter painter(&image);
  painter.setFont(font());
  paint(painter, false);
  return image;
}

QByteArray PlotArea::csvBytes() const {
  if (runs_.isEmpty()) return {};
  QString header = axes_.xName.isEmpty() ? QStringLiteral("x") : axes_.xName;
  if (!axes_.xUnit.isEmpty()) header += QStringLiteral(" [") + axes_.xUnit + QLatin1Char(']');
  header += QLatin1Char(',') + (axes_.yName.isEmpty() ? QStringLiteral("y") : axes_.yName);
  if (!axes_.yUnit.isEmpty()) header += QStringLiteral(" [") + axes_.yUnit + QLatin1Char(']');
  QByteArray bytes = header.toUtf8() + "\r\n";
  for (const QPolygonF& run : runs_)
    for (const QPointF& p : run) bytes += NumberText(abscissaAt(p.x())) + ',' + NumberText(p.y()) + "\r\n";
  return bytes;
}

}  // namespace kt
