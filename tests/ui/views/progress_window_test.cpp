/*
 * Tests the progress window shown during a translation run: its fixed twip-based layout, the count
 * text, the labels that showProgress fills, the Stop/Continue/third-button cycle and the three
 * ways of closing. Each test builds a ProgressWindow over a local RunState, and the window writes
 * its state changes into that variable, so the tests check clicks by reading it back. Controls are
 * found by control-array name and index. The third button captioned Close hides the window and
 * emits closeClicked. The close box discards the window outside a run, but during a run it only
 * hides the window and resumes a paused run.
 */
#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include "core/problem_list.h"
#include "core/program_state.h"
#include "tests/ui/support/control.h"
#include "ui/views/progress_window.h"

namespace kt {
namespace {

// Command1 indices as design shows them: 0 is Stop, 1 the third button (Abort or Close), 2 is
// Continue.
QPushButton* Button(QWidget& w, int i) { return test::Control<QPushButton>(w, "Command1", i); }
// Label1 alternates captions and values: 1 holds the source name, 3 the count, 5 the output name.
QLabel* Label(QWidget& w, int i) { return test::Control<QLabel>(w, "Label1", i); }

// The button a click at the shared place of "Stop" and "Continue" reaches.
QWidget* FrontButton(QWidget& w) {
  // Stop and Continue have one geometry, and childAt skips hidden widgets, so this returns
  // whichever of the two is shown.
  return w.childAt(Button(w, 0)->geometry().center());
}

// At 1440 twips per inch, 6000 twips at 96 dpi gives 6000 * 96 / 1440 = 400 pixels, and 4710 twips
// gives 314.
int Twips(int twips, int dpi) { return qRound(twips * dpi / 1440.0); }

}  // namespace

class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void design();
  void countText_data();
  void countText();
  void showProgress();
  void buttons_data();
  void buttons();
  void closeHidesAndNotifies();
  void closeBoxDiscardsWithoutTouchingTheRun();
  void barTimesAndProblemsFollowTheRun();
  void closeBoxDuringARunOnlyHides();
};

void ProgressWindowTest::design() {
  RunState run = RunState::Running;
  ProgressWindow w(run);
  QCOMPARE(w.objectName(), QString("frmINFO"));
  QCOMPARE(w.windowTitle(), QString("Tranlate Information"));
  const QStringList texts = {"Source File Name:", "", "Source File Count:", "",
                             "Output File Name:", ""};
  for (int i = 0; i < 6; ++i) QCOMPARE(Label(w, i)->text(), texts[i]);
  QCOMPARE(Button(w, 0)->text(), QString("Stop"));
  QCOMPARE(Button(w, 1)->text(), QString("Abort"));
  QCOMPARE(Button(w, 2)->text(), QString("Continue"));
  // Both buttons take one rectangle; only the one in front is visible.
  QCOMPARE(Button(w, 0)->geometry(), Button(w, 2)->geometry());
  QCOMPARE(Button(w, 1)->font().pointSizeF(), 8.25);
  QVERIFY(Button(w, 1)->font().bold());
  QVERIFY(Label(w, 0)->font().bold());

  QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
  const int dx = w.logicalDpiX();
  const int dy = w.logicalDpiY();
  // Grown from 3615 x 1950 to hold the bar, the times and the problem list.
  const QSize size(Twips(6000, dx), Twips(4710, dy));
  // Equal minimum and maximum sizes fix the window's size.
  QCOMPARE(w.size(), size);
  QCOMPARE(w.minimumSize(), size);
  QCOMPARE(w.maximumSize(), size);
  // To the lower right of the screen centre, as far as the screen allows.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // With a 1920 x 1080 screen, a 1040-pixel-high work area and a 400 x 314 window: x = min(960 +
  // 200, 1920 - 400) = 1160 and y = min(540 + 157, 1040 - 314) = 697.
  QCOMPARE(w.pos(),
           QPoint(std::min(screen.width() / 2 + size.width() / 2, area.right() + 1 - size.width()),
                  std::min(screen.height() / 2 + size.height() / 2,
                           area.bottom() + 1 - size.height())));
  QVERIFY(area.contains(w.geometry()));
  QCOMPARE(Button(w, 1)->geometry(),
           QRect(Twips(4545, dx), Twips(4080, dy), Twips(960, dx), Twips(360, dy)));
  // The new parts lie between the labels and the buttons, inside the window.
  for (const char* name : {"prgFiles", "lblTime", "lblProblems", "lstProblems"}) {
    auto* part = w.findChild<QWidget*>(name);
    QVERIFY2(part, name);
    // Each added part lies below the last label and above the third button.
    QVERIFY(part->geometry().top() > Label(w, 5)->geometry().bottom());
    QVERIFY(part->geometry().bottom() < Button(w, 1)->geometry().top());
    QVERIFY(QRect(QPoint(), size).contains(part->geometry()));
  }

  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QVERIFY(w.isStopInFront());
  QCOMPARE(FrontButton(w), Button(w, 0));
  QVERIFY(!Button(w, 2)->isVisible());
}

