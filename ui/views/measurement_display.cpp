/*
 * Shows the program state's current measurement as a plot window and saves it as a figure or as
 * data. RedrawMeasurement has ComputeViewTrace work out the chosen view's trace and scale and
 * hands them to the PlotArea. It then fills the edge values and places every label around the plot
 * through placeLabels. The context menu and the view combo change the view, the zoom and the
 * frequency axis, and each change runs back through showEdgeValues, updateActions and placeLabels.
 * The combo stays hidden behind the view name label until that label is clicked. Saving asks for a
 * file and writes figureBytes or the plot's CSV through writeWhole.
 */
#include "ui/views/measurement_display.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QtMath>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#if KT_HAVE_SVG
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/format_prefix.h"
#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/tables.h"
#include "core/texts.h"
#include "ui/controls/control_font.h"
#include "ui/controls/display_text.h"
#include "ui/controls/message_box_sink.h"
#include "ui/controls/screen_place.h"
#include "ui/controls/twips.h"

namespace kt {
namespace {

// The plot formats offered: SVG only where Qt SVG is built in (not in the Windows build).
#if KT_HAVE_SVG
constexpr char kPlotFilter[] = "PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf)";
// Kept in step with the filter above: the message lists the same suffixes the filter offers.
constexpr char kNotAPlotFile[] = "not a kind of plot file this program writes (use .png, .svg or .pdf)";
#else
constexpr char kPlotFilter[] = "PNG image (*.png);;PDF document (*.pdf)";
constexpr char kNotAPlotFile[] = "not a kind of plot file this program writes (use .png or .pdf)";
#endif

// The phase rule works with this value of pi throughout.
constexpr double kPi = 3.14159265358979;
// Vertical range used when the view's top and bottom values coincide.
constexpr double kFlatRange = 50;
// The views, in the order of Combo1's entries.
constexpr const char* kViewNames[] = {"Real", "Imag", "Mag", "LogMag", "Phase"};

// The action belongs to parent, which deletes it.
QAction* Separator(QObject* parent) {
  auto* separator = new QAction(parent);
  separator->setSeparator(true);
  return separator;
}

// top and bottom are the view's own extremes, which the value labels show. scale is what the plot
// actually uses. runs are the polylines, split wherever a value is not finite. floor is filled in
// ascending index order, which the binary search below relies on.
struct ViewTrace {
  double top = 0;
  double bottom = 0;
  PlotScale scale;
  QList<QPolygonF> runs;
  std::vector<int> floor;  // zero magnitudes drawn at the bottom edge of the decibel view
};

// The face asked for where it exists, else a sans-serif face of similar width.
// The squared sum is formed in single precision, as the extremes were.
float SquaredSum(const DataPoint& p) {
  // Squares beyond float range become infinity. That gives a magnitude that is not finite, and
  // such a point breaks the line.
  const float re2 = p.Re * p.Re;
  const float im2 = p.Im * p.Im;
  return re2 + im2;
}

double Magnitude(const DataPoint& p) {
  const float sum = SquaredSum(p);
  // The zero case skips the square root and always gives exactly 0.
  return sum != 0 ? std::sqrt(static_cast<double>(sum)) : 0.0;
}

// Zero gives 0, so a point on an axis gets no half-turn added.
double Sign(float x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// The phase comes out in degrees. For Re > 0 it lies within (-90, 90). For Re < 0 a half turn
// toward Im's sign is added, so Re = -1, Im = 1 gives -45 + 180 = 135. With Re = 0 the result is
// ±90 by the sign of Im, so Re = 0, Im = -2 gives -90.
double PhaseDegrees(const DataPoint& p) {
  if (std::isnan(p.Re) || std::isnan(p.Im)) return std::numeric_limits<double>::quiet_NaN();
  double phi = 0;
  if (p.Re > 0) {
    phi = std::atan(static_cast<double>(p.Im / p.Re));
  } else if (p.Re < 0) {
    phi = std::atan(static_cast<double>(p.Im / p.Re)) + kPi * Sign(p.Im);
  } else {
    phi = kPi / 2 * Sign(p.Im);
  }
  return phi * 180 / kPi;
}

// view follows the order of kViewNames; every index past LogMag is taken as Phase. The first
// point's phase is always drawn as 0.
double ViewValue(int view, const DataPoint& p, std::size_t i, double decibelFactor) {
  switch (view) {
    case MeasurementDisplay::Real: return static_cast<double>(p.Re);
    case MeasurementDisplay::Imag: return static_cast<double>(p.Im);
    case MeasurementDisplay::Mag: return Magnitude(p);
    case MeasurementDisplay::LogMag: {
      const float sum = SquaredSum(p);
      return sum != 0 ? decibelFactor * std::log(std::sqrt(static_cast<double>(sum))) : 0.0;
    }
    default: return i == 0 ? 0.0 : PhaseDegrees(p);
  }
}

// A zero magnitude gives 0 instead of the logarithm's minus infinity.
double Decibels(float magnitude, double decibelFactor) {
  return magnitude != 0 ? decibelFactor * std::log(static_cast<double>(magnitude)) : 0.0;
}

// The trace of one view of points 0 to n, drawn as far as the data reach; a value that is
// not finite breaks the line.
ViewTrace ComputeViewTrace(const Measurement& m, int view, int n, double decibelFactor) {
  // Up to n + 1 points, fewer if the data run short. For example, n = 1024 with 1025 points draws
  // every point.
  ViewTrace v;
  const std::size_t last =
      std::min(static_cast<std::size_t>(n) + 1, m.MeasurementData.size());
  // Decibels of a zero magnitude lie below any scale: such points go to the bottom edge once
  // the scale is known, unless every point is zero.
  const bool decibels = view == MeasurementDisplay::LogMag;
  double smallestMagnitude = std::numeric_limits<double>::infinity();
  QPolygonF run;
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  for (std::size_t i = 0; i < last; ++i) {
    const DataPoint& p = m.MeasurementData[i];
    const double y = ViewValue(view, p, i, decibelFactor);
    // A value that is not finite ends the current run and is left out of lowest and highest.
    if (!std::isfinite(y)) {
      if (!run.isEmpty()) v.runs.append(std::exchange(run, {}));
      continue;
    }
    // A zero magnitude still joins its run so the line reaches it. Its height is set later, once
    // the scale is known.
    run.append(QPointF(static_cast<double>(i), y));
    if (decibels && SquaredSum(p) == 0) {
      v.floor.push_back(static_cast<int>(i));
      // Zeros stay out of lowest, highest and smallestMagnitude, so they cannot pull the range
      // down to 0 dB.
      continue;
    }
    if (decibels) {
      // Rounded to single precision as the extremes are, so one magnitude gives one value.
      const double re = static_cast<double>(p.Re);
      const double im = static_cast<double>(p.Im);
      smallestMagnitude = std::min(
          smallestMagnitude, static_cast<double>(static_cast<float>(std::sqrt(re * re + im * im))));
    }
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
  }
  if (!run.isEmpty()) v.runs.append(run);
  // True when no point with a nonzero, finite magnitude was seen. Then 0 joins the range, and the
  // zeros stay at their own value of 0 rather than being moved to the edge.
  const bool allZero = decibels && !std::isfinite(smallestMagnitude);
  if (allZero) {
    lowest = std::min(lowest, 0.0);
    highest = std::max(highest, 0.0);
    v.floor.clear();
  }

  bool flat = false;
  switch (view) {
    case MeasurementDisplay::Real:
    case MeasurementDisplay::Imag:
    case MeasurementDisplay::Mag: {
      const auto [top, bottom] =
          view == MeasurementDisplay::Real   ? std::pair{m.MaxReal, m.MinReal}
          : view == MeasurementDisplay::Imag ? std::pair{m.MaxImag, m.MinImag}
                                             : std::pair{m.MaxMagnitude, m.MinMagnitude};
      // The span is taken in single precision, like the stored extremes, so flat means the stored
      // top and bottom are equal.
      const float span = top - bottom;
      flat = span == 0;
      v.top = static_cast<double>(top);
      v.bottom = static_cast<double>(bottom);
      break;
    }
    case MeasurementDisplay::LogMag:
      v.top = Decibels(m.MaxMagnitude, decibelFactor);
      // The bottom from the smallest magnitude that is not zero: a zero (the DC line of many
      // spectra) would put it at 0 dB and cut off everything below.
      v.bottom = m.MinMagnitude == 0 && !allZero
                     ? decibelFactor * std::log(smallestMagnitude)
                     : Decibels(m.MinMagnitude, decibelFactor);
      flat = v.top - v.bottom == 0;
      break;
    default:
      v.top = 180;
      v.bottom = -180;
      break;
  }
  // The abscissa is the point index, running from 0 to n.
  const double xRight = n;
  // When the extremes are not finite, the range of the finite values drawn is used. If that range
  // is empty or not finite, the ±kFlatRange band is used.
  if (!std::isfinite(v.top) || !std::isfinite(v.bottom)) {
    // Extremes taken over values that are not finite give no usable range: span the
    // finite values drawn instead.
    if (highest - lowest > 0 && std::isfinite(highest - lowest))
      v.scale = {0, lowest, xRight, highest};
    else
      v.scale = {0, -kFlatRange, xRight, kFlatRange};
  } else if (flat) {
    v.scale = {0, -kFlatRange, xRight, kFlatRange};
  } else {
    v.scale = {0, v.bottom, xRight, v.top};
  }
  // Using the lower of the two ends also handles a scale whose top lies below its bottom.
  if (!v.floor.empty()) {
    const double edge = std::min(v.scale.yBottom, v.scale.yTop);
    for (QPolygonF& r : v.runs)
      for (QPointF& point : r)
        if (std::binary_search(v.floor.begin(), v.floor.end(), static_cast<int>(point.x())))
          point.setY(edge);
  }
  return v;
}

}  // namespace

MeasurementDisplay::MeasurementDisplay(const ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
  setObjectName("MEAS");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Measurement Display");
  // Label widths and the line height of the layout are measured in this font.
  setFont(ControlFont(true, 13.5, "System"));

  // The window background takes the base colour, and text takes the text colour, as a plotting
  // surface does.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Base));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::Text));
  setPalette(pal);
  setAutoFillBackground(true);

  plot_ = new PlotArea(this);
  plot_->setObjectName("Picture1");
  // The context menu: the views, the zoom, the axis, then saving.
  auto* views = new QActionGroup(plot_);
  views->setExclusive(true);
  for (const char* name : kViewNames) {
    QAction* view = views->addAction(QString::fromLatin1(name));
    view->setObjectName(QStringLiteral("View") + QString::fromLatin1(name));
    view->setCheckable(true);
    viewActions_.push_back(view);
  }
  plot_->addActions(views->actions());
  plot_->addAction(Separator(plot_));
  resetZoom_ = new QAction(tr("Reset zoom"), plot_);
  resetZoom_->setObjectName("ResetZoom");
  plot_->addAction(resetZoom_);
  logFrequency_ = new QAction(tr("Logarithmic frequency axis"), plot_);
  logFrequency_->setObjectName("LogFrequency");
  logFrequency_->setCheckable(true);
  plot_->addAction(logFrequency_);
  plot_->addAction(Separator(plot_));
  savePlot_ = new QAction(tr("Save plot..."), plot_);
  savePlot_->setObjectName("SavePlot");
  saveData_ = new QAction(tr("Save data..."), plot_);
  saveData_->setObjectName("SaveData");
  plot_->addAction(savePlot_);
  plot_->addAction(saveData_);
  plot_->setContextMenuPolicy(Qt::DefaultContextMenu);
  // The action only sets the combo. If that changes the text, currentTextChanged runs
  // takeViewChoice and the view is redrawn; choosing the view already shown changes nothing.
  connect(views, &QActionGroup::triggered, this, [this](QAction* view) {
    combo_->setCurrentIndex(static_cast<int>(viewActions_.indexOf(view)));
  });
  connect(resetZoom_, &QAction::triggered, plot_, &PlotArea::resetZoom);
  connect(savePlot_, &QAction::triggered, this, [this] {
    askFileThen(tr("Save plot"),
                tr(kPlotFilter), "png",
                &MeasurementDisplay::savePlot);
  });
  connect(logFrequency_, &QAction::toggled, this, [this](bool on) {
    plot_->setLogFrequency(on);
    showEdgeValues();
    placeLabels();
  });
  // windowChanged comes from zooming and panning; the edge values and the Reset zoom state follow
  // it.
  connect(plot_, &PlotArea::windowChanged, this, [this] {
    showEdgeValues();
    updateActions();
    // The plot stays put under the mouse while it zooms and pans; texts make room next time.
    placeLabels(true);
  });
  connect(saveData_, &QAction::triggered, this, [this] {
    askFileThen(tr("Save data"), tr("CSV files (*.csv)"), "csv", &MeasurementDisplay::saveData);
  });

  static constexpr const char* kInitialTexts[6] = {"1.0", "0.0", "0.0", "5.0k", "Mag", "Hz"};
  static constexpr Qt::Alignment kAlignments[6] = {Qt::AlignRight, Qt::AlignRight,
                                                   Qt::AlignLeft,  Qt::AlignRight,
                                                   Qt::AlignRight, Qt::AlignHCenter};
  const QFont labelFont = ControlFont(false, 9, "MS PGothic");
  // The labels are, by index: 0 top value, 1 bottom value, 2 abscissa start, 3 abscissa end, 4
  // view name, 5 abscissa unit.
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(kInitialTexts[i], this);
    label->setObjectName(QString("Label1(%1)").arg(i));
    label->setFont(labelFont);
    label->setAlignment(kAlignments[i] | Qt::AlignTop);
    labels_[static_cast<std::size_t>(i)] = label;
  }
  // The filter lets the view name label act as a button that opens the combo.
  labels_[4]->installEventFilter(this);
  yUnit_ = new QLabel(this);
  yUnit_->setObjectName("YUnit");
  yUnit_->setFont(labelFont);
  yUnit_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  readout_ = new QLabel(this);
  readout_->setObjectName("Readout");
  readout_->setFont(labelFont);
  readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  connect(plot_, &PlotArea::readoutChanged, readout_, &QLabel::setText);

