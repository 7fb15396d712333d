/*
 * Tests the measurement display window: its six labels, the view list, the traced polylines, the
 * plot scale, its size, place and title, and the suffix rule for saved files. Each test fills a
 * ProgramState with test::SetMeasurement and then builds a MeasurementDisplay over it. The helpers
 * in the unnamed namespace find child widgets by object name, flatten the trace, and read red
 * pixels from a grab of the plot area. The plotted values are checked through trace() and
 * plotScale(), and a few tests also check the rendered pixels.
 */
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

#include "core/program_state.h"
#include "tests/ui/support/control.h"
#include "tests/ui/views/measurement_fixture.h"
#include "ui/views/measurement_display.h"

// Needed so that these types can be held in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(std::vector<kt::DataPoint>)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(kt::PlotScale)

namespace kt {
namespace {

QLabel* Label(QWidget& w, int i) { return test::Control<QLabel>(w, "Label1", i); }

QComboBox* Combo(QWidget& w) { return w.findChild<QComboBox*>("Combo1"); }

QStringList LabelTexts(QWidget& w) {
  QStringList texts;
  // Label order as the tests use it: 0 top value, 1 bottom value, 2 abscissa start, 3 abscissa
  // end, 4 view name, 5 unit.
  for (int i = 0; i < 6; ++i) texts << Label(w, i)->text();
  return texts;
}

// Joins every run of the trace in order, so the gaps between runs cannot be seen in the result.
std::vector<double> TraceYs(const MeasurementDisplay& d) {
  std::vector<double> ys;
  for (const QPolygonF& run : d.trace())
    for (const QPointF& p : run) ys.push_back(p.y());
  return ys;
}

// Rows of the plot area holding red pixels (a line between two rows tints both).
QList<int> RedRows(QWidget* plot) {
  const QImage image = plot->grab().toImage();
  QList<int> rows;
  // A row is listed once, at its first red pixel, so the result is a sorted list of rows with no
  // duplicates.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Reddish rather than pure red, so that pixels blended by antialiasing still count.
      if (c.red() > 200 && c.green() < 160 && c.blue() < 160) {
        rows << y;
        break;
      }
    }
  }
  return rows;
}

// The rows a level line at pixel height y covers.
QList<int> RowsOfLevelLine(double y) {
  QList<int> rows;
  // Lists the rows from floor(y - 0.5) to floor(y + 0.5). For y = 10.5 this gives row 10 only, and
  // for y = 10.0 it gives rows 9 and 10. The 1e-9 keeps a line that sits exactly on a pixel centre
  // to one row.
  for (int row = static_cast<int>(std::floor(y - 0.5 + 1e-9));
       row <= static_cast<int>(std::floor(y + 0.5 - 1e-9)); ++row)
    rows << row;
  return rows;
}

}  // namespace

class MeasurementDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void savedFileTakesTheChosenTypesSuffix_data();
  void savedFileTakesTheChosenTypesSuffix();
  void beforeAnyMeasurement();
  void abscissaLabelsAndTitle_data();
  void abscissaLabelsAndTitle();
  void views_data();
  void views();
  void flatLineIsDrawnAcrossTheMiddleAndRetained();
  void labelClickOpensTheViewList();
  void viewKeptWhileHiddenAndResetAfterClose();
  void dataLengthBeyondTheDataHeld();
  void traceOnAndBeyondTheEdges();
  void valuesThatAreNotFinite();
  void noMeasurementKeepsTheLastDrawing();
};