void ProgressWindowTest::countText_data() {
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("total");
  QTest::addColumn<QString>("text");
  // A non-negative number gets one leading space, where a minus sign would stand, and two spaces
  // precede the total. The widths are never padded: 12 of 1250 gives " 12 /  1250".
  QTest::newRow("first of three") << 1 << 3 << " 1 /  3";
  QTest::newRow("three of three") << 3 << 3 << " 3 /  3";
  QTest::newRow("wide numbers") << 12 << 1250 << " 12 /  1250";
  QTest::newRow("negative") << -1 << 0 << "-1 /  0";
}

void ProgressWindowTest::countText() {
  QFETCH(int, position);
  QFETCH(int, total);
  QTEST(ProgressWindow::countText(position, total), "text");
}

void ProgressWindowTest::showProgress() {
  RunState run = RunState::Running;
  ProgressWindow w(run);
  // A new window stays hidden until showProgress shows it.
  QVERIFY(w.isHidden());
  // The position is zero-based and shown from 1, so 0 of 3 reads " 1 /  3". The name is shown
  // trimmed.
  w.showProgress("  TEST1.DAT ", 0, 3, "001X002Z.FRF");
  QVERIFY(w.isVisible());
  QCOMPARE(Label(w, 1)->text(), QString("TEST1.DAT"));
  QCOMPARE(Label(w, 3)->text(), QString(" 1 /  3"));
  QCOMPARE(Label(w, 5)->text(), QString("001X002Z.FRF"));
  w.showProgress("TEST3.DAT", 2, 3, "003X002Z.FRF");
  QCOMPARE(Label(w, 3)->text(), QString(" 3 /  3"));
  QCOMPARE(Label(w, 1)->text(), QString("TEST3.DAT"));
  QCOMPARE(run, RunState::Running);

  // A name loaded from a setup file written in an 8-bit code page shows as the DOF list
  // shows it; a name from the file list (UTF-8) shows as it was listed.
  w.showProgress("M\xC4SS1.DAT", 0, 1, "\xE9t\xE9.uff");
  QCOMPARE(Label(w, 1)->text(), QString::fromLatin1("M\xC4SS1.DAT"));
  QCOMPARE(Label(w, 5)->text(), QString::fromLatin1("\xE9t\xE9.uff"));
  // The UTF-8 spelling of the same names yields the same label texts as the 8-bit spelling above.
  w.showProgress("M\xC3\x84SS1.DAT", 0, 1, "\xC3\xA9t\xC3\xA9.uff");
  QCOMPARE(Label(w, 1)->text(), QString::fromLatin1("M\xC4SS1.DAT"));
  QCOMPARE(Label(w, 5)->text(), QString::fromLatin1("\xE9t\xE9.uff"));
}

