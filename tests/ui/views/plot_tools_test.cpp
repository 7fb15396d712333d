// The measurement display's axes, grid, zoom and readout, and its "Save plot..." and
// "Save data..." context menu, with the tick and readout texts behind them.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QWheelEvent>
#include <QProcess>
#include <QStandardPaths>
#if KT_HAVE_SVG
#include <QSvgRenderer>
#endif
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <vector>

#include "core/format_prefix.h"
#include "core/program_state.h"
#include "tests/support/recording_sink.h"
#include "tests/ui/views/measurement_fixture.h"
#include "ui/views/measurement_display.h"
#include "ui/views/plot_area.h"
#include "ui/views/plot_axes.h"

// Lets QTest data columns and QFETCH carry std::vector<double>, which the expected tick lists in
// ticks_data need; the next line does the same for the point lists of
// nothingDrawnOverAnythingElse_data.
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<kt::DataPoint>)

namespace kt {
namespace {

// An FRF of 401 lines from 0 to 5000 Hz with a resonance.
std::vector<DataPoint> Resonance() {
  std::vector<DataPoint> points;
  // Inclusive bound: i runs 0..400, so 401 points, and f runs from 0 to exactly 1.
  for (int i = 0; i <= 400; ++i) {
    const double f = i / 400.0;
    const double re = 0.25 - f * f;
    const double im = 0.05 * f;
    const double d = re * re + im * im;
    // The real part is zero where f² = 0.25, that is f = 0.5 and i = 200. The imaginary part is
    // negated, so the trace's phase stays below zero.
    points.push_back({static_cast<float>(re / d * 1e-3), static_cast<float>(-im / d * 1e-3)});
  }
  return points;
}

// count points from lo to hi, as real parts.
std::vector<DataPoint> Ramp(double lo, double hi, int count = 101) {
  // Point i is lo + (hi − lo)·i/(count − 1), so the first is lo and the last is hi. With the
  // default 101 points, Ramp(0.95, 1.0) steps by 0.0005, and Ramp(0, 0) is a flat line of zeros.
  std::vector<DataPoint> points;
  for (int i = 0; i < count; ++i)
    points.push_back({static_cast<float>(lo + (hi - lo) * i / (count - 1)), 0});
  return points;
}

// Counts pixels that are clearly red: red above 200, with green and blue both below 120.
// Anti-aliased edges that are pale or dark fall outside this.
int RedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 120 && c.blue() < 120) ++n;
    }
  return n;
}

// True only when the intersection has positive width and height. Rectangles that merely share an
// edge do not meet, so a label flush against the plot's border passes.
bool Meet(const QRectF& a, const QRectF& b) {
  const QRectF both = a.intersected(b);
  return both.width() > 0 && both.height() > 0;
}

// Every text around the plot stays clear of the plot, of the window's edges and of every
// other text, and no y tick text shares a row with a value label; the x axis carries at least
// two distinct tick texts, the y axis one. Returns what is wrong, if any.
QString Overlaps(MeasurementDisplay& display) {
  // The plot's geometry is in the display's coordinates, the same frame as the label geometries
  // and tick rects it is compared with.
  const QRectF plot(display.findChild<PlotArea*>("Picture1")->geometry());
  const QRectF window(display.rect());
  std::vector<std::pair<QString, QRectF>> texts;
  for (auto* label : display.findChildren<QLabel*>()) {
    // Hidden labels and empty labels take no room on screen, so they are left out of every check.
    if (label->isHidden() || label->text().isEmpty()) continue;
    // A label narrower than its text's advance would clip it. This is reported before any overlap
    // test.
    if (label->width() < label->fontMetrics().horizontalAdvance(label->text()))
      return label->objectName() + " is narrower than its text";
    // The object name and the text together make each entry recognisable in a failure message.
    texts.emplace_back(label->objectName() + " " + label->text(), QRectF(label->geometry()));
  }
  QStringList xTexts;
  QStringList yTexts;
  // A tick counts as an x tick when it starts at or below the plot's bottom edge, and as a y tick
  // when it ends at or left of the plot's left edge. Any other tick is reported at once.
  for (const AxisLabel& tick : display.tickLabels()) {
    texts.emplace_back("tick " + tick.text, tick.rect);
    if (tick.rect.top() >= plot.bottom())
      xTexts << tick.text;
    else if (tick.rect.right() <= plot.left())
      yTexts << tick.text;
    else
      return "tick " + tick.text + " is neither under nor left of the plot";
  }
  // Every rectangle is checked against the window and the plot. Each pair of texts is compared
  // once, since j starts after i.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& [name, rect] = texts[i];
    if (!window.contains(rect)) return name + " leaves the window";
    if (Meet(rect, plot)) return name + " lies in the plot";
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (Meet(rect, texts[j].second)) return name + " meets " + texts[j].first;
  }
  // removeDuplicates returns how many entries it dropped, so any count above zero means two ticks
  // read the same, such as "1K" twice. The size check short-circuits, so nothing is removed when
  // there are fewer than two entries.
  if (xTexts.size() < 2 || xTexts.removeDuplicates() > 0) return "x ticks: " + xTexts.join(' ');
  // A y tick text on the row of a value label gives way to it, while one other stays.
  if (yTexts.size() < 1 || yTexts.removeDuplicates() > 0) return "y ticks: " + yTexts.join(' ');
  // Label1(0) and Label1(1) hold the top and bottom values of the view. A y tick fails when its
  // vertical span overlaps either label's span.
  for (QLabel* value : {display.findChild<QLabel*>("Label1(0)"), display.findChild<QLabel*>("Label1(1)")})
    for (const AxisLabel& tick : display.tickLabels())
      if (tick.rect.right() <= plot.left() && tick.rect.top() < value->geometry().bottom() &&
          value->geometry().top() < tick.rect.bottom())
        return "tick " + tick.text + " stands beside " + value->text();
  // An empty string means nothing was wrong. Callers test it with isEmpty.
  return {};
}