  combo_ = new QComboBox(this);
  combo_->setObjectName("Combo1");
  combo_->setFont(ControlFont(false));
  // The combo shows only while a view is being chosen, in the place of label 4.
  combo_->hide();

  resize(twipsX(6450), twipsY(2955));
  MoveFromScreenCentre(*this, QPoint(-(width() / 2), -(height() / 3)));

  // The entries are added before the connections, so adding the first entry does not run
  // takeViewChoice. setCurrentIndex(Mag) after the connections gives the first redraw.
  for (const char* name : kViewNames) combo_->addItem(QString::fromLatin1(name));
  // activated also covers picking the entry already shown, which hides the combo again without
  // changing the text.
  connect(combo_, &QComboBox::activated, this, &MeasurementDisplay::takeViewChoice);
  connect(combo_, &QComboBox::currentTextChanged, this, &MeasurementDisplay::takeViewChoice);
  combo_->setCurrentIndex(Mag);
}

int MeasurementDisplay::twipsX(int twips) const { return TwipsToPixels(twips, logicalDpiX()); }

int MeasurementDisplay::twipsY(int twips) const { return TwipsToPixels(twips, logicalDpiY()); }

int MeasurementDisplay::viewIndex() const { return combo_->currentIndex(); }

const QList<QPolygonF>& MeasurementDisplay::trace() const { return plot_->polylines(); }

const PlotScale& MeasurementDisplay::plotScale() const { return plot_->plotScale(); }

void MeasurementDisplay::RedrawMeasurement() {
  const Measurement& m = state_.measurement;
  if (!state_.measurementTranslated) {
    showNotTranslated();
    return;
  }
  // With fewer than one point the previous drawing and labels stay as they were.
  const int n = m.header.DataLength();
  if (n < 1) return;

  plot_->clear();
  setWindowTitle(" " + DisplayText(m.SourceFileName) + " : " + DisplayText(state_.CurrentFileName));
  plot_->setDrawingColor(QColor(255, 0, 0));
  labels_[5]->setText(m.KindName == "TIME" ? "Sec" : "Hz");
  // Any kind other than "TIME" counts as spectral, and only a spectral record may use the
  // logarithmic frequency axis.
  const bool spectral = m.KindName != "TIME";
  plot_->setLogFrequency(spectral && logFrequency_->isChecked());

  double top = 0;
  double bottom = 0;
  const int view = viewIndex();
  if (view >= Real && view <= Phase) {
    const ViewTrace v = ComputeViewTrace(m, view, n, DecibelFactor);
    plot_->SetPlotScale(v.scale.xLeft, v.scale.yBottom, v.scale.xRight, v.scale.yTop);
    plot_->drawPolylines(v.runs);
    plot_->setFloorPoints(v.floor);
    top = v.top;
    bottom = v.bottom;
  }
  showAxes();
  // Stored before showEdgeValues, which reads them when the plot is not zoomed.
  top_ = top;
  bottom_ = bottom;
  showEdgeValues();
  updateActions();
  // Placed again with their new texts, so a longer number never runs into the plot.
  placeLabels();
  plot_->update();
}

void MeasurementDisplay::showNotTranslated() {
  // What the state holds may be partly an earlier file's: nothing of it is drawn or labelled.
  plot_->clear();
  plot_->clearAxes();
  yUnit_->clear();
  setWindowTitle(" " + DisplayText(state_.measurement.SourceFileName) + " : " +
                 QString::fromLatin1(texts::kNotTranslated));
  // The view name and the abscissa unit keep their texts.
  for (int i : {0, 1, 2, 3}) labels_[static_cast<std::size_t>(i)]->clear();
  placeLabels();
  plot_->update();
}

void MeasurementDisplay::LayoutDisplay() {
  // Placing first gives the plot a geometry to draw into; RedrawMeasurement places the labels
  // again with the new texts.
  placeLabels();
  update();
  RedrawMeasurement();
}

// The plot keeps clear of everything around it: a column of the value labels and the view
// name, a column of y tick texts, a row of x tick texts, the row of the abscissa labels and
// the readout strip, each measured in the labels' font.
void MeasurementDisplay::placeLabels(bool keepPlot) {
  const QFontMetricsF metrics(labels_[0]->font());
  const int lh = qCeil(metrics.height());
  const int margin = std::max(3, lh / 2);
  const int gap = std::max(3, lh / 4);
  auto textWidth = [&](const QString& text) { return qCeil(metrics.horizontalAdvance(text)) + 1; };

  // The column is never narrower than the combo, which takes label 4's place.
  int column = combo_->sizeHint().width();
  for (QLabel* label : {labels_[0], labels_[1], labels_[4], yUnit_})
    column = std::max(column, textWidth(label->text()));

  const int top = margin + lh / 2;
  // Below the plot come the x tick row, the label row and the readout row, each one line high.
  const int belowPlot = gap + lh + gap + lh + gap + lh + margin;
  // At least two lines high, however small the window is.
  const int plotHeight = std::max(height() - top - belowPlot, 2 * lh);
  const int yCount = plot_->yTickCount(plotHeight, metrics);
  int tickWidth = 0;
  for (const AxisTick& t : plot_->yTicks(plotHeight, yCount))
    tickWidth = std::max(tickWidth, textWidth(t.text));
  // Room for one more digit: zoomed in, the plot stays put and round texts ("2K") grow ("2.5K").
  tickWidth += textWidth(QStringLiteral(".5")) - 1;
  const int plotLeft = margin + column + 2 * gap + tickWidth + gap;
  // Room on the right for half the widest x tick text, centred on the right edge.
  int rightHalf = 0;
  const int roughWidth = std::max(width() - plotLeft - margin, 10);
  for (const AxisTick& t : plot_->xTicks(roughWidth, plot_->xTickCount(roughWidth, metrics)))
    rightHalf = std::max(rightHalf, textWidth(t.text) / 2);
  const int plotWidth = std::max(width() - plotLeft - margin - rightHalf, 10);
  // With keepPlot the geometry stays and only the tick counts and texts follow the current size.
  if (!keepPlot) plot_->setGeometry(plotLeft, top, plotWidth, plotHeight);
  const int xCount = plot_->xTickCount(plot_->width(), metrics);
  plot_->setTickCounts(xCount, yCount);

  const QRect p = plot_->geometry();
  const int bottom = p.y() + p.height();
  const int middle = p.y() + p.height() / 2;
  const int columnRight = margin + column;
  auto place = [&](QLabel* label, int y, auto leftOf) {
    const int w = textWidth(label->text());
    // A text wider than the space to its left is moved right to x = 0, never beyond the window's
    // left edge.
    label->setGeometry(std::max(leftOf(w), 0), y, w, lh);
  };
  place(labels_[0], p.y(), [&](int w) { return columnRight - w; });
  place(labels_[1], bottom - lh, [&](int w) { return columnRight - w; });
  place(labels_[4], middle - lh, [&](int w) { return columnRight - w; });
  place(yUnit_, middle, [&](int w) { return columnRight - w; });
  // The label row sits one tick row below the plot's bottom edge.
  const int labelRow = bottom + gap + lh + gap;
  place(labels_[2], labelRow, [&](int) { return p.x(); });
  place(labels_[3], labelRow, [&](int w) { return p.x() + p.width() - w; });
  place(labels_[5], labelRow, [&](int w) { return p.x() + p.width() / 2 - w / 2; });
  readout_->setGeometry(p.x(), labelRow + lh + gap, std::max(width() - p.x() - margin, 1), lh);

  // Never narrower than its longest entry, so "LogMag" shows whole.
  combo_->setGeometry(margin, labels_[4]->y(), column, combo_->sizeHint().height());

  // Rectangles the tick texts must keep clear of.
  std::vector<QRectF> taken;
  for (QLabel* label : {labels_[0], labels_[1], labels_[2], labels_[3], labels_[4], labels_[5],
                        yUnit_, readout_})
    taken.emplace_back(label->geometry());
  tickLabels_ = plot_->tickLabels(QRectF(p), metrics, xCount, yCount, gap, taken, QRectF(rect()));
  // A value label and a tick text on one row would read as one number ("-9.2m 0.0"): such a
  // tick text gives way while another stays, and a rule stands between the two columns.
  auto sharesRow = [&](const AxisLabel& tick) {
    if (tick.rect.right() > p.x()) return false;  // an x tick
    for (QLabel* value : {labels_[0], labels_[1]}) {
      const QRectF row(QRectF(value->geometry()).adjusted(0, -gap / 2.0, 0, gap / 2.0));
      if (!value->text().isEmpty() && tick.rect.top() < row.bottom() && row.top() < tick.rect.bottom())
        return true;
    }
    return false;
  };
  const auto yTickTexts = std::count_if(tickLabels_.begin(), tickLabels_.end(), [&](const AxisLabel& t) {
    return t.rect.right() <= p.x();
  });
  const auto sharing = std::count_if(tickLabels_.begin(), tickLabels_.end(), sharesRow);
  // Only done while at least one y tick text would remain. For example, 5 y tick texts with 2
  // sharing rows leave 3 after removal, but a single y tick text that shares a row stays.
  if (yTickTexts - sharing >= 1) std::erase_if(tickLabels_, sharesRow);
  // The half pixel centres the one-pixel line on a pixel column.
  const double ruleX = columnRight + gap + 0.5;
  rule_ = QLineF(ruleX, p.y(), ruleX, bottom - 1);
  tickMarks_.clear();
  for (const AxisTick& t : plot_->yTicks(p.height(), yCount))
    tickMarks_.emplace_back(p.x() - gap + 1, p.y() + t.pixel, p.x(), p.y() + t.pixel);
  for (const AxisTick& t : plot_->xTicks(p.width(), xCount))
    tickMarks_.emplace_back(p.x() + t.pixel, bottom, p.x() + t.pixel, bottom + gap - 1);
  update();
}

void MeasurementDisplay::showEdgeValues() {
  // Zoomed in, the edges are no longer the view's top and bottom values nor the abscissa's
  // start and end: say what they are. The logarithmic axis starts at a decade.
  const Measurement& m = state_.measurement;
  const PlotWindow w = plot_->visibleWindow();
  const bool zoomed = plot_->isZoomed();
  // The logarithmic axis starts at a decade, so its edges are read from the window even when the
  // plot is not zoomed.
  const bool wholeX = !zoomed && !plot_->logFrequency();
  auto shown = [](double v) { return QString::fromStdString(FormatWithPrefix(v)); };
  labels_[0]->setText(shown(zoomed ? w.yTop : top_));
  labels_[1]->setText(shown(zoomed ? w.yBottom : bottom_));
  labels_[2]->setText(shown(wholeX ? m.header.AbscissaStart() : plot_->abscissaOfWindowX(w.xLo)));
  labels_[3]->setText(shown(wholeX ? m.header.AbscissaEnd() : plot_->abscissaOfWindowX(w.xHi)));
}

void MeasurementDisplay::updateActions() {
  const int view = viewIndex();
  // Keeps the context menu's checked view equal to the combo's index.
  for (qsizetype i = 0; i < viewActions_.size(); ++i) viewActions_[i]->setChecked(i == view);
  // Reset zoom is offered only while the plot is zoomed.
  resetZoom_->setEnabled(plot_->isZoomed());
  logFrequency_->setEnabled(state_.measurement.KindName != "TIME");
}

void MeasurementDisplay::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(labels_[0]->font());
  // The tick texts are painted here, in the labels' font, rather than as labels.
  for (const AxisLabel& label : tickLabels_)
    painter.drawText(label.rect, Qt::AlignCenter | Qt::TextDontClip, label.text);
  painter.setPen(QColor(110, 110, 110));
  painter.drawLines(tickMarks_.data(), static_cast<int>(tickMarks_.size()));
  // The rule stays null until the first placeLabels.
  if (!rule_.isNull()) {
    painter.setPen(QColor(170, 170, 170));
    painter.drawLine(rule_);
  }
}

