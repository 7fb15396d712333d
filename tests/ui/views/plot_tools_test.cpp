// The measurement display's axes, grid and readout, and its "Save plot..." and "Save data..."
// context menu, with the tick and readout texts behind them.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <vector>

#include "core/program_state.h"
#include "tests/support/recording_sink.h"
#include "tests/ui/views/measurement_fixture.h"
#include "ui/views/measurement_display.h"
#include "ui/views/plot_area.h"
#include "ui/views/plot_axes.h"

Q_DECLARE_METATYPE(std::vector<double>)

namespace kt {
namespace {

// An FRF of 401 lines from 0 to 5000 Hz with a resonance.
std::vector<DataPoint> Resonance() {
  std::vector<DataPoint> points;
  for (int i = 0; i <= 400; ++i) {
    const double f = i / 400.0;
    const double re = 0.25 - f * f;
    const double im = 0.05 * f;
    const double d = re * re + im * im;
    points.push_back({static_cast<float>(re / d * 1e-3), static_cast<float>(-im / d * 1e-3)});
  }
  return points;
}

int GridPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(225, 225, 225)) ++n;
  return n;
}

}  // namespace

class PlotToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void ticks_data();
  void ticks();
  void texts_data();
  void texts();
  void axesAndGridUnderTheTrace();
  void readoutFollowsTheMouse();
  void viewBoxShowsItsLongestEntry();
  void savePlotWritesAPngOfThePlotsSize();
  void saveDataWritesWhatIsPlotted_data();
  void saveDataWritesWhatIsPlotted();
  void aFailedSaveIsReported();

 private:
  // Chooses path in the next file dialog once it shows.
  void chooseInNextFileDialog(const QString& path);

  std::unique_ptr<ProgramState> state_;
  std::unique_ptr<MeasurementDisplay> display_;
  PlotArea* plot_ = nullptr;
  test::RecordingSink sink_;
  QTemporaryDir dir_;
  int dialogs_ = 0;
};

void PlotToolsTest::init() {
  state_ = std::make_unique<ProgramState>();
  test::SetMeasurement(*state_, Resonance());
  display_ = std::make_unique<MeasurementDisplay>(*state_);
  display_->setAttribute(Qt::WA_DeleteOnClose, false);
  display_->setMessageSink(&sink_);
  display_->resize(700, 400);
  display_->showMeasurement();
  QVERIFY(QTest::qWaitForWindowExposed(display_.get()));
  plot_ = display_->findChild<PlotArea*>("Picture1");
  QVERIFY(plot_);
  sink_.clear();
  dialogs_ = 0;
}

void PlotToolsTest::cleanup() {
  display_.reset();
  state_.reset();
}

void PlotToolsTest::chooseInNextFileDialog(const QString& path) {
  QTimer::singleShot(0, this, [this, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    ++dialogs_;
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

void PlotToolsTest::ticks_data() {
  QTest::addColumn<double>("lo");
  QTest::addColumn<double>("hi");
  QTest::addColumn<int>("most");
  QTest::addColumn<std::vector<double>>("expected");
  QTest::newRow("0 to 5000 Hz") << 0.0 << 5000.0 << 8 << std::vector<double>{0, 1000, 2000, 3000, 4000, 5000};
  QTest::newRow("phase") << -180.0 << 180.0 << 8 << std::vector<double>{-150, -100, -50, 0, 50, 100, 150};
  QTest::newRow("small values") << 0.0013 << 0.0031 << 4 << std::vector<double>{0.0015, 0.002, 0.0025, 0.003};
  QTest::newRow("empty range") << 2.0 << 2.0 << 8 << std::vector<double>{};
  QTest::newRow("not finite") << 0.0 << double(INFINITY) << 8 << std::vector<double>{};
}

void PlotToolsTest::ticks() {
  QFETCH(double, lo);
  QFETCH(double, hi);
  QFETCH(int, most);
  QFETCH(std::vector<double>, expected);
  const std::vector<double> got = NiceTicks(lo, hi, most);
  QCOMPARE(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    QVERIFY2(std::fabs(got[i] - expected[i]) <= 1e-12 * std::max(1.0, std::fabs(expected[i])),
             qPrintable(QString::number(got[i])));
}

void PlotToolsTest::texts_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("step");  // 0: the readout's text
  QTest::addColumn<QString>("text");
  QTest::newRow("tick as the labels show it") << 2000.0 << 1000.0 << "2.0K";
  QTest::newRow("tick of a small step") << 1050.0 << 50.0 << "1.05K";
  QTest::newRow("tick below one") << 0.0025 << 0.0005 << "2.5m";
  QTest::newRow("zero tick") << 0.0 << 0.5 << "0.0";
  QTest::newRow("readout kHz") << 1250.0 << 0.0 << "1.250K";
  QTest::newRow("readout milli") << -0.0123456 << 0.0 << "-12.35m";
  QTest::newRow("readout degrees") << 179.99 << 0.0 << "180.0";
}

void PlotToolsTest::texts() {
  QFETCH(double, value);
  QFETCH(double, step);
  QFETCH(QString, text);
  QCOMPARE(step == 0 ? ReadoutText(value) : TickText(value, step), text);
}

void PlotToolsTest::axesAndGridUnderTheTrace() {
  QVERIFY(plot_->hasAxes());
  const QImage image = plot_->grab().toImage();
  QVERIFY(GridPixels(image) > image.width());  // grid lines across the plot
  // The frame is drawn on the edges.
  QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(110, 110, 110));
  QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 1), QColor(110, 110, 110));
  // Edge labels stay as they were.
  QCOMPARE(display_->findChild<QLabel*>("Label1(3)")->text(), QString("5.0K"));
  QCOMPARE(display_->findChild<QLabel*>("Label1(5)")->text(), QString("Hz"));
}