// Counts only pixels of exactly (225, 225, 225), so only that grey counts as grid. Blended pixels
// where the trace crosses a grid line are not counted.
int GridPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(225, 225, 225)) ++n;
  return n;
}

}  // namespace

// QtTest runs each private slot as a test, with init before it and cleanup after it. A slot with a
// _data partner runs once for each of that partner's rows.
class PlotToolsTest : public QObject {
  Q_OBJECT

 private slots:
  // Called before every test function and every data row, so each starts with a fresh state and
  // display.
  void init();
  void cleanup();

  // Each *_data slot declares columns and rows for the test slot of the same name without the
  // suffix.
  void ticks_data();
  void ticks();
  void texts_data();
  void texts();
  void axesAndGridUnderTheTrace();
  void nothingDrawnOverAnythingElse_data();
  void nothingDrawnOverAnythingElse();
  void zoomPanAndReset();
  void logarithmicFrequencyAxis();
  void readoutFollowsTheMouse();
  void readoutTakesTheNearestPoint();
  void viewBoxShowsItsLongestEntry();
  void savePlotAsPdfThroughTheMenu();
  void savedSvgAndPngHoldTheFigure();
  void contextMenuOnAClickNotAfterAPan();
  void decibelsAndDegreesTakeNoPrefix();
  void saveDataWritesWhatIsPlotted_data();
  void saveDataWritesWhatIsPlotted();
  void aFailedSaveIsReported();

 private:
  // Chooses path in the next file dialog once it shows.
  void chooseInNextFileDialog(const QString& path);

  // The display is built on *state_, so state_ must outlive it. cleanup resets display_ first.
  std::unique_ptr<ProgramState> state_;
  std::unique_ptr<MeasurementDisplay> display_;
  // Not owned: the plot area is a child of display_, and it is looked up again whenever the
  // display is rebuilt.
  PlotArea* plot_ = nullptr;
  // Collects the messages the display reports. Tests count them to tell success from a reported
  // failure.
  test::RecordingSink sink_;
  // Removed with the test object, so files written by every slot share one directory for the whole
  // run.
  QTemporaryDir dir_;
  // Counts the file dialogs that chooseInNextFileDialog has answered. init sets it back to zero.
  int dialogs_ = 0;
};

void PlotToolsTest::init() {
  state_ = std::make_unique<ProgramState>();
  // Every test starts from the 401-line resonance as an FRF over 0 to 5000 Hz, shown in the
  // display's starting view.
  test::SetMeasurement(*state_, Resonance());
  display_ = std::make_unique<MeasurementDisplay>(*state_);
  // unique_ptr stays the only owner. If the window deleted itself on close, the reset in cleanup
  // would delete it a second time.
  display_->setAttribute(Qt::WA_DeleteOnClose, false);
  display_->setMessageSink(&sink_);
  display_->resize(700, 400);
  display_->showMeasurement();
  // Geometry, grabs and mouse positions are only meaningful once the window is on screen.
  QVERIFY(QTest::qWaitForWindowExposed(display_.get()));
  plot_ = display_->findChild<PlotArea*>("Picture1");
  QVERIFY(plot_);
  // Any message from the first showing is dropped, so tests count only what they cause.
  sink_.clear();
  dialogs_ = 0;
}

void PlotToolsTest::cleanup() {
  // The display goes before the state it refers to.
  display_.reset();
  state_.reset();
}