void MeasurementDisplay::setSubject(const DisplaySubject& subject) {
  subject_ = subject;
  // A zoom chosen for one measurement says nothing about the next; the view stays.
  plot_->resetZoom();
}

QString MeasurementDisplay::yUnit() const {
  const int view = viewIndex();
  if (view == LogMag) return QStringLiteral("dB");
  if (view == Phase) return QStringLiteral("deg");
  // From here on, the unit given with the subject wins. Otherwise each channel's unit comes from
  // the subject or, unless the subject came from a file, from the channel settings.
  if (view < Real || view > Phase) return {};
  if (!subject_.valueUnit.isEmpty()) return subject_.valueUnit;
  auto unit = [this](int channel, const QString& given) {
    if (!given.isEmpty() || subject_.fromFile) return given;
    const int index = state_.settings.channels[static_cast<std::size_t>(channel)].UnitIndex;
    // An index outside the table gives no unit.
    if (index < 0 || static_cast<std::size_t>(index) >= UnitNames.size()) return QString();
    return QString::fromLatin1(UnitNames[static_cast<std::size_t>(index)].data(),
                               static_cast<qsizetype>(UnitNames[static_cast<std::size_t>(index)].size()));
  };
  const QString a = unit(kChannelA, subject_.unitA);
  const QString b = unit(kChannelB, subject_.unitB);
  const std::string& kind = state_.measurement.KindName;
  // The response over the reference, as the exported records give them. A time record is
  // scaled by its roving channel alone; an auto spectrum's classic values are divided by the
  // factor only once, so they carry no clean unit, and a coherence has none.
  if (kind == "FRF" && !a.isEmpty() && !b.isEmpty()) return b + QLatin1Char('/') + a;
  if (kind == "CPS" && !a.isEmpty() && !b.isEmpty()) return a + QChar(0x00B7) + b;
  // Only a time record with roving channel A or B gets a unit. Every other kind, or a missing
  // channel unit, gives none.
  if (kind == "TIME" && subject_.roving == kChannelA) return a;
  if (kind == "TIME" && subject_.roving == kChannelB) return b;
  return {};
}

