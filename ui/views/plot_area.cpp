/*
 * PlotArea draws the trace as polylines whose x is a point index, inside a window onto the data
 * that can be zoomed and panned, with a grid, a frame, tick texts, a readout of the point nearest
 * the mouse and a CSV copy of the data. The caller supplies three things: setAxes for the abscissa
 * range xStart..xEnd and the names and units, SetPlotScale for the index range and the y range,
 * and drawPolylines for the runs. The full window comes from the scale; zoomed_ switches
 * visibleWindow to window_. In logarithmic frequency mode, window x is log10 of the abscissa, and
 * xOfIndex and indexOfX convert between the two. Changing the abscissa range, the scale or the log
 * mode drops the zoom.
 */
#include "ui/views/plot_area.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "ui/views/plot_axes.h"

namespace kt {
namespace {

// Cuts the segment a-b to the part inside the box; false when none of it is.
// Points far outside the window (zoomed in, or stale extremes) then never reach the painter.
bool ClipToBox(QPointF& a, QPointF& b, double xLo, double xHi, double yLo, double yHi) {
  // This is Liang–Barsky clipping: the segment is a + d*t, and t0..t1 is the part of it still
  // inside the box.
  double t0 = 0;
  double t1 = 1;
  const QPointF d = b - a;
  // Keeps the t for which p * t <= q.
  auto keep = [&](double p, double q) {
    // The segment runs parallel to this edge, so it is wholly on the inner side or wholly
    // rejected.
    if (p == 0) return q >= 0;
    const double r = q / p;
    // An entering edge (p < 0) raises t0 and a leaving edge lowers t1; once t0 would pass t1,
    // nothing is left.
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  // The four checks are, in order, the left, right, bottom and top edges. Example: a=(-1,0),
  // b=(1,0) in x 0..2: the left edge gives t0=0.5 and the right edge r=1.5 leaves t1=1, so a
  // becomes (0,0) and b stays (1,0).
  if (!keep(-d.x(), a.x() - xLo) || !keep(d.x(), xHi - a.x()) || !keep(-d.y(), a.y() - yLo) ||
      !keep(d.y(), yHi - a.y()))
    return false;
  // a is overwritten first, so b must be computed from a copy of the old a.
  const QPointF start = a;
  a = start + d * t0;
  b = start + d * t1;
  return true;
}

const QColor kGridColour(225, 225, 225);
const QColor kAxisColour(110, 110, 110);
// A drag shorter than this many pixels is a click.
constexpr double kDragSlack = 4;
// How much one wheel notch or one key press zooms.
constexpr double kZoomStep = 0.8;

// Shortest text that reads back to the same double, with "." whatever the locale.
QByteArray NumberText(double v) {
  std::array<char, 32> buf{};
  // Without a format, to_chars writes the shortest round-trip form; r.ptr marks the end of the
  // text written.
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return QByteArray(buf.data(), static_cast<qsizetype>(r.ptr - buf.data()));
}

// The x span must be increasing, but y may run either way (yTop below yBottom); it only must not
// be flat. xHi is finite whenever dx and xLo are.
bool Usable(const PlotWindow& w) {
  const double dx = w.xHi - w.xLo;
  const double dy = w.yTop - w.yBottom;
  return std::isfinite(dx) && std::isfinite(dy) && dx > 0 && dy != 0 &&
         std::isfinite(w.xLo) && std::isfinite(w.yTop) && std::isfinite(w.yBottom);
}

}  // namespace

PlotArea::PlotArea(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  // Mouse tracking lets the readout follow the cursor with no button held; strong focus lets the
  // keys zoom and pan after a click.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void PlotArea::setAxes(const PlotAxes& axes) {
  // The zoom survives new y data or new units, and is dropped only on first axes or a new abscissa
  // range.
  if (!hasAxes_ || axes.xStart != axes_.xStart || axes.xEnd != axes_.xEnd) zoomed_ = false;
  axes_ = axes;
  hasAxes_ = true;
  update();
}

void PlotArea::clearAxes() {
  hasAxes_ = false;
  zoomed_ = false;
  update();
}

// This maps the index range xLeft..xRight linearly onto xStart..xEnd. Example: indices 0..100 on
// 0..500 give index 20 → 100. A zero span returns xStart instead of dividing by zero.
double PlotArea::abscissaAt(double x) const {
  const double span = scale_.xRight - scale_.xLeft;
  if (span == 0.0) return axes_.xStart;
  return axes_.xStart + (axes_.xEnd - axes_.xStart) * (x - scale_.xLeft) / span;
}

double PlotArea::abscissaOfWindowX(double x) const {
  return logFrequency() ? std::pow(10.0, x) : abscissaAt(x);
}

void PlotArea::SetPlotScale(double xLeft, double yBottom, double xRight, double yTop) {
  const PlotScale scale{xLeft, yBottom, xRight, yTop};
  // An unchanged scale keeps the zoom; any change drops it.
  if (!(scale == scale_)) zoomed_ = false;
  scale_ = scale;
  update();
}

void PlotArea::setLogFrequency(bool on) {
  if (on == logX_) return;
  logX_ = on;
  zoomed_ = false;
  update();
}

bool PlotArea::canUseLogFrequency() const {
  // The log axis needs a rising, positive abscissa range and a rising index range.
  if (!hasAxes_ || !(axes_.xEnd > axes_.xStart) || !(axes_.xEnd > 0) ||
      !(scale_.xRight > scale_.xLeft))
    return false;
  // At least two points must lie above 0.
  const double zeroAt = scale_.xLeft + (0 - axes_.xStart) / (axes_.xEnd - axes_.xStart) *
                                           (scale_.xRight - scale_.xLeft);
  // zeroAt is the fractional index of abscissa 0. The first index above it must lie below xRight,
  // so that this index and xRight both have positive abscissas. Example: 0..500 over indices
  // 0..100 gives zeroAt 0; 1 < 100, so the log axis is allowed.
  return std::max(std::floor(zeroAt) + 1, scale_.xLeft) < scale_.xRight;
}

double PlotArea::xOfIndex(double index) const {
  if (!logFrequency()) return index;
  const double a = abscissaAt(index);
  // A non-positive abscissa has no logarithm; the NaN makes paintPlot skip every segment touching
  // it.
  return a > 0 ? std::log10(a) : std::numeric_limits<double>::quiet_NaN();
}

double PlotArea::indexOfX(double x) const {
  if (!logFrequency()) return x;
  // This is the inverse of xOfIndex in log mode: back from log10 to the abscissa, then to the
  // index.
  const double a = std::pow(10.0, x);
  return scale_.xLeft +
         (a - axes_.xStart) / (axes_.xEnd - axes_.xStart) * (scale_.xRight - scale_.xLeft);
}

PlotWindow PlotArea::fullWindow() const {
  PlotWindow w{scale_.xLeft, scale_.xRight, scale_.yBottom, scale_.yTop};
  // In linear mode the full window is the scale itself, with x in index units.
  if (logFrequency()) {
    const double zeroAt = scale_.xLeft + (0 - axes_.xStart) / (axes_.xEnd - axes_.xStart) *
                                             (scale_.xRight - scale_.xLeft);
    // When the first abscissa is not positive, the window starts at the first index beyond zeroAt.
    const double first = axes_.xStart > 0 ? scale_.xLeft : std::floor(zeroAt) + 1;
    // From the decade of the first point above 0, where the axis has its first tick.
    w.xLo = std::floor(std::log10(abscissaAt(first)) + 1e-12);
    w.xHi = std::log10(axes_.xEnd);
  }
  return w;
}

PlotWindow PlotArea::visibleWindow() const { return zoomed_ ? window_ : fullWindow(); }

void PlotArea::setWindow(const PlotWindow& window) {
  const PlotWindow full = fullWindow();
  // Not deeper than the numbers can tell apart.
  const double minX = std::fabs(full.xHi - full.xLo) * 1e-9;
  const double minY = std::fabs(full.yTop - full.yBottom) * 1e-9;
  // A window that is unusable or narrower than a billionth of the full span is ignored silently,
  // and the zoom stays as it was.
  if (!Usable(window) || window.xHi - window.xLo < minX ||
      std::fabs(window.yTop - window.yBottom) < minY)
    return;
  // Zooming exactly to the full window is the same as unzoomed, so the zoom state is cleared
  // instead.
  if (window == full) {
    resetZoom();
    return;
  }
  window_ = window;
  zoomed_ = true;
  // The point marked may be out of sight now; the mouse marks one again when it moves.
  setReadoutIndex(-1);
  emit windowChanged();
  update();
}

void PlotArea::resetZoom() {
  const bool was = zoomed_;
  zoomed_ = false;
  // The signal and the readout reset happen only on a real change, so calling this while unzoomed
  // is cheap.
  if (was) {
    setReadoutIndex(-1);
    emit windowChanged();
  }
  update();
}

void PlotArea::zoomToPixels(const QRectF& rect) {
  const PlotWindow v = visibleWindow();
  const QRectF r = rect.normalized();
  const double w = std::max(width() - 1, 1);
  const double h = std::max(height() - 1, 1);
  // Pixel centres: pixel 0.5 is xLo and pixel w+0.5 is xHi, matching toPixels, so the box zooms to
  // what it covered.
  auto xAt = [&](double px) { return v.xLo + (px - 0.5) / w * (v.xHi - v.xLo); };
  auto yAt = [&](double py) { return v.yTop - (py - 0.5) / h * (v.yTop - v.yBottom); };
  // Pixel y grows downwards, so the box's bottom edge gives the window's lower y.
  setWindow({xAt(r.left()), xAt(r.right()), yAt(r.bottom()), yAt(r.top())});
}

void PlotArea::zoomBy(double factor, const QPointF& about) {
  const PlotWindow v = visibleWindow();
  const double w = std::max(width() - 1, 1);
  const double h = std::max(height() - 1, 1);
  const double cx = v.xLo + (about.x() - 0.5) / w * (v.xHi - v.xLo);
  const double cy = v.yTop - (about.y() - 0.5) / h * (v.yTop - v.yBottom);
  // The data point under the cursor stays put and both sides scale by factor. Example: x 0..100,
  // cx 50, factor 0.8 → 10..90.
  const PlotWindow next{cx - (cx - v.xLo) * factor, cx + (v.xHi - cx) * factor,
                        cy - (cy - v.yBottom) * factor, cy + (v.yTop - cy) * factor};
  const PlotWindow full = fullWindow();
  const bool up = full.yTop > full.yBottom;
  // up tells whether y rises upwards, so the covering test holds for an inverted y range as well.
  const bool coversFull =
      next.xLo <= full.xLo && next.xHi >= full.xHi &&
      (up ? next.yBottom <= full.yBottom && next.yTop >= full.yTop
          : next.yBottom >= full.yBottom && next.yTop <= full.yTop);
  // Zooming out past the whole data returns to the full window rather than showing a larger one.
  if (factor > 1 && coversFull)
    resetZoom();
  else
    setWindow(next);
}

void PlotArea::panByPixels(const QPointF& delta) {
  PlotWindow v = visibleWindow();
  // Content follows the mouse: dragging right by 10 px of 101 over a span of 100 moves the window
  // 10 left. Pixel y runs down, so the y sign is opposite.
  const double dx = -delta.x() / std::max(width() - 1, 1) * (v.xHi - v.xLo);
  const double dy = delta.y() / std::max(height() - 1, 1) * (v.yTop - v.yBottom);
  v.xLo += dx;
  v.xHi += dx;
  v.yBottom += dy;
  v.yTop += dy;
  setWindow(v);
}

void PlotArea::clear() {
  // The runs and the floor_ points go, while the axes, scale and zoom stay.
  runs_.clear();
  floor_.clear();
  setReadoutIndex(-1);
  update();
}

void PlotArea::drawPolylines(const QList<QPolygonF>& runs) {
  // This appends, so a caller that wants to replace the trace calls clear first.
  runs_.append(runs);
  update();
}

QPointF PlotArea::toPixels(const QPointF& p) const { return toPixels(p, size()); }

QPointF PlotArea::toPixels(const QPointF& p, const QSizeF& size) const {
  const PlotWindow v = visibleWindow();
  const double w = std::max(size.width() - 1, 0.0);
  const double h = std::max(size.height() - 1, 0.0);
  // Pixel centres, so that a level line covers exactly one row.
  return {0.5 + (xOfIndex(p.x()) - v.xLo) / (v.xHi - v.xLo) * w,
          0.5 + (v.yTop - p.y()) / (v.yTop - v.yBottom) * h};
}

std::vector<AxisTick> PlotArea::xTicks(double width, int maxCount) const {
  std::vector<AxisTick> ticks;
  const PlotWindow v = visibleWindow();
  if (!hasAxes_ || !Usable(v)) return ticks;
  const double w = std::max(width - 1, 0.0);
  if (logFrequency()) {
    // In log mode each tick is its own step, so TickText shows each decade value at its own
    // precision.
    for (double a : LogTicks(std::pow(10.0, v.xLo), std::pow(10.0, v.xHi), maxCount))
      ticks.push_back({a, 0.5 + (std::log10(a) - v.xLo) / (v.xHi - v.xLo) * w, a, TickText(a, a)});
    return ticks;
  }
  const double span = axes_.xEnd - axes_.xStart;
  if (span == 0.0 || scale_.xRight == scale_.xLeft) return ticks;
  const double a1 = abscissaAt(v.xLo);
  const double a2 = abscissaAt(v.xHi);
  // Nice values are sought in the abscissa units visible; the step is the gap between the first
  // two, or 0 when there is one tick or none.
  const std::vector<double> values = NiceTicks(std::min(a1, a2), std::max(a1, a2), maxCount);
  const double step = values.size() > 1 ? values[1] - values[0] : 0.0;
  for (double a : values) {
    // Each tick value is turned back into an index, then into a pixel of the visible window.
    const double index = scale_.xLeft + (a - axes_.xStart) / span * (scale_.xRight - scale_.xLeft);
    ticks.push_back({a, 0.5 + (index - v.xLo) / (v.xHi - v.xLo) * w, step, TickText(a, step)});
  }
  return ticks;
}

std::vector<AxisTick> PlotArea::yTicks(double height, int maxCount) const {
  std::vector<AxisTick> ticks;
  const PlotWindow v = visibleWindow();
  if (!hasAxes_ || !Usable(v)) return ticks;
  const double h = std::max(height - 1, 0.0);
  const std::vector<double> values =
      NiceTicks(std::min(v.yBottom, v.yTop), std::max(v.yBottom, v.yTop), maxCount);
  const double step = values.size() > 1 ? values[1] - values[0] : 0.0;
  // TickText gets whether the y unit takes a prefix, and so does the readout, so the two agree.
  const bool prefixed = TakesPrefix(axes_.yUnit);
  for (double y : values)
    ticks.push_back({y, 0.5 + (v.yTop - y) / (v.yTop - v.yBottom) * h, step,
                     TickText(y, step, prefixed)});
  return ticks;
}

void PlotArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPlot(painter, rect(), xCount_, yCount_);
  QPointF point;
  // The readout circle is drawn only while its point is inside the widget.
  if (readoutIndex_ >= 0 && pointAt(readoutIndex_, point)) {
    const QPointF at = toPixels(point);
    if (rect().contains(at.toPoint())) {
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(Qt::black, 1.5));
      painter.setBrush(Qt::NoBrush);
      const double r = std::max(3.0, fontMetrics().height() / 4.0);
      painter.drawEllipse(at, r, r);
    }
  }
  // The zoom box appears only once the drag has passed kDragSlack, so a plain click draws none.
  if (drag_ == Drag::Zoom && dragMoved_) {
    painter.setPen(QPen(kAxisColour, 1, Qt::DashLine));
    painter.setBrush(QColor(0, 120, 215, 30));
    painter.drawRect(QRectF(dragStart_, dragNow_).normalized());
  }
}