void PlotToolsTest::chooseInNextFileDialog(const QString& path) {
  // A zero-delay timer fires once control reaches the event loop, which is the modal dialog's own
  // loop after the action opens it. If the active modal widget is not a QFileDialog, nothing
  // happens and dialogs_ stays unchanged.
  QTimer::singleShot(0, this, [this, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    ++dialogs_;
    // The type chosen with the name, as a user does: the name takes the chosen type's suffix.
    const QString suffix = QStringLiteral("(*.%1)").arg(QFileInfo(path).suffix());
    for (const QString& filter : dialog->nameFilters())
      if (filter.contains(suffix)) dialog->selectNameFilter(filter);
    dialog->selectFile(path);
    // Accepting goes through the meta-object, as though OK were pressed, so the dialog's exec
    // returns with the chosen file.
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

// Each row gives a range, the most ticks allowed, and the exact ticks NiceTicks must return. For
// −180..180 with at most 8, a step of 50 gives 7 ticks from −150 to 150. With at most 3, the step
// grows to 100, giving −100, 0 and 100.
void PlotToolsTest::ticks_data() {
  QTest::addColumn<double>("lo");
  QTest::addColumn<double>("hi");
  QTest::addColumn<int>("most");
  QTest::addColumn<std::vector<double>>("expected");
  QTest::newRow("0 to 5000 Hz") << 0.0 << 5000.0 << 8 << std::vector<double>{0, 1000, 2000, 3000, 4000, 5000};
  QTest::newRow("phase") << -180.0 << 180.0 << 8 << std::vector<double>{-150, -100, -50, 0, 50, 100, 150};
  // A step of 0.0005 fits four ticks between 0.0013 and 0.0031. The ticks begin at 0.0015, the
  // first multiple at or above lo.
  QTest::newRow("small values") << 0.0013 << 0.0031 << 4 << std::vector<double>{0.0015, 0.002, 0.0025, 0.003};
  QTest::newRow("tiny") << 1e-21 << 3e-21 << 5 << std::vector<double>{1e-21, 1.5e-21, 2e-21, 2.5e-21, 3e-21};
  QTest::newRow("huge") << 1e17 << 5e17 << 5 << std::vector<double>{1e17, 2e17, 3e17, 4e17, 5e17};
  QTest::newRow("negative") << -250.0 << -5.0 << 6 << std::vector<double>{-250, -200, -150, -100, -50};
  QTest::newRow("few ticks still two") << -180.0 << 180.0 << 3 << std::vector<double>{-100, 0, 100};
  // An empty range and an infinite end both produce no ticks at all.
  QTest::newRow("empty range") << 2.0 << 2.0 << 8 << std::vector<double>{};
  QTest::newRow("not finite") << 0.0 << double(INFINITY) << 8 << std::vector<double>{};
}

void PlotToolsTest::ticks() {
  QFETCH(double, lo);
  QFETCH(double, hi);
  QFETCH(int, most);
  QFETCH(std::vector<double>, expected);
  // The tolerance is 1e-12 times the expected magnitude, but never less than 1e-12 absolute. The
  // counts must match exactly.
  const std::vector<double> got = NiceTicks(lo, hi, most);
  QCOMPARE(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    QVERIFY2(std::fabs(got[i] - expected[i]) <= 1e-12 * std::max(1.0, std::fabs(expected[i])),
             qPrintable(QString::number(got[i])));
}

// Step 0 selects ReadoutText in place of TickText. prefixed false stands for decibels and degrees,
// which keep plain numbers such as "1500" where a prefixed value reads "1.5K".
void PlotToolsTest::texts_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("step");  // 0: the readout's text
  QTest::addColumn<bool>("prefixed");  // false: decibels and degrees
  QTest::addColumn<QString>("text");
  QTest::newRow("round tick without .0") << 2000.0 << 1000.0 << true << "2K";
  // A tick's digits follow its step: 1050 with a step of 50 needs two decimals of K, "1.05K",
  // while 2000 with a step of 1000 reads "2K".
  QTest::newRow("tick of a small step") << 1050.0 << 50.0 << true << "1.05K";
  QTest::newRow("tick below one") << 0.0025 << 0.0005 << true << "2.5m";
  QTest::newRow("zero tick") << 0.0 << 0.5 << true << "0";
  QTest::newRow("a thousand reads with its prefix") << 1000.0 << 1000.0 << true << "1K";
  QTest::newRow("a million") << 1e6 << 5e5 << true << "1M";
  QTest::newRow("tick below the prefixes") << 2e-21 << 5e-22 << true << "2e-21";
  QTest::newRow("tick above the prefixes") << 4e17 << 2e17 << true << "4e+17";
  QTest::newRow("negative tick") << -150.0 << 50.0 << true << "-150";
  QTest::newRow("half steps") << 2.5 << 0.5 << true << "2.5";
  QTest::newRow("dB tick, no milli") << -0.35 << 0.05 << false << "-0.35";
  QTest::newRow("dB tick, round") << -20.0 << 10.0 << false << "-20";
  QTest::newRow("degrees tick") << 150.0 << 50.0 << false << "150";
  QTest::newRow("dB tick of a thousand") << 1500.0 << 500.0 << false << "1500";
  // The readout keeps a fixed number of significant digits, so 1250 reads "1.250K" with a trailing
  // zero, unlike a tick.
  QTest::newRow("readout kHz") << 1250.0 << 0.0 << true << "1.250K";
  QTest::newRow("readout milli") << -0.0123456 << 0.0 << true << "-12.35m";
  QTest::newRow("readout degrees") << 179.99 << 0.0 << false << "180";
  QTest::newRow("readout dB, no milli") << -0.3489 << 0.0 << false << "-0.349";
  QTest::newRow("readout round") << 2000.0 << 0.0 << true << "2K";
}

void PlotToolsTest::texts() {
  QFETCH(double, value);
  QFETCH(double, step);
  QFETCH(bool, prefixed);
  QFETCH(QString, text);
  QCOMPARE(step == 0 ? ReadoutText(value, prefixed) : TickText(value, step, prefixed), text);
}

void PlotToolsTest::axesAndGridUnderTheTrace() {
  QVERIFY(plot_->hasAxes());
  const QImage image = plot_->grab().toImage();
  // More grey grid pixels than the image is wide means more than one row's worth of grid.
  QVERIFY(GridPixels(image) > image.width());  // grid lines across the plot
  // The frame is drawn on the edges.
  QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(110, 110, 110));
  QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 1), QColor(110, 110, 110));
  // Edge labels stay as they were.
  QCOMPARE(display_->findChild<QLabel*>("Label1(3)")->text(), QString("5.0K"));
  QCOMPARE(display_->findChild<QLabel*>("Label1(5)")->text(), QString("Hz"));
}