QString MeasurementDisplay::plotTitle() const {
  const Measurement& m = state_.measurement;
  QStringList parts;
  parts << DisplayText(m.SourceFileName) << subject_.dataset;
  if (!subject_.dofA.isEmpty() || !subject_.dofB.isEmpty())
    parts << QStringLiteral("Chan.A: %1  Chan.B: %2").arg(subject_.dofA, subject_.dofB);
  if (!m.KindName.empty()) parts << QString::fromStdString(m.KindName);
  parts << combo_->currentText();
  // Empty parts are dropped, so no run of separators is left where a part is missing.
  parts.removeAll(QString());
  return parts.join(QStringLiteral("   "));
}

void MeasurementDisplay::showAxes() {
  const Measurement& m = state_.measurement;
  const int view = viewIndex();
  if (view < Real || view > Phase) {
    plot_->clearAxes();
    return;
  }
  const bool time = m.KindName == "TIME";
  PlotAxes axes;
  axes.xStart = m.header.AbscissaStart();
  axes.xEnd = m.header.AbscissaEnd();
  axes.xName = time ? tr("Time") : tr("Frequency");
  axes.xUnit = time ? QStringLiteral("Sec") : QStringLiteral("Hz");
  axes.yName = combo_->currentText();
  // The same unit is shown beside the plot in yUnit_.
  axes.yUnit = yUnit();
  plot_->setAxes(axes);
  yUnit_->setText(axes.yUnit);
}