void PlotArea::setTickCounts(int xCount, int yCount) {
  if (xCount == xCount_ && yCount == yCount_) return;
  xCount_ = xCount;
  yCount_ = yCount;
  update();
}

int PlotArea::yTickCount(double height, const QFontMetricsF& metrics) const {
  // This allows one tick per three text lines, clamped to 2..8. Example: 300 px at a 15 px line
  // gives 6.
  return std::clamp(static_cast<int>(height / (3 * metrics.height())), 2, 8);
}

int PlotArea::xTickCount(double width, const QFontMetricsF& metrics) const {
  const double gap = 2 * metrics.horizontalAdvance(QLatin1Char('0'));
  // It takes the largest count, from 10 down to 3, whose neighbouring texts clear each other by
  // two digit widths; otherwise it returns 2.
  for (int count = 10; count > 2; --count) {
    const std::vector<AxisTick> ticks = xTicks(width, count);
    bool fits = true;
    for (std::size_t i = 1; i < ticks.size() && fits; ++i) {
      const double a = metrics.horizontalAdvance(ticks[i - 1].text);
      const double b = metrics.horizontalAdvance(ticks[i].text);
      fits = ticks[i].pixel - ticks[i - 1].pixel >= (a + b) / 2 + gap;
    }
    if (fits) return count;
  }
  return 2;
}