void PlotToolsTest::nothingDrawnOverAnythingElse_data() {
  QTest::addColumn<int>("view");
  QTest::addColumn<std::vector<DataPoint>>("points");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<double>("end");
  QTest::addColumn<QSize>("size");  // empty: the size the window is created with
  // A default QSize is invalid and counts as empty. Those rows keep the window at the size it gets
  // when it is built.
  const QSize created;
  const QSize large(900, 420);
  // The seven cases run at both sizes. The appended " as created" or " large" keeps each row's
  // name unique.
  for (const QSize& size : {created, large}) {
    const QString at = size.isEmpty() ? " as created" : " large";
    QTest::newRow(qPrintable("tiny" + at)) << 0 << Ramp(1e-21, 3e-21) << "FRF" << 5000.0 << size;
    QTest::newRow(qPrintable("huge" + at)) << 0 << Ramp(1e17, 5e17) << "FRF" << 2e4 << size;
    QTest::newRow(qPrintable("negative" + at)) << 0 << Ramp(-250, -5) << "APS" << 500.0 << size;
    QTest::newRow(qPrintable("all zero" + at)) << 0 << Ramp(0, 0) << "TIME" << 0.5 << size;
    // The view is an index into the view list: 0 Real, 2 Mag, 3 LogMag, 4 Phase, the order the
    // context-menu test checks.
    QTest::newRow(qPrintable("small" + at)) << 2 << Ramp(0.0013, 0.0031) << "COH" << 1e5 << size;
    QTest::newRow(qPrintable("log mag" + at)) << 3 << Resonance() << "FRF" << 5000.0 << size;
    QTest::newRow(qPrintable("phase" + at)) << 4 << Resonance() << "FRF" << 5000.0 << size;
  }
}

void PlotToolsTest::nothingDrawnOverAnythingElse() {
  QFETCH(int, view);
  QFETCH(std::vector<DataPoint>, points);
  QFETCH(QString, kind);
  QFETCH(double, end);
  QFETCH(QSize, size);
  // The old display goes first. A new one is built for the changed measurement and size, and the
  // message sink is not attached to it.
  display_.reset();
  test::SetMeasurement(*state_, points, kind.toStdString(), 0, end);
  display_ = std::make_unique<MeasurementDisplay>(*state_);
  display_->setAttribute(Qt::WA_DeleteOnClose, false);
  if (!size.isEmpty()) display_->resize(size);
  display_->showMeasurement();
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(view);
  plot_ = display_->findChild<PlotArea*>("Picture1");

  // Whole, and zoomed into the middle, where the texts change and the plot stays put.
  for (const bool zoomed : {false, true}) {
    // The zoomed pass shows the region from 30% to 60% of the width and from 20% to 70% of the
    // height.
    if (zoomed)
      plot_->zoomToPixels(QRectF(plot_->width() * 0.3, plot_->height() * 0.2,
                                 plot_->width() * 0.3, plot_->height() * 0.5));
    QCOMPARE(plot_->isZoomed(), zoomed);
    const QString wrong = Overlaps(*display_);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }
}