void MeasurementDisplay::askFileThen(const QString& caption, const QString& filter,
                                     const QString& suffix,
                                     bool (MeasurementDisplay::*save)(const QString&)) {
  const QString base = QFileInfo(DisplayText(state_.measurement.SourceFileName)).completeBaseName();
  // Beside the translated files, where the user looks for what belongs to them.
  const QString destination = QString::fromStdString(state_.settings.DestinationPath);
  // The destination is used only when it names an existing folder; otherwise the current directory
  // is used.
  const QString start =
      !destination.isEmpty() && QFileInfo(destination).isDir() ? destination : QDir::currentPath();
  auto* dialog = new QFileDialog(this, caption, start, filter);
  dialog->setObjectName("SaveFile");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(suffix);
  // The default name is the source file's base name with the suffix; "plot" is used when there is
  // none.
  dialog->selectFile((base.isEmpty() ? QStringLiteral("plot") : base) + QLatin1Char('.') + suffix);
  // save runs once a file is chosen; its result is not used here, since writeWhole reports its own
  // failures.
  connect(dialog, &QFileDialog::fileSelected, this, [this, save, dialog](const QString& path) {
    (this->*save)(WithChosenSuffix(path, dialog->selectedNameFilter()));
  });
  dialog->open();
}

// Gives the path the suffix of the chosen filter. For "x" or "x.pdf" with PNG chosen, the result
// is "x.png", and "x.pdf.png" also gives "x.png". "report.v2.png" stays as it is, because "v2" is
// not a known suffix.
QString WithChosenSuffix(const QString& path, const QString& nameFilter) {
  const qsizetype star = nameFilter.indexOf(QStringLiteral("(*."));
  // A filter without "(*." leaves the path unchanged.
  if (star < 0) return path;
  const QString wanted =
      nameFilter.mid(star + 3).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(' '), 0, 0);
  if (wanted.isEmpty()) return path;
  const QStringList known{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf"),
                          QStringLiteral("csv")};
  QString stem = path;
  // A type's suffix typed, then the chosen one added after it by a native dialog: "x.pdf.png".
  if (QFileInfo(stem).suffix().compare(wanted, Qt::CaseInsensitive) == 0) {
    stem.chop(wanted.size() + 1);
    if (!known.contains(QFileInfo(stem).suffix().toLower())) return path;
  }
  const QString typed = QFileInfo(stem).suffix();
  if (known.contains(typed.toLower())) stem.chop(typed.size() + 1);
  return stem + QLatin1Char('.') + wanted;
}

// QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
// place. Null bytes stand for a format that is not offered.
bool MeasurementDisplay::writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!bytes.isNull() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
      file.commit())
    return true;
  Message message;
  const QString reason = bytes.isNull() ? tr(kNotAPlotFile)
                                        : file.errorString();
  message.text = tr("Cannot write %1: %2.").arg(QDir::toNativeSeparators(path), reason).toStdString();
  message.subject = path.toStdString();
  // Without a sink, a message box on this window shows the failure.
  if (sink_) {
    sink_->Show(message);
  } else {
    MessageBoxSink boxes(this);
    boxes.Show(message);
  }
  return false;
}

// A report's figure: the title, the y axis' name and unit over its tick texts, the plot with
// its grid, the x tick texts and the x axis' name and unit under them.
void MeasurementDisplay::paintFigure(QPainter& painter, const QRectF& page) const {
  QPaintDevice* device = painter.device();
  QFont tickFont = labels_[0]->font();
  tickFont.setPointSizeF(9);
  QFont axisFont = tickFont;
  axisFont.setPointSizeF(10);
  QFont titleFont = tickFont;
  titleFont.setPointSizeF(12);
  titleFont.setBold(true);
  // The metrics are taken on the output device, so the sizes in points hold at any resolution.
  const QFontMetricsF tickMetrics(tickFont, device);
  const QFontMetricsF axisMetrics(axisFont, device);
  const QFontMetricsF titleMetrics(titleFont, device);
  const double lh = tickMetrics.height();
  const double margin = 1.5 * lh;
  const double gap = lh / 3;

  painter.fillRect(page, Qt::white);
  const PlotAxes& axes = plot_->axes();
  auto named = [](const QString& name, const QString& unit) {
    return unit.isEmpty() ? name : name + QStringLiteral(" [") + unit + QLatin1Char(']');
  };
  const bool withAxes = plot_->hasAxes();
  const QString yTitle = withAxes ? named(axes.yName, axes.yUnit) : QString();
  const QString xTitle = withAxes ? named(axes.xName, axes.xUnit) : QString();

  const QRectF titleRect(page.left() + margin, page.top() + margin, page.width() - 2 * margin,
                         titleMetrics.height());
  const QRectF yTitleRect(page.left() + margin, titleRect.bottom() + gap,
                          axisMetrics.horizontalAdvance(yTitle) + 1, axisMetrics.height());
  const double top = yTitleRect.bottom() + gap + lh / 2;
  const double bottom = page.bottom() - margin - axisMetrics.height() - gap - lh - gap;
  // At least two lines high, as in the window's layout.
  const double plotHeight = std::max(bottom - top, 2 * lh);
  const int yCount = plot_->yTickCount(plotHeight, tickMetrics);
  double tickWidth = 0;
  for (const AxisTick& t : plot_->yTicks(plotHeight, yCount))
    tickWidth = std::max(tickWidth, tickMetrics.horizontalAdvance(t.text) + 1);
  const double left = page.left() + margin + tickWidth + gap;
  double rightHalf = 0;
  const double roughWidth = std::max(page.right() - margin - left, 10.0);
  for (const AxisTick& t : plot_->xTicks(roughWidth, plot_->xTickCount(roughWidth, tickMetrics)))
    rightHalf = std::max(rightHalf, tickMetrics.horizontalAdvance(t.text) / 2);
  const QRectF plotRect(left, top, std::max(page.right() - margin - rightHalf - left, 10.0),
                        plotHeight);
  const int xCount = plot_->xTickCount(plotRect.width(), tickMetrics);
  const double xTitleWidth = axisMetrics.horizontalAdvance(xTitle) + 1;
  const QRectF xTitleRect(plotRect.center().x() - xTitleWidth / 2,
                          plotRect.bottom() + gap + lh + gap, xTitleWidth, axisMetrics.height());

  painter.setPen(Qt::black);
  painter.setFont(titleFont);
  painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(plotTitle(), Qt::ElideMiddle, titleRect.width()));
  painter.setFont(axisFont);
  painter.drawText(yTitleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, yTitle);
  painter.drawText(xTitleRect, Qt::AlignCenter | Qt::TextDontClip, xTitle);

  plot_->paintPlot(painter, plotRect, xCount, yCount);

  painter.setFont(tickFont);
  painter.setPen(Qt::black);
  for (const AxisLabel& label : plot_->tickLabels(plotRect, tickMetrics, xCount, yCount, gap,
                                                  {titleRect, yTitleRect, xTitleRect}, page))
    painter.drawText(label.rect, Qt::AlignCenter | Qt::TextDontClip, label.text);
  // The pen widens with the device's resolution: 300 dpi gives 300 / 96 = 3.125.
  painter.setPen(QPen(QColor(110, 110, 110), std::max(1.0, device->logicalDpiY() / 96.0)));
  for (const AxisTick& t : plot_->yTicks(plotRect.height(), yCount))
    painter.drawLine(QPointF(plotRect.left() - gap, plotRect.top() + t.pixel),
                     QPointF(plotRect.left(), plotRect.top() + t.pixel));
  for (const AxisTick& t : plot_->xTicks(plotRect.width(), xCount))
    painter.drawLine(QPointF(plotRect.left() + t.pixel, plotRect.bottom()),
                     QPointF(plotRect.left() + t.pixel, plotRect.bottom() + gap));
}