void ProgressWindowTest::buttons_data() {
  QTest::addColumn<QString>("clicks");  // S Stop, C Continue, T third button
  QTest::addColumn<int>("state");
  QTest::addColumn<bool>("stopInFront");
  QTest::addColumn<QString>("third");
  const int running = int(RunState::Running);
  const int paused = int(RunState::Paused);
  const int abort = int(RunState::AbortRequested);
  QTest::newRow("stop") << "S" << paused << false << "Abort";
  QTest::newRow("stop, continue") << "SC" << running << true << "Abort";
  QTest::newRow("stop, continue, stop") << "SCS" << paused << false << "Abort";
  // The third button captioned Abort requests an abort and recaptions itself Close, leaving Stop
  // in front.
  QTest::newRow("abort") << "T" << abort << true << "Close";
  QTest::newRow("stop, abort") << "ST" << abort << false << "Close";
  // Continue after an abort request sets Running again, while the caption stays Close.
  QTest::newRow("stop, abort, continue") << "STC" << running << true << "Close";
}

void ProgressWindowTest::buttons() {
  QFETCH(QString, clicks);
  QFETCH(int, state);
  QFETCH(bool, stopInFront);
  RunState run = RunState::Running;
  ProgressWindow w(run);
  w.setThirdButtonCaption("Abort");
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  for (QChar c : clicks) {
    // Clicks go where the user would click: "Stop" and "Continue" share one place.
    QWidget* target = c == 'T' ? Button(w, 1) : FrontButton(w);
    // A click on the hidden one of Stop and Continue is skipped, as a user could not make it.
    if (c == 'C' && target != Button(w, 2)) continue;
    if (c == 'S' && target != Button(w, 0)) continue;
    QTest::mouseClick(target, Qt::LeftButton);
  }
  QCOMPARE(int(run), state);
  QCOMPARE(w.isStopInFront(), stopInFront);
  QCOMPARE(FrontButton(w), Button(w, stopInFront ? 0 : 2));
  // The button not in front is hidden.
  QCOMPARE(Button(w, stopInFront ? 2 : 0)->isVisible(), false);
  QTEST(w.thirdButtonCaption(), "third");
  // No click here hides the window; only the third button captioned Close does.
  QVERIFY(w.isVisible());
}

void ProgressWindowTest::closeHidesAndNotifies() {
  RunState run = RunState::Paused;
  ProgressWindow w(run);
  w.setThirdButtonCaption("Close");
  w.show();
  QSignalSpy closeClicked(&w, &ProgressWindow::closeClicked);
  QSignalSpy closed(&w, &ProgressWindow::closed);
  // With the caption Close, the third button emits closeClicked, not closed, hides the window and
  // leaves the run as it was.
  QTest::mouseClick(Button(w, 1), Qt::LeftButton);
  QCOMPARE(closeClicked.count(), 1);
  QCOMPARE(closed.count(), 0);
  QVERIFY(w.isHidden());
  QCOMPARE(run, RunState::Paused);
  QCOMPARE(w.thirdButtonCaption(), QString("Close"));

  // Shown again by the run, the window is the same one, as it was.
  w.showProgress("B.DAT", 1, 2, "OUT");
  QVERIFY(w.isVisible());
  QVERIFY(w.isStopInFront());
}

void ProgressWindowTest::closeBoxDiscardsWithoutTouchingTheRun() {
  RunState run = RunState::Paused;
  // The QPointer turns null once the window is deleted, so the test can see the deferred delete.
  QPointer<ProgressWindow> w = new ProgressWindow(run);
  w->setThirdButtonCaption("Abort");
  w->show();
  QTest::mouseClick(FrontButton(*w), Qt::LeftButton);  // Stop: "Continue" in front
  QVERIFY(!w->isStopInFront());
  QSignalSpy closed(w.data(), &ProgressWindow::closed);
  // Outside a run the close box emits closed and queues deletion, leaving the paused run paused.
  w->close();
  QCOMPARE(closed.count(), 1);
  QCOMPARE(run, RunState::Paused);
  // Runs the pending deleteLater.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(w.isNull());

  // Created afresh: "Stop" in front again, "Abort" as designed.
  w = new ProgressWindow(run);
  QVERIFY(w->isStopInFront());
  QCOMPARE(w->thirdButtonCaption(), QString("Abort"));
  // Never closed, so this window is deleted by hand.
  delete w;
}