void PlotToolsTest::zoomPanAndReset() {
  // x in the window is in line indices, 0 to 400 here. The abscissa labels below convert them with
  // 5000/400 = 12.5 Hz per line.
  const PlotWindow full = plot_->visibleWindow();
  QCOMPARE(full, plot_->fullWindow());
  const QStringList ticksBefore = [&] {
    QStringList t;
    for (const AxisLabel& l : display_->tickLabels()) t << l.text;
    return t;
  }();
  // Pixel x maps to data through (x − 0.5)/(width − 1), so 0.5 + w/4 lands a quarter of the way
  // across.
  const double w = plot_->width() - 1;
  const double h = plot_->height() - 1;

  // A rectangle dragged over the middle half shows that half.
  const QPoint a(qRound(0.5 + w / 4), qRound(0.5 + h / 4));
  const QPoint b(qRound(0.5 + 3 * w / 4), qRound(0.5 + 3 * h / 4));
  QTest::mousePress(plot_, Qt::LeftButton, {}, a);
  // A move between press and release makes the gesture a drag rather than a click.
  QTest::mouseMove(plot_, (a + b) / 2);
  QTest::mouseMove(plot_, b);
  QTest::mouseRelease(plot_, Qt::LeftButton, {}, b);
  QVERIFY(plot_->isZoomed());
  PlotWindow v = plot_->visibleWindow();
  const double spanX = full.xHi - full.xLo;
  const double spanY = full.yTop - full.yBottom;
  // Each edge may be off by up to two pixels' worth of data, which covers the rounding of a and b.
  QVERIFY(std::fabs(v.xLo - (full.xLo + spanX / 4)) < spanX / w * 2);
  QVERIFY(std::fabs(v.xHi - (full.xLo + 3 * spanX / 4)) < spanX / w * 2);
  // y grows upward, so the top edge moves down from full.yTop by a quarter of the span.
  QVERIFY(std::fabs(v.yTop - (full.yTop - spanY / 4)) < std::fabs(spanY) / h * 2);
  QStringList ticksAfter;
  for (const AxisLabel& l : display_->tickLabels()) ticksAfter << l.text;
  QVERIFY(ticksAfter != ticksBefore);  // the tick texts follow the zoom
  // The value labels say what the edges in sight are, and again the view's extremes after.
  auto* topValue = display_->findChild<QLabel*>("Label1(0)");
  auto* bottomValue = display_->findChild<QLabel*>("Label1(1)");
  QCOMPARE(topValue->text(), QString::fromStdString(FormatWithPrefix(v.yTop)));
  QCOMPARE(bottomValue->text(), QString::fromStdString(FormatWithPrefix(v.yBottom)));
  // The abscissa labels say what the ends in sight are: about 1250 and 3750 Hz of 0 to 5000.
  auto* startValue = display_->findChild<QLabel*>("Label1(2)");
  auto* endValue = display_->findChild<QLabel*>("Label1(3)");
  QCOMPARE(startValue->text(), QString::fromStdString(FormatWithPrefix(v.xLo * 5000 / 400)));
  QCOMPARE(endValue->text(), QString::fromStdString(FormatWithPrefix(v.xHi * 5000 / 400)));
  QVERIFY(std::fabs(v.xLo * 5000 / 400 - 1250) < 20 && std::fabs(v.xHi * 5000 / 400 - 3750) < 20);

  // The zoom stays while the window lays out again; Home shows everything.
  display_->resize(display_->size() + QSize(20, 10));
  QVERIFY(plot_->isZoomed());
  QTest::keyClick(plot_, Qt::Key_Home);
  QVERIFY(!plot_->isZoomed());
  QCOMPARE(plot_->visibleWindow(), full);
  // With the whole view back, the top value is the resonance's peak magnitude, 0.04, which reads
  // "40.0m".
  QCOMPARE(display_->findChild<QLabel*>("Label1(0)")->text(), QString("40.0m"));
  QCOMPARE(startValue->text(), QString("0.0"));
  QCOMPARE(endValue->text(), QString("5.0K"));
  const double width = plot_->width() - 1;

  // The wheel zooms about the point under the mouse, which stays where it is.
  const QPointF at(plot_->width() / 3.0, plot_->height() / 2.0);
  // An angle delta of 120 is one wheel notch. It leaves 0.8 of the x span.
  QWheelEvent wheel(at, plot_->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(plot_, &wheel);
  v = plot_->visibleWindow();
  QVERIFY(std::fabs((v.xHi - v.xLo) - 0.8 * spanX) < 1e-9 * spanX);
  // The data x under the mouse before the wheel step and after it must be the same.
  const double xUnder = full.xLo + (at.x() - 0.5) / width * spanX;
  QVERIFY(std::fabs(v.xLo + (at.x() - 0.5) / width * (v.xHi - v.xLo) - xUnder) < 1e-9 * spanX);

  // Dragging with the right button or the arrow keys pans without zooming.
  const PlotWindow before = plot_->visibleWindow();
  QTest::mousePress(plot_, Qt::RightButton, {}, at.toPoint());
  QTest::mouseMove(plot_, at.toPoint() + QPoint(40, 0));
  QTest::mouseRelease(plot_, Qt::RightButton, {}, at.toPoint() + QPoint(40, 0));
  v = plot_->visibleWindow();
  QVERIFY(std::fabs((v.xHi - v.xLo) - (before.xHi - before.xLo)) < 1e-9 * spanX);
  // Dragging 40 px to the right moves the content with the mouse, so xLo drops by 40 px worth of
  // the span.
  QVERIFY(std::fabs(v.xLo - (before.xLo - 40 / width * (before.xHi - before.xLo))) < 1e-9 * spanX);
  QTest::keyClick(plot_, Qt::Key_Right);
  QVERIFY(plot_->visibleWindow().xLo > v.xLo);

  // A double-click shows everything again.
  // (Sent directly: QTest::mouseDClick leaves its button state pressed for later tests.)
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, plot_->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(plot_, &twice);
  QVERIFY(!plot_->isZoomed());

  // A new measurement with another scale starts whole.
  QTest::keyClick(plot_, Qt::Key_Plus);
  QVERIFY(plot_->isZoomed());
  test::SetMeasurement(*state_, Ramp(-1, 1), "FRF", 0, 5000);
  // Changing the view is what makes the display take up the changed measurement here. Its new
  // scale must drop the old zoom.
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(MeasurementDisplay::Real);
  QVERIFY(!plot_->isZoomed());
}

void PlotToolsTest::logarithmicFrequencyAxis() {
  QAction* log = display_->logFrequencyAction();
  QVERIFY(log->isEnabled());
  QVERIFY(!log->isChecked());
  log->setChecked(true);
  QVERIFY(plot_->logFrequency());
  // 401 lines to 5000 Hz: the first line above 0 Hz is 12.5 Hz, in the decade from 10 Hz.
  const PlotWindow v = plot_->visibleWindow();
  // With the log axis, x is log10 of hertz: 10 Hz gives 1, and 5000 Hz gives log10(5000).
  QVERIFY(std::fabs(v.xLo - 1) < 1e-12);
  QVERIFY(std::fabs(v.xHi - std::log10(5000)) < 1e-12);
  QStringList texts;
  for (const AxisLabel& l : display_->tickLabels()) texts << l.text;
  QVERIFY2(texts.contains("100") && texts.contains("1K"), qPrintable(texts.join(' ')));
  // The DC line has no place on it; the axis starts at the decade of the first line, with a
  // tick there, and its end labels say so.
  QVERIFY2(texts.contains("10"), qPrintable(texts.join(' ')));
  QCOMPARE(display_->findChild<QLabel*>("Label1(2)")->text(), QString("10.0"));
  QCOMPARE(display_->findChild<QLabel*>("Label1(3)")->text(), QString("5.0K"));
  QVERIFY(plot_->toPixels(QPointF(1, 0)).x() > 1);
  log->setChecked(false);
  QCOMPARE(display_->findChild<QLabel*>("Label1(2)")->text(), QString("0.0"));
  // The action is checked again so the TIME case below shows that it is unchecked as well as
  // disabled.
  log->setChecked(true);

  // A time record has no logarithmic axis.
  test::SetMeasurement(*state_, Resonance(), "TIME", 0, 0.5);
  // After the state is changed directly, the display needs RedrawMeasurement to see it.
  display_->RedrawMeasurement();
  QVERIFY(!log->isEnabled());
  QVERIFY(!plot_->logFrequency());
}

void PlotToolsTest::readoutFollowsTheMouse() {
  QCOMPARE(plot_->readoutText(), QString());
  // Point 200 of the first run is the resonance at 2500 Hz. The readout gives its frequency, view
  // name, value and unit.
  const QPointF point = display_->trace().front()[200];
  const QPoint at = plot_->toPixels(point).toPoint();
  QTest::mouseMove(plot_, at);
  // The move may be handled after a delay, so the readout is polled.
  QTRY_VERIFY(!plot_->readoutText().isEmpty());
  const QString expected = ReadoutText(2500) + " Hz   Mag " + ReadoutText(point.y()) + " m/s2/N";
  QCOMPARE(plot_->readoutText(), expected);

  // The log-magnitude view reads decibels.
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(MeasurementDisplay::LogMag);
  // A step aside and back makes a real move arrive even though the pointer is already at that
  // pixel.
  QTest::mouseMove(plot_, at + QPoint(1, 0));
  QTest::mouseMove(plot_, at);
  QTRY_VERIFY(plot_->readoutText().contains(" dB"));
  QVERIFY(plot_->readoutText().contains("LogMag"));
}

void PlotToolsTest::readoutTakesTheNearestPoint() {
  // A spike at point 200: the mouse a little right of it and a little below its top is
  // nearer to the spike's top than to any point of the flat line under the mouse.
  std::vector<DataPoint> points(401);
  points[200] = {1, 0};
  test::SetMeasurement(*state_, points, "FRF", 0, 5000);
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(MeasurementDisplay::Real);
  const QPointF top = plot_->toPixels(QPointF(200, 1));
  // 4 px right of the spike's top and 12 px below it.
  const QPointF mouse = top + QPointF(4, 12);
  // The line under the mouse's x is not 200. The readout therefore has to pick by distance, not by
  // abscissa alone.
  QVERIFY(qRound(plot_->visibleWindow().xLo + (mouse.x() - 0.5) / (plot_->width() - 1) * 400) != 200);
  QTest::mouseMove(plot_, mouse.toPoint());
  QTRY_COMPARE(plot_->readoutIndex(), 200);  // Windows moves the mouse a turn later
  const QString text = ReadoutText(2500) + " Hz   Real " + ReadoutText(1) + " m/s2/N";
  QCOMPARE(plot_->readoutText(), text);

  // The readout is in its strip under the plot, not on the data; a marker sits on the point.
  auto* strip = display_->findChild<QLabel*>("Readout");
  QVERIFY(strip);
  QCOMPARE(strip->text(), text);
  QVERIFY(strip->geometry().top() >= plot_->geometry().bottom());
  const QImage image = plot_->grab().toImage();
  int marker = 0;
  // A 13 × 13 pixel box around the top must hold more than four dark pixels, gray below 60, where
  // the marker is drawn.
  for (int y = qRound(top.y()) - 6; y <= qRound(top.y()) + 6; ++y)
    for (int x = qRound(top.x()) - 6; x <= qRound(top.x()) + 6; ++x)
      if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 60) ++marker;
  QVERIFY(marker > 4);

  // A zero magnitude in decibels lies at the bottom edge and reads as such.
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(MeasurementDisplay::LogMag);
  // Point 10 has zero magnitude, which is −Inf dB and is drawn on the bottom edge. The mouse goes
  // 2 px above that edge.
  QTest::mouseMove(plot_, plot_->toPixels(QPointF(10, plot_->plotScale().yBottom)).toPoint() -
                             QPoint(0, 2));
  QTRY_VERIFY(plot_->readoutText().endsWith("LogMag -Inf dB"));

  // Leaving the plot clears the strip.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(plot_, &leave);
  QCOMPARE(strip->text(), QString());
}