// The figure in a format: "svg" (where Qt SVG is built in), "pdf" or an image format Qt
// writes; null for any other.
// All three are 180 x 112.5 mm, the images at 300 dots per inch.
QByteArray MeasurementDisplay::figureBytes(const QString& format) const {
  // Initialised from "" so that a supported format always gives non-null bytes; only an
  // unsupported one returns null.
  QByteArray bytes("");
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  constexpr double kWidthMm = 180;
  constexpr double kHeightMm = 112.5;
  constexpr int kImageDpi = 300;
#if KT_HAVE_SVG
  if (format == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // At 96 dpi: 180 / 25.4 × 96 = 680.3, rounded to 680, and 112.5 / 25.4 × 96 = 425.2, rounded
    // to 425.
    const QSize size(qRound(kWidthMm / 25.4 * 96), qRound(kHeightMm / 25.4 * 96));
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    svg.setTitle(plotTitle());
    QPainter painter(&svg);
    paintFigure(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  } else
#endif
  if (format == QLatin1String("pdf")) {
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QSizeF(kWidthMm, kHeightMm), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kImageDpi);
    pdf.setTitle(plotTitle());
    pdf.setCreator(QStringLiteral("KT2710 Disk Translator"));
    QPainter painter(&pdf);
    // The page is measured in the writer's own device units at kImageDpi.
    paintFigure(painter, QRectF(0, 0, pdf.width(), pdf.height()));
  } else if (QImageWriter::supportedImageFormats().contains(format.toLatin1())) {
    // At 300 dpi the image is 2126 by 1329 pixels (2125.98 and 1328.7, rounded).
    QImage image(qRound(kWidthMm / 25.4 * kImageDpi), qRound(kHeightMm / 25.4 * kImageDpi),
                 QImage::Format_RGB32);
    // 300 / 0.0254 = 11811.02 dots per metre, rounded to 11811.
    image.setDotsPerMeterX(qRound(kImageDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kImageDpi / 0.0254));
    {
      QPainter painter(&image);
      paintFigure(painter, QRectF(image.rect()));
    }
    image.save(&buffer, format.toLatin1().constData());
  } else {
    return {};
  }
  return bytes;
}