void MeasurementDisplayTest::beforeAnyMeasurement() {
  ProgramState state;
  MeasurementDisplay d(state);
  QCOMPARE(d.objectName(), QString("MEAS"));
  // The end label reads "5.0k" here, in lower case, but "5.0K" after a redraw of a 5000 Hz
  // measurement.
  const QStringList created = {"1.0", "0.0", "0.0", "5.0k", "Mag", "Hz"};
  QCOMPARE(LabelTexts(d), created);
  QCOMPARE(d.viewIndex(), int(MeasurementDisplay::Mag));
  QStringList items;
  for (int i = 0; i < Combo(d)->count(); ++i) items << Combo(d)->itemText(i);
  QCOMPARE(items, QStringList({"Real", "Imag", "Mag", "LogMag", "Phase"}));

  // Sizes are given in 1/1440 inch and scaled by the logical DPI. At 96 dpi the window is 6450 *
  // 96 / 1440 = 430 by 2955 * 96 / 1440 = 197 pixels.
  const int w = qRound(6450 * d.logicalDpiX() / 1440.0);
  const int h = qRound(2955 * d.logicalDpiY() / 1440.0);
  QCOMPARE(d.size(), QSize(w, h));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred across the screen, with its top a third of its height above the screen's middle.
  QCOMPARE(d.pos(), QPoint(screen.width() / 2 - w / 2, screen.height() / 2 - h / 3));

  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QCOMPARE(d.windowTitle(), QString("Measurement Display"));
  QCOMPARE(LabelTexts(d), created);
  QVERIFY(Combo(d)->isHidden());
  QVERIFY(d.trace().isEmpty());
}

void MeasurementDisplayTest::abscissaLabelsAndTitle_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<double>("end");
  QTest::addColumn<QString>("endText");
  QTest::addColumn<QString>("unit");
  // The end value is scaled with K or m: 5000 is "5.0K" and 0.5 is "500.0m". 500 and 1000 are
  // printed as they are, so 1000 does not become "1.0K".
  QTest::newRow("FRF to 5000 Hz") << "FRF" << 5000.0 << "5.0K" << "Hz";
  QTest::newRow("APS") << "APS" << 500.0 << "500.0" << "Hz";
  QTest::newRow("COH") << "COH" << 2e4 << "20.0K" << "Hz";
  QTest::newRow("CPS") << "CPS" << 5000.0 << "5.0K" << "Hz";
  // Only TIME gives "Sec" as the unit. Every other kind, including no kind at all, gives "Hz".
  QTest::newRow("TIME to 0.5 s") << "TIME" << 0.5 << "500.0m" << "Sec";
  QTest::newRow("no kind") << "" << 1000.0 << "1000.0" << "Hz";
}

void MeasurementDisplayTest::abscissaLabelsAndTitle() {
  QFETCH(QString, kind);
  QFETCH(double, end);
  ProgramState state;
  test::SetMeasurement(state, {{1, 0}, {2, 0}, {3, 0}}, kind.toStdString(), 0, end);
  state.CurrentFileName = "001X002Z.FRF";
  MeasurementDisplay d(state);
  d.RedrawMeasurement();
  QTEST(Label(d, 3)->text(), "endText");
  QCOMPARE(Label(d, 2)->text(), QString("0.0"));
  QTEST(Label(d, 5)->text(), "unit");
  // Only CurrentFileName is set here, so "SRC.DAT" is the source name left in place by
  // SetMeasurement.
  QCOMPARE(d.windowTitle(), QString(" SRC.DAT : 001X002Z.FRF"));

  // The title is built anew at each redraw from the names as they stand.
  state.CurrentFileName = "SETUP.TXT";
  d.RedrawMeasurement();
  QCOMPARE(d.windowTitle(), QString(" SRC.DAT : SETUP.TXT"));

  // Names decode as the DOF list shows them: UTF-8 when valid, 8-bit code page bytes as such.
  state.measurement.SourceFileName = "M\xC4SS.DAT";
  state.CurrentFileName = "S\xC3\xA9TUP.TXT";
  d.RedrawMeasurement();
  QCOMPARE(d.windowTitle(), QString::fromLatin1(" M\xC4SS.DAT : S\xE9TUP.TXT"));
}

