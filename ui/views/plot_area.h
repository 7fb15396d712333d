#pragma once

#include <QColor>
#include <QList>
#include <QPolygonF>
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

// A picture area that keeps its drawing: the trace is held in plot coordinates and painted
// again whenever the area is exposed, so nothing is recomputed from the data.
class PlotArea : public QWidget {
 public:
  explicit PlotArea(QWidget* parent = nullptr);

  void SetPlotScale(double xLeft, double yBottom, double xRight, double yTop);
  const PlotScale& plotScale() const { return scale_; }

  void setPenColor(const QColor& color) { penColor_ = color; }

  // Removes the drawing.
  void Clear();
  // Adds connected polylines to the drawing, in plot coordinates, in the pen colour.
  void DrawPolylines(const QList<QPolygonF>& runs);
  const QList<QPolygonF>& polylines() const { return runs_; }

  // Where a point in plot coordinates lands, in pixels of this area (the edges of the scale
  // fall on the centres of the outermost pixels).
  QPointF toPixels(const QPointF& p) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlotScale scale_;
  QColor penColor_ = Qt::black;
  QList<QPolygonF> runs_;
};

}  // namespace kt
