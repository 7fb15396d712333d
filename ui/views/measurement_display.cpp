#include "ui/views/measurement_display.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QSaveFile>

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

// The phase rule works with this value of pi throughout.
constexpr double kPi = 3.14159265358979;
// Vertical range used when the view's top and bottom values coincide.
constexpr double kFlatRange = 50;

struct ViewTrace {
  double top = 0;
  double bottom = 0;
  PlotScale scale;
  QList<QPolygonF> runs;
};

// The face asked for where it exists, else a sans-serif face of similar width.
// The squared sum is formed in single precision, as the extremes were.
float SquaredSum(const DataPoint& p) {
  const float re2 = p.Re * p.Re;
  const float im2 = p.Im * p.Im;
  return re2 + im2;
}

double Magnitude(const DataPoint& p) {
  const float sum = SquaredSum(p);
  return sum != 0 ? std::sqrt(static_cast<double>(sum)) : 0.0;
}

double Sign(float x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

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

double Decibels(float magnitude, double decibelFactor) {
  return magnitude != 0 ? decibelFactor * std::log(static_cast<double>(magnitude)) : 0.0;
}

// The trace of one view of points 0 to n, drawn as far as the data reach; a value that is
// not finite breaks the line.
ViewTrace ComputeViewTrace(const Measurement& m, int view, int n, double decibelFactor) {
  ViewTrace v;
  const std::size_t last =
      std::min(static_cast<std::size_t>(n) + 1, m.MeasurementData.size());
  QPolygonF run;
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  for (std::size_t i = 0; i < last; ++i) {
    const double y = ViewValue(view, m.MeasurementData[i], i, decibelFactor);
    if (!std::isfinite(y)) {
      if (!run.isEmpty()) v.runs.append(std::exchange(run, {}));
      continue;
    }
    run.append(QPointF(static_cast<double>(i), y));
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
  }
  if (!run.isEmpty()) v.runs.append(run);

  bool flat = false;
  switch (view) {
    case MeasurementDisplay::Real:
    case MeasurementDisplay::Imag:
    case MeasurementDisplay::Mag: {
      const auto [top, bottom] =
          view == MeasurementDisplay::Real   ? std::pair{m.MaxReal, m.MinReal}
          : view == MeasurementDisplay::Imag ? std::pair{m.MaxImag, m.MinImag}
                                             : std::pair{m.MaxMagnitude, m.MinMagnitude};
      const float span = top - bottom;
      flat = span == 0;
      v.top = static_cast<double>(top);
      v.bottom = static_cast<double>(bottom);
      break;
    }
    case MeasurementDisplay::LogMag:
      v.top = Decibels(m.MaxMagnitude, decibelFactor);
      v.bottom = Decibels(m.MinMagnitude, decibelFactor);
      flat = v.top - v.bottom == 0;
      break;
    default:
      v.top = 180;
      v.bottom = -180;
      break;
  }
  const double xRight = n;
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

  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Base));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::Text));
  setPalette(pal);
  setAutoFillBackground(true);

  plot_ = new PlotArea(this);
  plot_->setObjectName("Picture1");
  savePlot_ = new QAction(tr("Save plot..."), plot_);
  savePlot_->setObjectName("SavePlot");
  saveData_ = new QAction(tr("Save data..."), plot_);
  saveData_->setObjectName("SaveData");
  plot_->addAction(savePlot_);
  plot_->addAction(saveData_);
  plot_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(savePlot_, &QAction::triggered, this, [this] {
    askFileThen(tr("Save plot"), tr("PNG images (*.png)"), "png", &MeasurementDisplay::savePlot);
  });
  connect(saveData_, &QAction::triggered, this, [this] {
    askFileThen(tr("Save data"), tr("CSV files (*.csv)"), "csv", &MeasurementDisplay::saveData);
  });

  static constexpr const char* kInitialTexts[6] = {"1.0", "0.0", "0.0", "5.0k", "Mag", "Hz"};
  static constexpr Qt::Alignment kAlignments[6] = {Qt::AlignRight, Qt::AlignRight,
                                                   Qt::AlignLeft,  Qt::AlignRight,
                                                   Qt::AlignRight, Qt::AlignHCenter};
  const QFont labelFont = ControlFont(false, 9, "MS PGothic");
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(kInitialTexts[i], this);
    label->setObjectName(QString("Label1(%1)").arg(i));
    label->setFont(labelFont);
    label->setAlignment(kAlignments[i] | Qt::AlignTop);
    labels_[static_cast<std::size_t>(i)] = label;
  }
  labels_[4]->installEventFilter(this);

  combo_ = new QComboBox(this);
  combo_->setObjectName("Combo1");
  combo_->setFont(ControlFont(false));
  combo_->hide();

  resize(twipsX(6450), twipsY(2955));
  MoveFromScreenCentre(*this, QPoint(-(width() / 2), -(height() / 3)));

  combo_->addItems({"Real", "Imag", "Mag", "LogMag", "Phase"});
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
  const int n = m.header.DataLength();
  if (n < 1) return;

  plot_->clear();
  labels_[2]->setText(QString::fromStdString(FormatWithPrefix(m.header.AbscissaStart())));
  labels_[3]->setText(QString::fromStdString(FormatWithPrefix(m.header.AbscissaEnd())));
  setWindowTitle(" " + DisplayText(m.SourceFileName) + " : " + DisplayText(state_.CurrentFileName));
  plot_->setDrawingColor(QColor(255, 0, 0));
  labels_[5]->setText(m.KindName == "TIME" ? "Sec" : "Hz");

  double top = 0;
  double bottom = 0;
  const int view = viewIndex();
  if (view >= Real && view <= Phase) {
    const ViewTrace v = ComputeViewTrace(m, view, n, DecibelFactor);
    plot_->SetPlotScale(v.scale.xLeft, v.scale.yBottom, v.scale.xRight, v.scale.yTop);
    plot_->drawPolylines(v.runs);
    top = v.top;
    bottom = v.bottom;
  }
  showAxes();
  labels_[0]->setText(QString::fromStdString(FormatWithPrefix(top)));
  labels_[1]->setText(QString::fromStdString(FormatWithPrefix(bottom)));
  // Placed again with their new texts, so a longer number never runs into the plot.
  placeLabels();
  plot_->update();
}