void MeasurementDisplayTest::views_data() {
  QTest::addColumn<int>("view");
  QTest::addColumn<std::vector<DataPoint>>("points");
  QTest::addColumn<std::vector<double>>("ys");
  QTest::addColumn<QString>("topText");
  QTest::addColumn<QString>("bottomText");
  QTest::addColumn<PlotScale>("scale");

  using P = std::vector<DataPoint>;
  using Y = std::vector<double>;
  // Equal values give no range, so the scale falls back to -50 to 50. The labels still show the
  // data's own extremes.
  QTest::newRow("real, all equal") << 0 << P{{2, 0}, {2, 0}, {2, 0}} << Y{2, 2, 2} << "2.0"
                                   << "2.0" << PlotScale{0, -50, 2, 50};
  QTest::newRow("real, all zero") << 0 << P{{0, 0}, {0, 0}} << Y{0, 0} << "0.0" << "0.0"
                                  << PlotScale{0, -50, 1, 50};
  // A real range uses the data's extremes as they are: -0.25 is labelled "-250.0m" and 5000 is
  // labelled "5.0K".
  QTest::newRow("real, range") << 0 << P{{-0.25, 9}, {5000, 1}} << Y{-0.25, 5000} << "5.0K"
                               << "-250.0m" << PlotScale{0, -0.25, 1, 5000};
  QTest::newRow("imag of real data") << 1 << P{{1, 0}, {3, 0}} << Y{0, 0} << "0.0" << "0.0"
                                     << PlotScale{0, -50, 1, 50};
  QTest::newRow("imag, range") << 1 << P{{1, -2}, {3, 4}} << Y{-2, 4} << "4.0" << "-2.0"
                               << PlotScale{0, -2, 1, 4};
  // The magnitudes of (3, 4) and (-6, 8) are 5 and 10, so the bottom is 0 and the top is 10.
  QTest::newRow("mag") << 2 << P{{3, 4}, {0, 0}, {-6, 8}} << Y{5, 0, 10} << "10.0" << "0.0"
                       << PlotScale{0, 0, 2, 10};
  // A zero magnitude (a DC line) no longer puts the bottom at 0 dB: the bottom comes from
  // the smallest magnitude that is not zero, and zero points lie on the bottom edge.
  QTest::newRow("log mag, zero magnitude drawn at the bottom edge")
      << 3 << P{{0, 0}, {10, 0}, {0, -100}} << Y{20, 20, 40} << "40.0" << "20.0"
      << PlotScale{0, 20, 2, 40};
  QTest::newRow("log mag, maximum below 1 with a zero point stays upright")
      << 3 << P{{0, 0}, {0.1f, 0}, {0.01f, 0}} << Y{-40, -20, -40} << "-20.0" << "-40.0"
      << PlotScale{0, -40, 2, -20};
  // With a single non-zero magnitude there is no range, so the fallback of -50 to 50 applies. The
  // zero then lies at -50, while both labels show -20.
  QTest::newRow("log mag, one magnitude besides zeros: zeros at the bottom edge")
      << 3 << P{{0, 0}, {0.1f, 0}} << Y{-50, -20} << "-20.0" << "-20.0"
      << PlotScale{0, -50, 1, 50};
  QTest::newRow("log mag, all zero keeps the line in the middle")
      << 3 << P{{0, 0}, {0, 0}} << Y{0, 0} << "0.0" << "0.0" << PlotScale{0, -50, 1, 50};
  QTest::newRow("log mag, equal magnitudes") << 3 << P{{1, 0}, {0, 1}} << Y{0, 0} << "0.0"
                                             << "0.0" << PlotScale{0, -50, 1, 50};
  // Phase always labels and scales at -180 to 180, whatever the data.
  QTest::newRow("phase quadrants")
      << 4 << P{{5, 5}, {0, 1}, {1, 0}, {-1, 1}, {-1, -1}, {0, -1}, {-1, 0}, {0, 0}, {1, 1}}
      << Y{0, 90, 0, 135, -135, -90, 0, 0, 45} << "180.0" << "-180.0"
      << PlotScale{0, -180, 8, 180};
}

