#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QString>
#include <QWidget>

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
  QString yUnit;  // "dB", "deg" or empty
};

// A picture area that keeps its drawing: the trace is held in plot coordinates and painted
// again whenever the area is exposed, so nothing is recomputed from the data. Axes with ticks
// and a light grid are drawn under the trace once setAxes has named them, and the point under
// the mouse is read out.
class PlotArea : public QWidget {
 public:
  explicit PlotArea(QWidget* parent = nullptr);

  void SetPlotScale(double xLeft, double yBottom, double xRight, double yTop);
  const PlotScale& plotScale() const { return scale_; }

  void setDrawingColor(const QColor& color) { drawingColor_ = color; }

  // Removes the drawing (the axes stay until they are named again).
  void clear();
  // Adds connected polylines to the drawing, in plot coordinates, in the drawing colour.
  void drawPolylines(const QList<QPolygonF>& runs);
  const QList<QPolygonF>& polylines() const { return runs_; }

  void setAxes(const PlotAxes& axes);
  void clearAxes();
  bool hasAxes() const { return hasAxes_; }
  // The abscissa of a point index.
  double abscissaAt(double x) const;

  // Where a point in plot coordinates lands, in pixels of this area (the edges of the scale
  // fall on the centres of the outermost pixels).
  QPointF toPixels(const QPointF& p) const;

  // The point of the trace nearest the mouse, as the readout shows it; empty when none.
  QString readoutText() const;

  // The plot as it stands, without the readout, at the screen's pixel density.
  QImage renderImage() const;
  // The plotted points as text: a header line, then abscissa and value per point. Empty when
  // nothing is plotted.
  QByteArray csvBytes() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void paint(QPainter& painter, bool withReadout) const;
  void paintAxes(QPainter& painter) const;
  void paintTrace(QPainter& painter) const;
  void paintReadout(QPainter& painter) const;
  bool pointAt(int index, QPointF& point) const;
  void followMouse(const QPointF& pixel);

  PlotScale scale_;
  QColor drawingColor_ = Qt::black;
  QList<QPolygonF> runs_;
  PlotAxes axes_;
  bool hasAxes_ = false;
  int readoutIndex_ = -1;  // the point under the mouse, -1 for none
};

}  // namespace kt