void MeasurementDisplay::showNotTranslated() {
  // What the state holds may be partly an earlier file's: nothing of it is drawn or labelled.
  plot_->clear();
  plot_->clearAxes();
  setWindowTitle(" " + DisplayText(state_.measurement.SourceFileName) + " : " +
                 QString::fromLatin1(texts::kNotTranslated));
  for (int i : {0, 1, 2, 3}) labels_[static_cast<std::size_t>(i)]->clear();
  placeLabels();
  plot_->update();
}

void MeasurementDisplay::LayoutDisplay() {
  const double w = width();
  const double h = height();
  plot_->setGeometry(qRound(0.12 * w), qRound(0.1 * h), qRound(0.83 * w), qRound(0.8 * h));
  placeLabels();
  update();
  RedrawMeasurement();
}

void MeasurementDisplay::placeLabels() {
  const QFontMetrics metrics(font());
  const int mH = metrics.height();
  const QRect p = plot_->geometry();
  auto place = [&](int i, int top, auto leftOf) {
    QLabel* label = labels_[static_cast<std::size_t>(i)];
    const int w = metrics.horizontalAdvance(label->text());
    label->setGeometry(leftOf(w), top, w, label->sizeHint().height());
  };
  const int bottom = p.y() + p.height();
  place(0, p.y(), [&](int w) { return p.x() - w; });
  place(1, bottom - mH, [&](int w) { return p.x() - w; });
  place(2, bottom, [&](int) { return p.x(); });
  place(3, bottom, [&](int w) { return p.x() + p.width() - w; });
  place(4, p.y() + p.height() / 2 - mH / 2, [&](int w) { return p.x() - w; });
  place(5, bottom, [&](int w) { return p.x() + p.width() / 2 - w / 2; });

  // Never narrower than its longest entry, so "LogMag" shows whole.
  combo_->setGeometry(twipsX(45), labels_[4]->y(),
                      std::max(qRound(0.93 * p.x()), combo_->sizeHint().width()),
                      combo_->sizeHint().height());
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
  axes.yUnit = view == LogMag ? QStringLiteral("dB") : (view == Phase ? QStringLiteral("deg") : QString());
  plot_->setAxes(axes);
}

void MeasurementDisplay::askFileThen(const QString& caption, const QString& filter,
                                     const QString& suffix,
                                     bool (MeasurementDisplay::*save)(const QString&)) {
  const QString base = QFileInfo(DisplayText(state_.measurement.SourceFileName)).completeBaseName();
  auto* dialog = new QFileDialog(this, caption, QDir::currentPath(), filter);
  dialog->setObjectName("SaveFile");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(suffix);
  dialog->selectFile((base.isEmpty() ? QStringLiteral("plot") : base) + QLatin1Char('.') + suffix);
  connect(dialog, &QFileDialog::fileSelected, this,
          [this, save](const QString& path) { (this->*save)(path); });
  dialog->open();
}

bool MeasurementDisplay::writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
    return true;
  Message message;
  message.text = tr("Cannot write %1: %2.")
                     .arg(QDir::toNativeSeparators(path), file.errorString())
                     .toStdString();
  message.subject = path.toStdString();
  if (sink_) {
    sink_->Show(message);
  } else {
    MessageBoxSink boxes(this);
    boxes.Show(message);
  }
  return false;
}

bool MeasurementDisplay::savePlot(const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  plot_->renderImage().save(&buffer, "PNG");
  return writeWhole(path, bytes);
}

bool MeasurementDisplay::saveData(const QString& path) { return writeWhole(path, plot_->csvBytes()); }

void MeasurementDisplay::showMeasurement() {
  show();
  raise();
  activateWindow();
  LayoutDisplay();
}

void MeasurementDisplay::openViewList() {
  labels_[4]->hide();
  combo_->show();
  combo_->setFocus();
}

void MeasurementDisplay::takeViewChoice() {
  combo_->hide();
  labels_[4]->setText(combo_->currentText());
  labels_[4]->show();
  RedrawMeasurement();
}

bool MeasurementDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == labels_[4]) {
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
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) LayoutDisplay();
}

void MeasurementDisplay::closeEvent(QCloseEvent* event) {
  emit closed();
  event->accept();
}

}  // namespace kt