void MeasurementDisplayTest::views() {
  QFETCH(int, view);
  QFETCH(std::vector<DataPoint>, points);
  QFETCH(std::vector<double>, ys);
  QFETCH(PlotScale, scale);
  ProgramState state;
  test::SetMeasurement(state, points);
  MeasurementDisplay d(state);
  // Choosing the view through the combo box alone is enough to redraw the trace, with no call to
  // RedrawMeasurement.
  Combo(d)->setCurrentIndex(view);

  QCOMPARE(d.viewIndex(), view);
  QCOMPARE(Label(d, 4)->text(), Combo(d)->itemText(view));
  // Data with no gaps is drawn as a single run.
  QCOMPARE(d.trace().size(), 1);
  const std::vector<double> drawn = TraceYs(d);
  QCOMPARE(drawn.size(), ys.size());
  for (std::size_t i = 0; i < ys.size(); ++i) {
    QVERIFY2(std::fabs(drawn[i] - ys[i]) < 1e-4, qPrintable(QString("point %1: %2").arg(i).arg(drawn[i])));
    // Each point's x is its index, not its abscissa value.
    QCOMPARE(d.trace()[0][static_cast<qsizetype>(i)].x(), double(i));
  }
  QTEST(Label(d, 0)->text(), "topText");
  QTEST(Label(d, 1)->text(), "bottomText");
  const PlotScale s = d.plotScale();
  QCOMPARE(s.xLeft, scale.xLeft);
  QCOMPARE(s.xRight, scale.xRight);
  QVERIFY2(std::fabs(s.yTop - scale.yTop) < 1e-4, qPrintable(QString::number(s.yTop)));
  QVERIFY2(std::fabs(s.yBottom - scale.yBottom) < 1e-4, qPrintable(QString::number(s.yBottom)));
}

void MeasurementDisplayTest::flatLineIsDrawnAcrossTheMiddleAndRetained() {
  ProgramState state;
  test::SetMeasurement(state, std::vector<DataPoint>(50));
  MeasurementDisplay d(state);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  auto* plot = d.findChild<PlotArea*>("Picture1");
  QVERIFY(plot);

  const double middle = plot->toPixels(QPointF(0, 0)).y();
  // y = 0 maps to the centre of the plot's pixel rows. A height of 101 gives 50.5, which is one
  // row, and a height of 100 gives 50.0, which covers rows 49 and 50.
  QCOMPARE(middle, 0.5 + (plot->height() - 1) / 2.0);
  const QList<int> middleRows = RowsOfLevelLine(middle);
  QCOMPARE(RedRows(plot), middleRows);

  // New data without a redraw: exposing the plot shows the drawing it keeps.
  test::SetMeasurement(state, std::vector<DataPoint>(50, DataPoint{40, 0}));
  QCOMPARE(RedRows(plot), middleRows);

  // The next redraw draws the new data: 40 within the fallback range of -50 to 50.
  d.RedrawMeasurement();
  const QList<int> rows = RowsOfLevelLine(plot->toPixels(QPointF(0, 40)).y());
  // A higher value lies nearer the top, so it has a smaller row index.
  QVERIFY(rows.first() < middleRows.first());
  QCOMPARE(RedRows(plot), rows);
}

void MeasurementDisplayTest::labelClickOpensTheViewList() {
  ProgramState state;
  test::SetMeasurement(state, {{1, 1}, {2, 2}});
  MeasurementDisplay d(state);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));

  // Labels 0 to 3 and 5 do not open the view list. Only the view name, label 4, does.
  for (int i : {0, 1, 2, 3, 5}) {
    QTest::mouseClick(Label(d, i), Qt::LeftButton);
    QVERIFY(Combo(d)->isHidden());
  }
  QTest::mouseClick(Label(d, 4), Qt::LeftButton);
  QVERIFY(Combo(d)->isVisible());
  QVERIFY(Label(d, 4)->isHidden());
  // The combo box takes the label's place, at the same height.
  QCOMPARE(Combo(d)->y(), Label(d, 4)->y());

  // Choosing the entry already selected closes the list too.
  emit Combo(d)->activated(Combo(d)->currentIndex());
  QVERIFY(Combo(d)->isHidden());
  QVERIFY(Label(d, 4)->isVisible());
  QCOMPARE(Label(d, 4)->text(), QString("Mag"));

  QTest::mouseClick(Label(d, 4), Qt::LeftButton);
  // Changing the index closes the list, relabels the view and redraws the trace with the real
  // parts 1 and 2.
  Combo(d)->setCurrentIndex(MeasurementDisplay::Real);
  QVERIFY(Combo(d)->isHidden());
  QCOMPARE(Label(d, 4)->text(), QString("Real"));
  QCOMPARE(TraceYs(d), std::vector<double>({1, 2}));
}