void ProgressWindowTest::barTimesAndProblemsFollowTheRun() {
  RunState run = RunState::Running;
  ProgressWindow w(run);
  auto* bar = w.findChild<QProgressBar*>("prgFiles");
  auto* time = w.findChild<QLabel*>("lblTime");
  auto* count = w.findChild<QLabel*>("lblProblems");
  auto* list = w.findChild<QListWidget*>("lstProblems");
  QVERIFY(bar && time && count && list);

  // beginRun empties the problem list and sets the count to zero.
  w.beginRun();
  QCOMPARE(count->text(), QString("Problems: 0"));
  w.addProblem({1, "A.DAT", "File I/O Error.61", "001X001X.FRF: disk full"});
  // Times are in seconds shown as m:ss; a remaining time of -1 leaves out the estimate.
  w.showTimes(2, -1);
  w.showProgress("A.DAT", 0, 4, "");
  QCOMPARE(bar->maximum(), 4);
  // The bar counts the file being worked on, so position 0 of 4 gives value 1 of maximum 4.
  QCOMPARE(bar->value(), 1);
  QCOMPARE(time->text(), QString("Elapsed 0:02"));
  QCOMPARE(count->text(), QString("Problems: 1"));
  QCOMPARE(list->count(), 1);
  // Each problem reads "#number name: error - detail".
  QCOMPARE(list->item(0)->text(), QString("#1 A.DAT: File I/O Error.61 - 001X001X.FRF: disk full"));
  QCOMPARE(Label(w, 5)->text(), QString());

  w.addProblem({3, "<b>C.DAT", "File I/O Error.Please check the path.", ""});
  w.showTimes(6, 2);
  w.showProgress("C.DAT", 2, 4, "003X001X.FRF");
  QCOMPARE(bar->value(), 3);
  // A remaining time of 2 seconds adds ", about 0:02 left".
  QCOMPARE(time->text(), QString("Elapsed 0:06, about 0:02 left"));
  QCOMPARE(count->text(), QString("Problems: 2"));
  QCOMPARE(w.problemCount(), 2);
  // The name label is plain text, so a name such as "<b>C.DAT" would show its angle brackets
  // rather than render as markup.
  QCOMPARE(Label(w, 1)->textFormat(), Qt::PlainText);

  // The next run starts empty.
  w.beginRun();
  QCOMPARE(list->count(), 0);
  QCOMPARE(count->text(), QString("Problems: 0"));
  QCOMPARE(bar->value(), 0);
  QVERIFY(time->text().isEmpty());
}

void ProgressWindowTest::closeBoxDuringARunOnlyHides() {
  RunState run = RunState::Running;
  QPointer<ProgressWindow> w = new ProgressWindow(run);
  // After beginRun the close box only hides the window, until endRun.
  w->beginRun();
  w->addProblem({1, "A.DAT", "File I/O Error.61", ""});
  w->showProgress("A.DAT", 0, 3, "");
  QTest::mouseClick(FrontButton(*w), Qt::LeftButton);  // Stop
  QCOMPARE(run, RunState::Paused);
  QSignalSpy closed(w.data(), &ProgressWindow::closed);
  // During a run close() returns false: the window hides and stays alive, yet closed is still
  // emitted.
  QVERIFY(!w->close());
  QCOMPARE(closed.count(), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!w.isNull());
  QVERIFY(w->isHidden());
  // "Continue" went out of sight with the window, so the run goes on.
  QCOMPARE(run, RunState::Running);
  // The buttons are reset, but the problems of the run are kept.
  QVERIFY(w->isStopInFront());
  QCOMPARE(w->thirdButtonCaption(), QString("Abort"));
  QCOMPARE(w->problemCount(), 1);

  // After the run the close box discards it again.
  w->endRun();
  w->show();
  QVERIFY(w->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(w.isNull());
}

}  // namespace kt

// QTEST_MAIN creates the application and runs each private slot, feeding each _data function's
// rows to its test.
QTEST_MAIN(kt::ProgressWindowTest)
#include "progress_window_test.moc"