// taken is a copy, so the caller's list is left unchanged. The plot rectangle is added to it so no
// text covers the plot.
std::vector<AxisLabel> PlotArea::tickLabels(const QRectF& plotRect, const QFontMetricsF& metrics,
                                            int xCount, int yCount, double gap,
                                            std::vector<QRectF> taken,
                                            const QRectF& bounds) const {
  std::vector<AxisLabel> labels;
  taken.push_back(plotRect);
  const double lineHeight = metrics.height();
  for (const AxisTick& t : yTicks(plotRect.height(), yCount)) {
    const QString& text = t.text;
    const double w = metrics.horizontalAdvance(text);
    // y texts end gap pixels left of the plot and are centred on their tick; x texts are centred
    // under their tick, gap pixels below. A text only appears where TakeIfFree accepts it.
    const QRectF r(plotRect.left() - gap - w, plotRect.top() + t.pixel - lineHeight / 2, w,
                   lineHeight);
    if (TakeIfFree(taken, r, bounds)) labels.push_back({r, text});
  }
  for (const AxisTick& t : xTicks(plotRect.width(), xCount)) {
    const QString& text = t.text;
    const double w = metrics.horizontalAdvance(text);
    const QRectF r(plotRect.left() + t.pixel - w / 2, plotRect.bottom() + gap, w, lineHeight);
    if (TakeIfFree(taken, r, bounds)) labels.push_back({r, text});
  }
  return labels;
}