void MeasurementDisplayTest::viewKeptWhileHiddenAndResetAfterClose() {
  ProgramState state;
  test::SetMeasurement(state, {{1, 1}, {2, 2}});
  QPointer<MeasurementDisplay> d = new MeasurementDisplay(state);
  d->show();
  Combo(*d)->setCurrentIndex(MeasurementDisplay::Phase);
  d->hide();
  // The view chosen before hiding is kept when the window is shown again.
  d->showMeasurement();
  QCOMPARE(d->viewIndex(), int(MeasurementDisplay::Phase));
  QCOMPARE(Label(*d, 4)->text(), QString("Phase"));

  QSignalSpy closed(d.data(), &MeasurementDisplay::closed);
  d->close();
  QCOMPARE(closed.count(), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Closing emits closed once and deletes the window on deferred delete, so the guarded pointer
  // becomes null.
  QVERIFY(d.isNull());

  d = new MeasurementDisplay(state);
  // A new window starts at Mag again, so the chosen view is not kept in the ProgramState.
  QCOMPARE(d->viewIndex(), int(MeasurementDisplay::Mag));
  QCOMPARE(Label(*d, 4)->text(), QString("Mag"));
  delete d;
}

void MeasurementDisplayTest::dataLengthBeyondTheDataHeld() {
  ProgramState state;
  // The last argument, 1000, sets the abscissa's right end beyond the three points held. Only
  // those three points are drawn, but the scale still reaches 1000 in every view.
  test::SetMeasurement(state, {{1, 0}, {2, 0}, {3, 0}}, "FRF", 0, 5000, 1000);
  MeasurementDisplay d(state);
  d.show();
  for (int view = 0; view < 5; ++view) {
    Combo(d)->setCurrentIndex(view);
    QCOMPARE(d.trace().size(), 1);
    QCOMPARE(d.trace()[0].size(), 3);
    QCOMPARE(d.plotScale().xRight, 1000.0);
  }
  state.measurement.MeasurementData.clear();
  d.RedrawMeasurement();
  QVERIFY(d.trace().isEmpty());
  // With no data, the trace is empty and the title ends after the colon.
  QCOMPARE(d.windowTitle(), QString(" SRC.DAT : "));
}

void MeasurementDisplayTest::traceOnAndBeyondTheEdges() {
  ProgramState state;
  test::SetMeasurement(state, {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1e30f, 0}});
  // Extremes a hair below the level part (rounding) and far below the last point (left
  // from a shorter measurement).
  state.measurement.MaxReal = std::nextafter(1.0f, 0.0f);
  MeasurementDisplay d(state);
  d.show();
  Combo(d)->setCurrentIndex(MeasurementDisplay::Real);
  // The top of the scale is the stored MaxReal as it stands, not recomputed from the points, so
  // points at 1 and 1e30 lie on or above the top edge.
  QCOMPARE(d.plotScale().yTop, double(std::nextafter(1.0f, 0.0f)));
  auto* plot = d.findChild<PlotArea*>("Picture1");
  const QImage image = plot->grab().toImage();
  int redInTopRow = 0;
  for (int x = 0; x < image.width(); ++x) {
    const QColor c = image.pixelColor(x, 0);
    if (c.red() > 200 && c.green() < 160) ++redInTopRow;
  }
  // The level line at the top value runs along the top row from x = 1 to x = 4 of 5.
  QVERIFY2(redInTopRow >= image.width() / 2, qPrintable(QString::number(redInTopRow)));
}

