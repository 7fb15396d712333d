/*
 * Exercises FactorDialog through its named child widgets, against a fresh ProgramState and a
 * recording message sink built before every test. Each test finds controls by object name, types
 * into line edits, clicks buttons and moves scroll bars, then checks widget texts, the channel
 * settings and what the sink caught. The dialog reads the settings when shown or reactivated, so
 * tests change settings before show() or between reactivations. A refusal shows up as one sink
 * message; acceptance or closing shows up as the dialog being deleted, which discarded() detects.
 */
#include "ui/views/factor_dialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <memory>

#include "core/program_state.h"
#include "tests/support/recording_sink.h"
#include "tests/ui/support/control.h"

using kt::FactorDialog;
using kt::ProgramState;

class FactorDialogTest : public QObject {
  Q_OBJECT

 private:
  // Looks up a child of the dialog by object name; names such as "Text1(0)" carry the control's
  // index.
  template <typename T>
  T* find(const char* name) {
    return kt::test::Control<T>(*dialog_, QLatin1String(name));
  }
  QString text(const char* label) { return find<QLabel>(label)->text(); }
  // Clearing first makes the keystrokes replace the text rather than insert at the caret; an empty
  // string leaves the box empty.
  void type(const char* box, const QString& s) {
    auto* edit = find<QLineEdit>(box);
    edit->clear();
    QTest::keyClicks(edit, s);
  }
  void click(const char* button) { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
  // Sends the deactivate and activate events straight to the dialog, synchronously and without the
  // window system, so a test can trigger the reload that reactivation causes.
  void reactivate() {
    QEvent away(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(dialog_, &away);
    QEvent back(QEvent::WindowActivate);
    QCoreApplication::sendEvent(dialog_, &back);
  }
  // A deleteLater only takes effect from the event loop; flushing the pending DeferredDelete
  // events here lets the QPointer go null before the check.
  bool discarded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog_.isNull();
  }

  std::unique_ptr<ProgramState> state_;
  kt::test::RecordingSink sink_;
  // Held as a QPointer so that cleanup's delete becomes a no-op once the dialog has deleted
  // itself.
  QPointer<FactorDialog> dialog_;

 private slots:
  // Runs before every test, so each starts from default settings: factor 1.0, coupling 0, and the
  // unit indices 4 and 1 that the first test reads back.
  void init() {
    state_ = std::make_unique<ProgramState>();
    sink_.clear();
    dialog_ = new FactorDialog(state_->settings.channels, sink_);
  }
  void cleanup() { delete dialog_; }

  // Before show() the box still holds its design text "1.0"; showing loads the settings, which
  // write the factor as "1".
  void startsFromTheSettingsNotTheDesignTexts() {
    QCOMPARE(find<QLineEdit>("Text1(0)")->text(), QStringLiteral("1.0"));
    dialog_->show();
    QCOMPARE(text("Label1(2)"), QStringLiteral("N"));
    QCOMPARE(text("Label1(3)"), QStringLiteral("m/s2"));
    QCOMPARE(find<QScrollBar>("HSfact1(0)")->value(), 4);
    QCOMPARE(find<QScrollBar>("HSfact1(1)")->value(), 1);
    QCOMPARE(find<QLineEdit>("Text1(0)")->text(), QStringLiteral("1"));
    QCOMPARE(find<QLineEdit>("Text1(1)")->text(), QStringLiteral("1"));
    QVERIFY(find<QRadioButton>("Option1(0)")->isChecked());
    QVERIFY(find<QRadioButton>("Option2(0)")->isChecked());
  }

  void hasTheNamedControlsAndTheDesignSize() {
    QCOMPARE(dialog_->objectName(), QStringLiteral("frmFact"));
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("Measurement Factor"));
    QVERIFY(!(dialog_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!dialog_->isModal());
    QCOMPARE(find<QGroupBox>("Frame1")->title(), QStringLiteral("Measurement Unit"));
    QCOMPARE(find<QGroupBox>("Frame2")->title(), QStringLiteral("Calibration factor"));
    QCOMPARE(find<QGroupBox>("Frame3")->title(), QStringLiteral("Coupling"));
    for (const char* name : {"Label1(0)", "Label1(4)", "Label1(6)"})
      QCOMPARE(text(name), QStringLiteral("Channel A:"));
    for (const char* name : {"Label1(1)", "Label1(5)", "Label1(8)"})
      QCOMPARE(text(name), QStringLiteral("Channel B:"));
    QCOMPARE(find<QRadioButton>("Option1(1)")->text(), QStringLiteral("DC"));
    QCOMPARE(find<QRadioButton>("Option2(1)")->text(), QStringLiteral("DC"));
    QCOMPARE(find<QPushButton>("Command1")->text(), QStringLiteral("OK"));

    const QScreen* screen = dialog_->screen();
    // Design sizes are in twips, 1440 per inch: at 96 dpi, 2895*96/1440 = 193 wide and
    // 3975*96/1440 = 265 high.
    const QSize expected(qRound(2895 * screen->logicalDotsPerInchX() / 1440),
                         qRound(3975 * screen->logicalDotsPerInchY() / 1440));
    QCOMPARE(dialog_->minimumSize(), expected);
    QCOMPARE(dialog_->maximumSize(), expected);
    const QRect area = screen->geometry();
    // Centred on the whole screen with integer halves: on a 1920x1080 screen at 96 dpi, 960-96 =
    // 864 and 540-132 = 408.
    QCOMPARE(dialog_->pos(), QPoint(area.width() / 2 - expected.width() / 2,
                                    area.height() / 2 - expected.height() / 2));
  }

  // The shown text drops the zero before the point and writes large values with an E+ exponent, as
  // in ".5" and "1E+20".
  void showsTheCalibrationFactor_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one") << 1.0 << "1";
    QTest::newRow("half") << 0.5 << ".5";
    QTest::newRow("two and a half") << 2.5 << "2.5";
    QTest::newRow("negative below one") << -0.25 << "-.25";
    QTest::newRow("ten to the twentieth") << 1e20 << "1E+20";
    QTest::newRow("zero") << 0.0 << "0";
  }
  void showsTheCalibrationFactor() {
    QFETCH(double, factor);
    QFETCH(QString, shown);
    // Set before show() because showing is what reads the factor into the box.
    state_->settings.channels[1].CalibrationFactor = factor;
    dialog_->show();
    QCOMPARE(find<QLineEdit>("Text1(1)")->text(), shown);
  }