void PlotToolsTest::viewBoxShowsItsLongestEntry() {
  auto* combo = display_->findChild<QComboBox*>("Combo1");
  // Label1(4) names the current view. A click on it shows the view list.
  QTest::mouseClick(display_->findChild<QLabel*>("Label1(4)"), Qt::LeftButton);
  QVERIFY(combo->isVisible());
  QVERIFY(combo->width() >= combo->sizeHint().width());
  QVERIFY(combo->width() > combo->fontMetrics().horizontalAdvance("LogMag"));
}

void PlotToolsTest::savePlotAsPdfThroughTheMenu() {
  QVERIFY(plot_->actions().contains(display_->savePlotAction()));
  // The two empty fields leave the unit at m/s2/N, as the expected text shows. With "lbf" and "g"
  // the unit becomes g/lbf.
  display_->setSubject({"1X", "-2Z", {}, {}});
  const QString path = dir_.filePath("plot.pdf");
  chooseInNextFileDialog(path);
  display_->savePlotAction()->trigger();
  QTRY_COMPARE(dialogs_, 1);
  QTRY_VERIFY(QFile::exists(path));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Every PDF file begins with "%PDF-".
  QVERIFY(file.read(5) == "%PDF-");
  QCOMPARE(sink_.count(), 0);

  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
#ifdef Q_OS_WIN
  if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler's) is not on this Windows PATH; the Linux build reads the PDF");
#else
  if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils, scripts/install-deps) is not installed");