void PlotArea::paintPlot(QPainter& painter, const QRectF& target, int xCount, int yCount) const {
  painter.save();
  // Painting in the target's own coordinates lets the screen and a saved figure share this one
  // path.
  painter.translate(target.topLeft());
  const QSizeF size = target.size();
  painter.setClipRect(QRectF(QPointF(0, 0), size));
  const PlotWindow v = visibleWindow();
  const bool usable = Usable(v);
  // Scaled with the device, so a saved plot's lines are as heavy as on screen.
  const double line = std::max(1.0, painter.device()->logicalDpiY() / 96.0);

  if (hasAxes_ && usable) {
    QPen grid(kGridColour, line);
    grid.setCapStyle(Qt::FlatCap);
    painter.setPen(grid);
    for (const AxisTick& t : xTicks(size.width(), xCount))
      painter.drawLine(QPointF(t.pixel, 0), QPointF(t.pixel, size.height()));
    for (const AxisTick& t : yTicks(size.height(), yCount))
      painter.drawLine(QPointF(0, t.pixel), QPointF(size.width(), t.pixel));
  }

  // The frame under the trace, so a line along an edge shows.
  if (hasAxes_) {
    painter.setPen(QPen(kAxisColour, line));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by half a line, so its whole stroke stays inside the clip.
    painter.drawRect(QRectF(line / 2, line / 2, size.width() - line, size.height() - line));
  }

  if (!runs_.isEmpty() && usable) {
    // One pixel of slack, so a level line lying on an edge, or a hair beyond it by rounding,
    // is still drawn there.
    const double slackY = std::fabs(v.yTop - v.yBottom) / std::max(size.height() - 1, 1.0);
    const double slackX = (v.xHi - v.xLo) / std::max(size.width() - 1, 1.0);
    const double yLo = std::min(v.yBottom, v.yTop) - slackY;
    const double yHi = std::max(v.yBottom, v.yTop) + slackY;
    std::vector<QLineF> lines;
    for (const QPolygonF& run : runs_) {
      for (qsizetype i = 1; i < run.size(); ++i) {
        QPointF a(xOfIndex(run[i - 1].x()), run[i - 1].y());
        QPointF b(xOfIndex(run[i].x()), run[i].y());
        if (std::isnan(a.x()) || std::isnan(b.x())) continue;
        if (!ClipToBox(a, b, v.xLo - slackX, v.xHi + slackX, yLo, yHi)) continue;
        // Here a and b are already in window x (log applied), so xOfIndex is not applied again.
        auto px = [&](const QPointF& p) {
          return QPointF(0.5 + (p.x() - v.xLo) / (v.xHi - v.xLo) * (size.width() - 1),
                         0.5 + (v.yTop - p.y()) / (v.yTop - v.yBottom) * (size.height() - 1));
        };
        lines.emplace_back(px(a), px(b));
      }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(drawingColor_, line);
    painter.setPen(pen);
    // All the segments go to one drawLines call.
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.setRenderHint(QPainter::Antialiasing, false);
  }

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
  // binary_search needs floor_ in ascending order. Indices listed there read "-Inf" rather than
  // their stored y.
  const bool floor = std::binary_search(floor_.begin(), floor_.end(), readoutIndex_);
  QString y = floor ? QStringLiteral("-Inf") : ReadoutText(point.y(), TakesPrefix(axes_.yUnit));
  if (!axes_.yUnit.isEmpty()) y += QLatin1Char(' ') + axes_.yUnit;
  // Example shape: "120 Hz   Mag 3.5 V".
  return x + QStringLiteral("   ") + axes_.yName + QStringLiteral(" ") + y;
}

void PlotArea::setReadoutIndex(int index) {
  // Only a change repaints and emits, so repeated mouse moves over one point cost no signal.
  if (index == readoutIndex_) return;
  readoutIndex_ = index;
  update();
  emit readoutChanged(readoutText());
}

void PlotArea::followMouse(const QPointF& pixel) {
  int best = -1;
  double bestDistance = std::numeric_limits<double>::infinity();
  // The widget rectangle is grown by a pixel so points drawn on the edge can still be picked.
  const QRectF inside = QRectF(rect()).adjusted(-1, -1, 1, 1);
  if (Usable(visibleWindow())) {
    for (const QPolygonF& run : runs_) {
      for (const QPointF& p : run) {
        const QPointF at = toPixels(p);
        if (!inside.contains(at)) continue;
        const QPointF d = at - pixel;
        // Squared pixel distance is enough to compare; the nearest point across all runs wins, and
        // -1 means none is in sight.
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (distance < bestDistance) {
          bestDistance = distance;
          best = static_cast<int>(p.x());
        }
      }
    }
  }
  setReadoutIndex(best);
}

void PlotArea::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  dragStart_ = dragNow_ = event->position();
  dragMoved_ = false;
  if (event->button() == Qt::LeftButton)
    drag_ = Drag::Zoom;
  else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton)
    drag_ = Drag::Pan;
  event->accept();
}

