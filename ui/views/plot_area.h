#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QString>
#include <QWidget>

#include <vector>

#include "ui/views/plot_axes.h"

class QFontMetricsF;

namespace kt {

// The user coordinate system of a plot area: x runs from xLeft at the left edge to xRight at
// the right edge, y from yBottom at the bottom edge to yTop at the top edge.
struct PlotScale {
  double xLeft = 0;
  double yBottom = 0;
  double xRight = 1;
  double yTop = 1;
  friend bool operator==(const PlotScale&, const PlotScale&) = default;
};

// What the axes say: the abscissa of the first and the last point (x = 0 and x = xRight of the
// scale), the names and units of both axes.
struct PlotAxes {
  double xStart = 0;
  double xEnd = 0;
  QString xName;  // "Frequency", "Time"
  QString xUnit;  // "Hz", "Sec"
  QString yName;  // the view: "Mag", "Phase", ...
  QString yUnit;  // "dB", "deg", a channel unit or empty
  friend bool operator==(const PlotAxes&, const PlotAxes&) = default;
};

// The part of the plot in sight: x in the axis' own coordinate (the point index, or the
// log10 of the abscissa on a logarithmic axis), y in the view's values, yTop at the top edge.
struct PlotWindow {
  double xLo = 0;
  double xHi = 1;
  double yBottom = 0;
  double yTop = 1;
  friend bool operator==(const PlotWindow&, const PlotWindow&) = default;
};

// A tick of an axis: its value (abscissa or view value) and where it lies, in pixels from the
// plot's left or top edge.
struct AxisTick {
  double value = 0;
  double pixel = 0;
  double step = 0;  // the spacing its text must tell apart
  QString text;     // as the axis shows it
};

// A picture area that keeps its drawing: the trace is held in plot coordinates and painted
// again whenever the area is exposed, so nothing is recomputed from the data. A light grid
// lies under the trace once setAxes has named the axes; the tick texts are drawn outside, by
// the owner, from xTicks and yTicks.
//
// Zoom and pan: drag a rectangle with the left button or turn the wheel to zoom, drag with the
// right or middle button (or press the arrow keys) to pan, double-click or press Home to see
// the whole measurement again. A right click without a drag opens the context menu.
// The data point nearest the mouse is marked and read out (readoutChanged).
class PlotArea : public QWidget {
  Q_OBJECT

 public:
  explicit PlotArea(QWidget* parent = nullptr);

  // A scale other than the one in use also shows the whole measurement again.
  void SetPlotScale(double xLeft, double yBottom, double xRight, double yTop);
  const PlotScale& plotScale() const { return scale_; }

  void setDrawingColor(const QColor& color) { drawingColor_ = color; }

  // Removes the drawing (the axes stay until they are named again).
  void clear();
  // Adds connected polylines to the drawing, in plot coordinates, in the drawing colour.
  void drawPolylines(const QList<QPolygonF>& runs);
  const QList<QPolygonF>& polylines() const { return runs_; }
  // Points (indices, ascending) drawn at the bottom edge although their value lies below
  // any scale: zero magnitudes in decibels. The readout says so.
  void setFloorPoints(std::vector<int> indices) { floor_ = std::move(indices); }

  void setAxes(const PlotAxes& axes);
  void clearAxes();
  bool hasAxes() const { return hasAxes_; }
  const PlotAxes& axes() const { return axes_; }
  // The abscissa of a point index.
  double abscissaAt(double x) const;
  // The abscissa at an x of the window (PlotWindow::xLo, xHi).
  double abscissaOfWindowX(double x) const;

  // A logarithmic abscissa, where the abscissa reaches above 0; points at or below 0 are then
  // left out. Off by default.
  void setLogFrequency(bool on);
  bool logFrequency() const { return logX_ && canUseLogFrequency(); }
  bool canUseLogFrequency() const;

  // The part in sight, and the whole measurement.
  PlotWindow visibleWindow() const;
  PlotWindow fullWindow() const;
  bool isZoomed() const { return zoomed_; }
  // Shows the part of the plot under a rectangle of this area's pixels.
  void zoomToPixels(const QRectF& rect);
  // Zooms in (factor below 1) or out about a pixel of this area.
  void zoomBy(double factor, const QPointF& about);
  // Moves the part in sight as if the drawing were dragged by delta pixels.
  void panByPixels(const QPointF& delta);
  void resetZoom();

  // Where a point in plot coordinates lands, in pixels of this area (the edges of the window
  // fall on the centres of the outermost pixels), or of an area of the given size.
  QPointF toPixels(const QPointF& p) const;
  QPointF toPixels(const QPointF& p, const QSizeF& size) const;

  // The ticks of both axes for an area of the given size, at most maxCount each.
  std::vector<AxisTick> xTicks(double width, int maxCount) const;
  std::vector<AxisTick> yTicks(double height, int maxCount) const;

  // Marks the data point nearest a pixel of this area (none when nothing is plotted).
  void followMouse(const QPointF& pixel);
  // The point marked, as the readout shows it: abscissa and value with their units; empty
  // when none.
  QString readoutText() const;
  int readoutIndex() const { return readoutIndex_; }

  // How many ticks an axis of this length takes: y one per three text lines, x as many as
  // leave a gap of two digits between their texts.
  int yTickCount(double height, const QFontMetricsF& metrics) const;
  int xTickCount(double width, const QFontMetricsF& metrics) const;
  // The grid of the area on screen follows the tick texts its owner shows.
  void setTickCounts(int xCount, int yCount);
  // Tick texts for a plot drawn at plotRect: y texts right-aligned left of it, x texts centred
  // under it, a gap away from its edges. A text that would meet the plot, a rectangle of taken
  // or another text, or leave bounds, is left out.
  std::vector<AxisLabel> tickLabels(const QRectF& plotRect, const QFontMetricsF& metrics,
                                    int xCount, int yCount, double gap,
                                    std::vector<QRectF> taken, const QRectF& bounds) const;

  // Grid, trace and frame into a rectangle of any paint device, without the readout marker.
  void paintPlot(QPainter& painter, const QRectF& target, int xCount, int yCount) const;
  // The plotted points as text: a header line, then abscissa and value per point. Empty when
  // nothing is plotted.
  QByteArray csvBytes() const;

 signals:
  // The part in sight changed: the ticks outside must follow.
  void windowChanged();
  void readoutChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  double xOfIndex(double index) const;
  double indexOfX(double x) const;
  bool pointAt(int index, QPointF& point) const;
  void setWindow(const PlotWindow& window);
  void setReadoutIndex(int index);
  void showContextMenu(const QPoint& globalPos);

  PlotScale scale_;
  QColor drawingColor_ = Qt::black;
  QList<QPolygonF> runs_;
  std::vector<int> floor_;
  PlotAxes axes_;
  bool hasAxes_ = false;
  bool logX_ = false;
  bool zoomed_ = false;
  PlotWindow window_;     // in use while zoomed_
  int readoutIndex_ = -1; // the point marked, -1 for none
  int xCount_ = 6;
  int yCount_ = 5;

  enum class Drag { None, Zoom, Pan };
  Drag drag_ = Drag::None;
  QPointF dragStart_;
  QPointF dragNow_;
  bool dragMoved_ = false;
};

}  // namespace kt