#endif
  QProcess text;
  // "-" sends the text to standard output. simplified() collapses the layout's spacing, so the
  // title reads "Chan.A: 1X Chan.B: -2Z" with single spaces.
  text.start(pdftotext, {"-layout", path, "-"});
  QVERIFY(text.waitForFinished(20000));
  const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  for (const QString& expected : {QString("SRC.DAT"), QString("Chan.A: 1X Chan.B: -2Z"),
                                  QString("FRF"), QString("Mag [m/s2/N]"),
                                  QString("Frequency [Hz]"), QString("2K")})
    QVERIFY2(words.contains(expected), qPrintable(expected + " not in: " + words));
}

void PlotToolsTest::savedSvgAndPngHoldTheFigure() {
  display_->setSubject({"3X", "4Y", "lbf", "g"});
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(MeasurementDisplay::Real);
  // Three spaces separate the title's parts, and two spaces separate the channels.
  QCOMPARE(display_->plotTitle(), QString("SRC.DAT   Chan.A: 3X  Chan.B: 4Y   FRF   Real"));

  const QString svgPath = dir_.filePath("plot.svg");
#if KT_HAVE_SVG
  // The format follows the extension.
  QVERIFY(display_->savePlot(svgPath));
  QFile svg(svgPath);
  QVERIFY(svg.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(svg.readAll());
  for (const QString& expected : {QString("Chan.A: 3X"), QString("Real [g/lbf]"),
                                  QString("Frequency [Hz]"), QString(">2K<")})
    QVERIFY2(xml.contains(expected), qPrintable(expected));
  QSvgRenderer renderer(svgPath);
  QVERIFY(renderer.isValid());
  // A report's size: wider than high, about 18 cm.
  QVERIFY(renderer.defaultSize().width() > 600);
  QVERIFY(renderer.defaultSize().width() > renderer.defaultSize().height());
#else
  // Without Qt SVG (the Windows build) an .svg name is refused with a message, and no file.
  QVERIFY(!display_->savePlot(svgPath));
  QCOMPARE(sink_.count(), 1);
  QVERIFY(!QFile::exists(svgPath));
  sink_.clear();
#endif

  // The upper-case ".PNG" is still taken as PNG.
  const QString pngPath = dir_.filePath("plot.PNG");
  QVERIFY(display_->savePlot(pngPath));
  QImage image;
  QVERIFY(image.load(pngPath, "PNG"));
  // 2000 pixels at 300 dots per inch is about 6.7 inches, or 17 cm.
  QVERIFY(image.width() >= 2000);  // 300 dots per inch
  QVERIFY(RedPixels(image) > image.width());
  QVERIFY(GridPixels(image) > 0);

  // A name whose extension is no plot format is refused, and says so.
  QVERIFY(!display_->savePlot(dir_.filePath("plot.xyz")));
  QVERIFY(!QFile::exists(dir_.filePath("plot.xyz")));
  QCOMPARE(sink_.count(), 1);
  QVERIFY(QString::fromStdString(sink_.messages[0].text).contains(".pdf"));
}

void PlotToolsTest::contextMenuOnAClickNotAfterAPan() {
  const QPoint centre = plot_->rect().center();
  // A right-button drag of 30 px pans. That leaves the view zoomed and opens no menu.
  QTest::mousePress(plot_, Qt::RightButton, {}, centre);
  QTest::mouseMove(plot_, centre + QPoint(30, 0));
  QTest::mouseRelease(plot_, Qt::RightButton, {}, centre + QPoint(30, 0));
  QVERIFY(plot_->isZoomed());
  QVERIFY(!QApplication::activePopupWidget());

  // A right click without movement opens the context menu instead.
  QTest::mouseClick(plot_, Qt::RightButton, {}, centre);
  QTRY_VERIFY(QApplication::activePopupWidget());
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(menu);
  QVERIFY(menu->actions().contains(display_->savePlotAction()));
  QVERIFY(menu->actions().contains(display_->saveDataAction()));
  QVERIFY(menu->actions().contains(display_->logFrequencyAction()));
  // The views, the one shown checked, and "Reset zoom" while zoomed.
  QStringList views;
  for (QAction* view : display_->viewActions()) {
    QVERIFY(menu->actions().contains(view));
    views << view->text() + (view->isChecked() ? "*" : "");
  }
  // The starting view is Mag, so only Mag carries the check mark.
  QCOMPARE(views, (QStringList{"Real", "Imag", "Mag*", "LogMag", "Phase"}));
  QVERIFY(menu->actions().contains(display_->resetZoomAction()));
  QVERIFY(display_->resetZoomAction()->isEnabled());
  // The menu is closed so that later key and mouse events reach the plot, not the popup.
  menu->close();

  display_->viewActions()[MeasurementDisplay::Phase]->trigger();
  QCOMPARE(display_->viewIndex(), int(MeasurementDisplay::Phase));
  QCOMPARE(display_->findChild<QLabel*>("Label1(4)")->text(), QString("Phase"));
  QVERIFY(display_->viewActions()[MeasurementDisplay::Phase]->isChecked());
  QVERIFY(!display_->viewActions()[MeasurementDisplay::Mag]->isChecked());
  // A view chosen in the list is checked in the menu too.
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(MeasurementDisplay::Real);
  QVERIFY(display_->viewActions()[MeasurementDisplay::Real]->isChecked());
  QTest::keyClick(plot_, Qt::Key_Plus);
  QVERIFY(plot_->isZoomed());
  display_->resetZoomAction()->trigger();
  QVERIFY(!plot_->isZoomed());
  QVERIFY(!display_->resetZoomAction()->isEnabled());
}

// Decibels and degrees are never "m" or "K": the tick texts and the readout give the number.
void PlotToolsTest::decibelsAndDegreesTakeNoPrefix() {
  // In decibels these values run from 20·log10(0.95) ≈ −0.446 up to 0.
  test::SetMeasurement(*state_, Ramp(0.95, 1.0), "FRF", 0, 5000);  // -0.45 to 0 dB
  auto* combo = display_->findChild<QComboBox*>("Combo1");
  for (int view : {int(MeasurementDisplay::LogMag), int(MeasurementDisplay::Phase)}) {
    combo->setCurrentIndex(view);
    QStringList yTexts;
    for (const AxisLabel& l : display_->tickLabels())
      if (l.rect.right() <= plot_->geometry().left()) yTexts << l.text;
    QVERIFY2(yTexts.size() >= 2, qPrintable(yTexts.join(' ')));
    for (const QString& text : yTexts) {
      bool number = false;
      text.toDouble(&number);
      // A text that parses as a number and does not end in ".0" has no "m" or "K" prefix.
      QVERIFY2(number && !text.endsWith(".0"), qPrintable(yTexts.join(' ')));
    }
    if (view == MeasurementDisplay::LogMag)
      QVERIFY2(yTexts.contains("-0.2") || yTexts.contains("-0.1"), qPrintable(yTexts.join(' ')));
    const QPointF point = display_->trace().front()[50];
    // A move beside it first: the pointer may already stand there from the view before.
    QTest::mouseMove(plot_, plot_->toPixels(point).toPoint() + QPoint(1, 0));
    QTest::mouseMove(plot_, plot_->toPixels(point).toPoint());
    QTRY_VERIFY(!plot_->readoutText().isEmpty());
    const QString readout = plot_->readoutText();
    // The second field from the end is the value, just before the unit.
    const QString value = readout.section(' ', -2, -2);
    bool number = false;
    value.toDouble(&number);
    QVERIFY2(number, qPrintable(readout));
  }
  // The value labels keep their own prefixed form.
  combo->setCurrentIndex(MeasurementDisplay::LogMag);
  // The bottom value is computed in float, as the data are held, so it matches the label's number
  // exactly.
  QCOMPARE(display_->findChild<QLabel*>("Label1(1)")->text(),
           QString::fromStdString(FormatWithPrefix(static_cast<double>(20 * std::log10(0.95f)))));
}

void PlotToolsTest::saveDataWritesWhatIsPlotted_data() {
  QTest::addColumn<int>("view");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("header");
  // The header pairs the abscissa, Frequency [Hz] or Time [Sec], with the view and its unit.
  QTest::newRow("Mag of an FRF") << int(MeasurementDisplay::Mag) << "FRF" << "Frequency [Hz],Mag [m/s2/N]";
  QTest::newRow("Phase") << int(MeasurementDisplay::Phase) << "FRF" << "Frequency [Hz],Phase [deg]";
  QTest::newRow("LogMag of a time record") << int(MeasurementDisplay::LogMag) << "TIME"
                                           << "Time [Sec],LogMag [dB]";
}

void PlotToolsTest::saveDataWritesWhatIsPlotted() {
  QFETCH(int, view);
  QFETCH(QString, kind);
  QFETCH(QString, header);
  // Every row uses an end of 0.5, so each written abscissa is the line index × 0.5/400.
  test::SetMeasurement(*state_, Resonance(), kind.toStdString(), 0, 0.5);
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(view);
  display_->RedrawMeasurement();

  // The file is named after the row's data tag, with spaces turned to underscores.
  const QString path = dir_.filePath(QString(QTest::currentDataTag()).replace(" ", "_") + ".csv");
  chooseInNextFileDialog(path);
  display_->saveDataAction()->trigger();
  QTRY_COMPARE(dialogs_, 1);
  QTRY_VERIFY(QFile::exists(path));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  QCOMPARE(lines.front().trimmed(), header.toUtf8());

  std::vector<QPointF> plotted;
  for (const QPolygonF& run : display_->trace())
    for (const QPointF& p : run) plotted.push_back(p);
  // The last line ends in a newline, so splitting leaves one empty entry after the points.
  QCOMPARE(lines.size(), qsizetype(plotted.size()) + 2);  // header, points, empty after the last
  for (std::size_t i = 0; i < plotted.size(); ++i) {
    const QList<QByteArray> fields = lines[qsizetype(i) + 1].trimmed().split(',');
    QCOMPARE(fields.size(), 2);
    // QCOMPARE on doubles is fuzzy in QtTest.
    QCOMPARE(fields[0].toDouble(), plotted[i].x() * 0.5 / 400);
    QCOMPARE(fields[1].toDouble(), plotted[i].y());
  }
  QCOMPARE(sink_.count(), 0);
}

void PlotToolsTest::aFailedSaveIsReported() {
  // The "missing" directory does not exist, so neither file can be written.
  const QString path = dir_.filePath("missing/data.csv");
  QVERIFY(!display_->saveData(path));
  QVERIFY(!display_->savePlot(dir_.filePath("missing/plot.png")));
  // Each failed save reports one message. The first one names the data file.
  QCOMPARE(sink_.count(), 2);
  QVERIFY(QString::fromStdString(sink_.messages[0].text).contains("data.csv"));
  QVERIFY(!QFile::exists(path));
}

}  // namespace kt

// QTEST_MAIN creates the QApplication and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(kt::PlotToolsTest)
#include "plot_tools_test.moc"