void PlotArea::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (drag_ != Drag::None) {
    const QPointF moved = at - dragStart_;
    // Manhattan distance: a motion of 4 px in total turns the click into a drag.
    if (std::fabs(moved.x()) + std::fabs(moved.y()) >= kDragSlack) dragMoved_ = true;
    // The pan uses the step since the last move, because the window has already followed the
    // earlier steps.
    if (drag_ == Drag::Pan && dragMoved_) panByPixels(at - dragNow_);
    dragNow_ = at;
    update();
  }
  followMouse(at);
  event->accept();
}

void PlotArea::mouseReleaseEvent(QMouseEvent* event) {
  // The drag ends before any zoom, so follow-up events see no drag in progress.
  const Drag drag = std::exchange(drag_, Drag::None);
  const QRectF box = QRectF(dragStart_, event->position()).normalized();
  if (drag == Drag::Zoom && dragMoved_ && box.width() >= kDragSlack && box.height() >= kDragSlack)
    zoomToPixels(box);
  else if (drag == Drag::Pan && !dragMoved_ && event->button() == Qt::RightButton)
    showContextMenu(event->globalPosition().toPoint());
  followMouse(event->position());
  update();
  event->accept();
}

void PlotArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) resetZoom();
  event->accept();
}

void PlotArea::wheelEvent(QWheelEvent* event) {
  // A standard notch is 120. One notch forward gives 0.8 (zoom in) and one back gives 1.25.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0) zoomBy(std::pow(kZoomStep, notches), event->position());
  followMouse(event->position());
  event->accept();
}