bool MeasurementDisplay::savePlot(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  // No suffix means PNG. Any other suffix is written if Qt has an image writer for it, else
  // writeWhole reports it.
  return writeWhole(path, figureBytes(suffix.isEmpty() ? QStringLiteral("png") : suffix));
}

bool MeasurementDisplay::saveData(const QString& path) { return writeWhole(path, plot_->csvBytes()); }

void MeasurementDisplay::showMeasurement() {
  show();
  raise();
  activateWindow();
  // Laid out after show, once the window's size is known.
  LayoutDisplay();
}

void MeasurementDisplay::openViewList() {
  labels_[4]->hide();
  yUnit_->hide();
  combo_->show();
  // The combo takes the focus so that the keyboard reaches the list at once.
  combo_->setFocus();
}

void MeasurementDisplay::takeViewChoice() {
  combo_->hide();
  labels_[4]->setText(combo_->currentText());
  labels_[4]->show();
  yUnit_->show();
  updateActions();
  RedrawMeasurement();
}

bool MeasurementDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == labels_[4]) {
    // The press is swallowed, and the list opens only when the left button is released over the
    // label, so a press dragged off does nothing.
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && labels_[4]->rect().contains(mouse->position().toPoint()))
        openViewList();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MeasurementDisplay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  LayoutDisplay();
}

void MeasurementDisplay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutDisplay();
}

void MeasurementDisplay::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only on becoming active; losing activation does not redraw.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) LayoutDisplay();
}

void MeasurementDisplay::closeEvent(QCloseEvent* event) {
  // closed is emitted before the event is accepted, and the window then deletes itself because of
  // WA_DeleteOnClose.
  emit closed();
  event->accept();
}

}  // namespace kt