void PlotToolsTest::readoutFollowsTheMouse() {
  QCOMPARE(plot_->readoutText(), QString());
  const QPointF point = display_->trace().front()[200];
  const QPoint at = plot_->toPixels(point).toPoint();
  QTest::mouseMove(plot_, at);
  QTRY_VERIFY(!plot_->readoutText().isEmpty());
  const QString expected = ReadoutText(2500) + " Hz   Mag " + ReadoutText(point.y());
  QCOMPARE(plot_->readoutText(), expected);

  // The log-magnitude view reads decibels.
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(MeasurementDisplay::LogMag);
  QTest::mouseMove(plot_, at + QPoint(1, 0));
  QTest::mouseMove(plot_, at);
  QTRY_VERIFY(plot_->readoutText().contains(" dB"));
  QVERIFY(plot_->readoutText().contains("LogMag"));
}

void PlotToolsTest::viewBoxShowsItsLongestEntry() {
  auto* combo = display_->findChild<QComboBox*>("Combo1");
  QTest::mouseClick(display_->findChild<QLabel*>("Label1(4)"), Qt::LeftButton);
  QVERIFY(combo->isVisible());
  QVERIFY(combo->width() >= combo->sizeHint().width());
  QVERIFY(combo->width() > combo->fontMetrics().horizontalAdvance("LogMag"));
}

void PlotToolsTest::savePlotWritesAPngOfThePlotsSize() {
  QVERIFY(plot_->actions().contains(display_->savePlotAction()));
  QCOMPARE(plot_->contextMenuPolicy(), Qt::ActionsContextMenu);
  const QString path = dir_.filePath("plot.png");
  chooseInNextFileDialog(path);
  display_->savePlotAction()->trigger();
  QTRY_COMPARE(dialogs_, 1);
  QTRY_VERIFY(QFile::exists(path));
  QImage image;
  QVERIFY(image.load(path, "PNG"));
  QCOMPARE(image.size(), plot_->size() * plot_->devicePixelRatio());
  QVERIFY(GridPixels(image) > 0);
  QCOMPARE(sink_.count(), 0);
}

void PlotToolsTest::saveDataWritesWhatIsPlotted_data() {
  QTest::addColumn<int>("view");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("header");
  QTest::newRow("Mag of an FRF") << int(MeasurementDisplay::Mag) << "FRF" << "Frequency [Hz],Mag";
  QTest::newRow("Phase") << int(MeasurementDisplay::Phase) << "FRF" << "Frequency [Hz],Phase [deg]";
  QTest::newRow("LogMag of a time record") << int(MeasurementDisplay::LogMag) << "TIME"
                                           << "Time [Sec],LogMag [dB]";
}

void PlotToolsTest::saveDataWritesWhatIsPlotted() {
  QFETCH(int, view);
  QFETCH(QString, kind);
  QFETCH(QString, header);
  test::SetMeasurement(*state_, Resonance(), kind.toStdString(), 0, 0.5);
  display_->findChild<QComboBox*>("Combo1")->setCurrentIndex(view);
  display_->RedrawMeasurement();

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
  QCOMPARE(lines.size(), qsizetype(plotted.size()) + 2);  // header, points, empty after the last
  for (std::size_t i = 0; i < plotted.size(); ++i) {
    const QList<QByteArray> fields = lines[qsizetype(i) + 1].trimmed().split(',');
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[0].toDouble(), plotted[i].x() * 0.5 / 400);
    QCOMPARE(fields[1].toDouble(), plotted[i].y());
  }
  QCOMPARE(sink_.count(), 0);
}

void PlotToolsTest::aFailedSaveIsReported() {
  const QString path = dir_.filePath("missing/data.csv");
  QVERIFY(!display_->saveData(path));
  QVERIFY(!display_->savePlot(dir_.filePath("missing/plot.png")));
  QCOMPARE(sink_.count(), 2);
  QVERIFY(QString::fromStdString(sink_.messages[0].text).contains("data.csv"));
  QVERIFY(!QFile::exists(path));
}

}  // namespace kt

QTEST_MAIN(kt::PlotToolsTest)
#include "plot_tools_test.moc"