void MeasurementDisplayTest::valuesThatAreNotFinite() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  ProgramState state;
  test::SetMeasurement(state, {{1, 0}, {2, 0}, {nan, 0}, {4, 0}, {inf, 0}, {3, 0}, {5, 0}});
  Measurement& m = state.measurement;
  m.MinReal = 1;
  m.MaxReal = inf;
  m.MinMagnitude = 1;
  m.MaxMagnitude = inf;
  MeasurementDisplay d(state);
  d.show();
  for (int view : {MeasurementDisplay::Real, MeasurementDisplay::Mag, MeasurementDisplay::LogMag}) {
    Combo(d)->setCurrentIndex(view);
    // The NaN at index 2 and the infinite value at index 4 split the points into runs 0–1, 3 and
    // 5–6, so the third run starts at x = 5.
    QCOMPARE(d.trace().size(), 3);
    QCOMPARE(d.trace()[0].size(), 2);
    QCOMPARE(d.trace()[1].size(), 1);
    QCOMPARE(d.trace()[2].size(), 2);
    QCOMPARE(d.trace()[2][0].x(), 5.0);
    const PlotScale s = d.plotScale();
    // The scale comes only from the finite values, although MaxReal and MaxMagnitude are infinite.
    QVERIFY(std::isfinite(s.yTop) && std::isfinite(s.yBottom) && s.yTop != s.yBottom);
  }
  // An infinite real part with no imaginary part still has a phase, 0.
  Combo(d)->setCurrentIndex(MeasurementDisplay::Phase);
  // Only the NaN splits the phase trace, giving runs 0–1 and 3–6, with the point at index 3 having
  // phase 0.
  QCOMPARE(d.trace().size(), 2);
  QCOMPARE(d.trace()[1].first(), QPointF(3, 0));
  QCOMPARE(d.trace()[1].size(), 4);

  Combo(d)->setCurrentIndex(MeasurementDisplay::Real);
  QCOMPARE(Label(d, 0)->text(), QString("Inf"));
  QCOMPARE(Label(d, 1)->text(), QString("1.0"));
  // The top label shows the stored MaxReal, "Inf", but the scale uses the finite range 1 to 5 over
  // indices 0 to 6.
  QCOMPARE(d.plotScale(), (PlotScale{0, 1, 6, 5}));
  d.grab();  // painting a trace with gaps must not fail
}

void MeasurementDisplayTest::noMeasurementKeepsTheLastDrawing() {
  ProgramState state;
  test::SetMeasurement(state, {{1, 0}, {3, 0}}, "TIME", 0, 0.5);
  MeasurementDisplay d(state);
  d.show();
  const QStringList texts = LabelTexts(d);
  const QString title = d.windowTitle();
  const QList<QPolygonF> trace = d.trace();

  // With this header field at 0 and new data in place, LayoutDisplay leaves the labels, title and
  // trace as they were.
  state.measurement.header.IntGroup1[3] = 0;
  state.measurement.MeasurementData = {{7, 0}};
  d.LayoutDisplay();
  QCOMPARE(LabelTexts(d), texts);
  QCOMPARE(d.windowTitle(), title);
  QCOMPARE(d.trace(), trace);
}

// A save dialog's name takes the chosen type's suffix: typed "x.pdf" while PNG is chosen is
// "x.png" (under Windows the dialog hands back "x.pdf.png"), never both.
void MeasurementDisplayTest::savedFileTakesTheChosenTypesSuffix_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("saved");
  const QString png = QStringLiteral("PNG image (*.png)");
  QTest::newRow("as chosen") << "/d/x.png" << png << "/d/x.png";
  QTest::newRow("no suffix") << "/d/x" << png << "/d/x.png";
  QTest::newRow("another type typed") << "/d/x.pdf" << png << "/d/x.png";
  QTest::newRow("doubled by the dialog") << "/d/x.pdf.png" << png << "/d/x.png";
  // The suffix is matched regardless of case, so an upper-case ".PNG" is kept as typed.
  QTest::newRow("upper case kept") << "/d/X.PNG" << png << "/d/X.PNG";
  // The trailing ".5" is not replaced, and ".png" is appended after it, whereas a typed ".pdf" is
  // replaced.
  QTest::newRow("a dot in the name") << "/d/run 2.5" << png << "/d/run 2.5.png";
  QTest::newRow("PDF chosen") << "/d/x.png" << "PDF document (*.pdf)" << "/d/x.pdf";
  QTest::newRow("data") << "/d/x.png" << "CSV files (*.csv)" << "/d/x.csv";
}

void MeasurementDisplayTest::savedFileTakesTheChosenTypesSuffix() {
  QFETCH(QString, path);
  QFETCH(QString, filter);
  QFETCH(QString, saved);
  // WithChosenSuffix takes the path and the filter text, and the suffix comes from the filter's
  // pattern.
  QCOMPARE(WithChosenSuffix(path, filter), saved);
}

}  // namespace kt

QTEST_MAIN(kt::MeasurementDisplayTest)
#include "measurement_display_test.moc"