void PlotArea::keyPressEvent(QKeyEvent* event) {
  // A key pans a tenth of the widget; Left brings earlier x into view, like dragging right.
  const double dx = width() / 10.0;
  const double dy = height() / 10.0;
  const QPointF centre(width() / 2.0, height() / 2.0);
  switch (event->key()) {
    case Qt::Key_Home: resetZoom(); break;
    case Qt::Key_Left: panByPixels({dx, 0}); break;
    case Qt::Key_Right: panByPixels({-dx, 0}); break;
    case Qt::Key_Up: panByPixels({0, dy}); break;
    case Qt::Key_Down: panByPixels({0, -dy}); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomBy(kZoomStep, centre); break;
    case Qt::Key_Minus: zoomBy(1 / kZoomStep, centre); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void PlotArea::leaveEvent(QEvent* event) {
  setReadoutIndex(-1);
  QWidget::leaveEvent(event);
}

void PlotArea::contextMenuEvent(QContextMenuEvent* event) {
  // A right button press may start a pan: its menu opens at the release, if it was a click.
  if (event->reason() != QContextMenuEvent::Mouse) showContextMenu(event->globalPos());
  event->accept();
}

void PlotArea::showContextMenu(const QPoint& globalPos) {
  // The menu lists the widget's own actions; with none set there is no menu. It deletes itself
  // when closed.
  if (actions().isEmpty()) return;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addActions(actions());
  menu->popup(globalPos);
}

QByteArray PlotArea::csvBytes() const {
  if (runs_.isEmpty()) return {};
  // The header defaults to "x,y", and each name with a unit reads "name [unit]".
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