  // OK stores the factors only when both boxes hold a number as written; otherwise it names
  // the box and the text, stores nothing (the coupling included) and the dialog stays open.
  void okStoresOnlyANumberAsWritten_data() {
    // Rows with an empty message are accepted. A stored value of 0 marks a refused row, which
    // works because 0 itself is refused and never stored.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");  // 0: refused
    QTest::addColumn<QString>("message");
    QTest::newRow("decimal comma")
        << "1,5" << 0.0
        << "Calibration factor, Channel A: '1,5' is not a number: the decimal mark is a point";
    QTest::newRow("with a unit") << "2.5x" << 0.0
                                 << "Calibration factor, Channel A: '2.5x' is not a number";
    QTest::newRow("letters") << "abc" << 0.0
                             << "Calibration factor, Channel A: 'abc' is not a number";
    QTest::newRow("empty") << "" << 0.0 << "Calibration factor, Channel A: the box is empty";
    QTest::newRow("zero") << "0" << 0.0
                          << "Calibration factor, Channel A: a calibration factor of 0 would "
                             "divide by zero";
    QTest::newRow("blanks around") << " 2.5 " << 2.5 << "";
    QTest::newRow("exponent") << "1E-3" << 1e-3 << "";
    QTest::newRow("no zero before the point") << ".5" << 0.5 << "";
    QTest::newRow("negative") << "-2" << -2.0 << "";
  }
  void okStoresOnlyANumberAsWritten() {
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, message);
    dialog_->show();
    type("Text1(0)", typed);
    // Channel B gets a valid 7 so that only channel A's text decides the outcome; the coupling
    // click must be stored only on acceptance.
    type("Text1(1)", QStringLiteral("7"));
    click("Option1(1)");
    click("Command1");
    // On refusal the dialog is neither deleted nor hidden, the typed text stays, and neither
    // channel's factor nor channel A's coupling has changed.
    if (stored == 0) {
      QCOMPARE(sink_.count(), 1);
      QCOMPARE(QString::fromStdString(sink_.messages[0].text), message);
      QCOMPARE(QString::fromStdString(sink_.messages[0].title), QStringLiteral("Measurement Factor"));
      QVERIFY(!discarded());
      QVERIFY(dialog_->isVisible());
      QCOMPARE(find<QLineEdit>("Text1(0)")->text(), typed);
      QCOMPARE(state_->settings.channels[0].CalibrationFactor, 1.0);
      QCOMPARE(state_->settings.channels[1].CalibrationFactor, 1.0);
      QCOMPARE(state_->settings.channels[0].Coupling, 0);
      return;
    }
    QCOMPARE(sink_.count(), 0);
    QCOMPARE(state_->settings.channels[0].CalibrationFactor, stored);
    QCOMPARE(state_->settings.channels[1].CalibrationFactor, 7.0);
    QCOMPARE(state_->settings.channels[0].Coupling, 1);
    QVERIFY(discarded());
  }

  // Channel B's box is checked too, and the refusal names it.
  void okNamesChannelBsBox() {
    dialog_->show();
    type("Text1(0)", QStringLiteral("3"));
    type("Text1(1)", QStringLiteral("1,25"));
    click("Command1");
    QCOMPARE(sink_.count(), 1);
    QCOMPARE(QString::fromStdString(sink_.messages[0].text),
             QStringLiteral("Calibration factor, Channel B: '1,25' is not a number: the decimal "
                            "mark is a point"));
    QCOMPARE(state_->settings.channels[0].CalibrationFactor, 1.0);
    type("Text1(1)", QStringLiteral("1.25"));
    click("Command1");
    QCOMPARE(state_->settings.channels[0].CalibrationFactor, 3.0);
    QCOMPARE(state_->settings.channels[1].CalibrationFactor, 1.25);
    QVERIFY(discarded());
  }

  // Moving a unit bar writes UnitIndex into the settings at once, so it survives reactivation;
  // factor and coupling edits live only in the widgets until OK.
  void reactivationDropsEditsButKeepsUnitChanges() {
    dialog_->show();
    auto* bar = find<QScrollBar>("HSfact1(0)");
    // One step from unit 4 gives 5, labelled "Pa", with no OK needed.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(state_->settings.channels[0].UnitIndex, 5);
    QCOMPARE(text("Label1(2)"), QStringLiteral("Pa"));
    type("Text1(0)", QStringLiteral("2.5"));
    click("Option1(1)");

    reactivate();
    QCOMPARE(find<QLineEdit>("Text1(0)")->text(), QStringLiteral("1"));
    QVERIFY(find<QRadioButton>("Option1(0)")->isChecked());
    QCOMPARE(bar->value(), 5);
    QCOMPARE(text("Label1(2)"), QStringLiteral("Pa"));
    QCOMPARE(state_->settings.channels[0].CalibrationFactor, 1.0);
    QCOMPARE(state_->settings.channels[0].Coupling, 0);

    // Settings changed while the dialog was inactive show up on return; any nonzero
    // coupling reads as DC.
    state_->settings.channels[1].UnitIndex = 14;
    state_->settings.channels[1].CalibrationFactor = 0.5;
    state_->settings.channels[1].Coupling = 3;
    reactivate();
    QCOMPARE(find<QScrollBar>("HSfact1(1)")->value(), 14);
    QCOMPARE(text("Label1(3)"), QStringLiteral("volts"));
    QCOMPARE(find<QLineEdit>("Text1(1)")->text(), QStringLiteral(".5"));
    QVERIFY(find<QRadioButton>("Option2(1)")->isChecked());
    QVERIFY(find<QRadioButton>("Option1(0)")->isChecked());
  }

  // Closing stores neither factor nor coupling, but the unit index already written by the bar (14,
  // the top of its range) stays.
  void closeBoxKeepsUnitChangesOnly() {
    dialog_->show();
    find<QScrollBar>("HSfact1(1)")->triggerAction(QAbstractSlider::SliderToMaximum);
    type("Text1(1)", QStringLiteral("3"));
    click("Option2(1)");
    dialog_->close();
    QVERIFY(discarded());
    QCOMPARE(state_->settings.channels[1].UnitIndex, 14);
    QCOMPARE(state_->settings.channels[1].CalibrationFactor, 1.0);
    QCOMPARE(state_->settings.channels[1].Coupling, 0);
  }

  // The two coupling pairs sit in separate groups, so checking Option2(1) leaves Option1(0)
  // checked and OK stores 0 for A and 1 for B.
  void couplingGroupsAreIndependent() {
    dialog_->show();
    click("Option2(1)");
    QVERIFY(find<QRadioButton>("Option1(0)")->isChecked());
    QVERIFY(!find<QRadioButton>("Option2(0)")->isChecked());
    click("Command1");
    QCOMPARE(state_->settings.channels[0].Coupling, 0);
    QCOMPARE(state_->settings.channels[1].Coupling, 1);
  }

  // The bar's range is 1 to 14: stepping below the minimum stays at 1, and setValue clamps 15 to
  // 14 and 0 to 1, with the stored index and label following.
  void unitBarsStayWithinTheTable() {
    dialog_->show();
    auto* bar = find<QScrollBar>("HSfact1(0)");
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(state_->settings.channels[0].UnitIndex, 1);
    QCOMPARE(text("Label1(2)"), QStringLiteral("m/s2"));
    bar->setValue(15);
    QCOMPARE(state_->settings.channels[0].UnitIndex, 14);
    QCOMPARE(text("Label1(2)"), QStringLiteral("volts"));
    bar->setValue(0);
    QCOMPARE(state_->settings.channels[0].UnitIndex, 1);
  }
};

// Creates the application and runs each private slot as a test, with init before and cleanup after
// each one.
QTEST_MAIN(FactorDialogTest)
#include "factor_dialog_test.moc"
