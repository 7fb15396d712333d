// "Translate" from the main window: the run over the queue with its progress window (Stop,
// Continue, Abort, Close), the measurement display and the two menu items that show and hide
// them, the controls a run disables, and the window closing under a run.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tests/support/uff_read_back.h"
#include "tests/ui/support/window_fixture.h"
#include "tools/sample_data.h"
#include "ui/controls/file_list.h"
#include "ui/main/main_window.h"
#include "ui/main/measurement_windows.h"
#include "ui/main/translate_flow.h"
#include "ui/views/measurement_display.h"
#include "ui/views/plot_area.h"
#include "ui/views/progress_window.h"

using kt::MainWindow;
using kt::Command;
using kt::OptionsMenuItem;
using kt::SetupMenuItem;
using kt::MeasurementDisplay;
using kt::ProgressWindow;
using kt::RunState;
using kt::TranslateFlow;
using kt::test::Touch;

namespace {

// The three FRFs queued by every run: roving A through 1X, 1Y, 1Z against B fixed at 1X.
const QStringList kQueued = {"H01X.DAT", "H01Y.DAT", "H01Z.DAT"};
const QStringList kOutputs = {"001X001X.FRF", "001Y001X.FRF", "001Z001X.FRF"};

// Holds the run after each file (on the run's thread) until a turn of the window's thread
// has seen the window show that file: the files then come one per turn, as a slow disk
// would bring them, so that a test can act between any two of them.
class Lockstep {
 public:
  void attach(TranslateFlow& flow) {
    flow.setTurnHook([this](const kt::RunProgress& p) { wait(p.groupIndex / 4 + 1); });
  }
  void seen(int position) {
    {
      const std::lock_guard lock(mutex_);
      seen_ = std::max(seen_, position);
    }
    changed_.notify_all();
  }
  // A new run: held again.
  void restart() {
    const std::lock_guard lock(mutex_);
    seen_ = 0;
    open_ = false;
    threads_.clear();
  }
  // Lets the run go on without the window, for good.
  void open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // EachTurn watchers: without one, nothing tells the run a file was seen.
  int watchers = 0;

  // The threads the run's turns came on.
  std::vector<std::thread::id> threads() {
    const std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  void wait(int position) {
    std::unique_lock lock(mutex_);
    threads_.push_back(std::this_thread::get_id());
    // A window that never shows the file fails the test by its timeout, not by a hang here.
    changed_.wait_for(lock, std::chrono::seconds(20),
                      [&] { return open_ || seen_ >= position; });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int seen_ = 0;
  bool open_ = false;
  std::vector<std::thread::id> threads_;
};

// Calls step on every turn of the window's event loop while a run goes (and while it is
// paused), then tells the lockstep which file the progress window shows.
class EachTurn {
 public:
  EachTurn(std::function<void()> step, std::function<int()> shown, Lockstep& lockstep)
      : lockstep_(lockstep) {
    ++lockstep_.watchers;
    QObject::connect(&timer_, &QTimer::timeout, [step = std::move(step), shown, &lockstep] {
      step();
      lockstep.seen(shown());
    });
    timer_.start(0);
  }
  ~EachTurn() { stop(); }
  void stop() {
    if (timer_.isActive()) --lockstep_.watchers;
    timer_.stop();
  }

 private:
  Lockstep& lockstep_;
  QTimer timer_;
};

struct Labels {
  QString name, count, output;
  bool operator==(const Labels&) const = default;
};

QLabel* ProgressLabel(ProgressWindow* w, int i) {
  return w ? kt::test::Control<QLabel>(*w, "Label1", i) : nullptr;
}

QPushButton* ProgressButton(ProgressWindow* w, int i) {
  return w ? kt::test::Control<QPushButton>(*w, "Command1", i) : nullptr;
}

std::string ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

}  // namespace

class TranslateTest : public QObject, private kt::test::WindowFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void translatesTheQueueShowingEachFile();
  void stopWaitsBeforeTheNextFileAndContinueResumes();
  void abortAfterTheFirstFileReadsNoMore();
  void abortedSingleUffFileHoldsOneDataset();
  void settingsChangedDuringARunCountFromTheNextFile();
  void lastRunNamesTheFormatsItWrote();
  void fixedChannelChosenDuringARunCountsFromTheNextFile();
  void uffOptionsWaitWhileASingleFileMayBeOpen_data();
  void uffOptionsWaitWhileASingleFileMayBeOpen();
  void controlsAreDisabledWhileRunning();
  void emptyQueueShowsNothing();

  void informationItemShowsHidesAndFollowsTheWindow();
  void informationItemDuringARunShowsAbort();
  void abortWorksAfterTheWindowWasClosedAndReopened();
  void failingFilesAreListedAndSummedUpAfterTheRun();
  void aFileNotTranslatedLeavesNothingOnScreen();
  void closingTheProgressWindowWhilePausedLetsTheRunGoOn();
  void displayItemShowsHidesAndFollowsTheWindow();
  void displayItemDuringARunShowsTheFileJustRead();
  void eachNewMeasurementStartsUnzoomedInTheSameView();

  void closingTheMainWindowEndsTheRun_data();
  void closingTheMainWindowEndsTheRun();

  void theRunReadsAndWritesOffTheWindowsThread();
  void aTimerOnTheWindowsThreadFiresWhileTheRunIsHeld();
  void factorsChangedDuringARunCountFromTheNextFile();

 private:
  void queueThree();
  ProgressWindow* progress() const { return window_->measurementWindows().progressWindow(); }
  MeasurementDisplay* display() const { return window_->measurementWindows().display(); }
  Labels labels() const {
    ProgressWindow* w = progress();
    return {ProgressLabel(w, 1)->text(), ProgressLabel(w, 3)->text(),
            ProgressLabel(w, 5)->text()};
  }
  // True while the progress window is shown with the k-th of the three files (1-based).
  bool showing(int k) const {
    return progress() && progress()->isVisible() &&
           labels().count == ProgressWindow::countText(k, 3);
  }
  QString statusLine() const { return window_->statusLine()->text(); }
  QStringList outputs() const {
    return QDir(root_).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  }
  // The position of the file the progress window shows, 0 before the first.
  int shownPosition() const {
    auto* bar = progress() ? progress()->findChild<QProgressBar*>("prgFiles") : nullptr;
    return bar && window_->translateFlow().running() ? bar->value() : 0;
  }
  std::unique_ptr<EachTurn> eachTurn(std::function<void()> step) {
    return std::make_unique<EachTurn>(std::move(step), [this] { return shownPosition(); },
                                      lockstep_);
  }
  // "Translate", and back once the run is over.
  void translate() {
    lockstep_.restart();
    if (lockstep_.watchers == 0) lockstep_.open();
    QSignalSpy done(&window_->translateFlow(), &TranslateFlow::finished);
    window_->cmd0(Command::Translate)->click();
    QVERIFY(done.wait(20000));
  }

  Lockstep lockstep_;
};

void TranslateTest::init() {
  enterScratchFolder();  // the destination
  createWindow();
  lockstep_.attach(window_->translateFlow());
  setFolders(sampleSource(), root_);
  showWindow();
}

void TranslateTest::cleanup() {
  lockstep_.open();
  leaveScratchFolder();
  QCOMPARE(sink_.count(), 0);
}

void TranslateTest::queueThree() {
  for (const QString& name : kQueued) window_->dofLabelling().addSourceFile(name.toStdString());
}

void TranslateTest::translatesTheQueueShowingEachFile() {
  queueThree();
  QList<Labels> seen;
  auto watch = eachTurn([&] {
    if (progress() && progress()->isVisible() && (seen.isEmpty() || seen.last() != labels()))
      seen.append(labels());
  });
  translate();

  QCOMPARE(outputs(), kOutputs);
  const QList<Labels> expected = {{kQueued[0], " 1 /  3", kOutputs[0]},
                                  {kQueued[1], " 2 /  3", kOutputs[1]},
                                  {kQueued[2], " 3 /  3", kOutputs[2]}};
  QCOMPARE(seen, expected);
  QVERIFY(progress());
  QVERIFY(!progress()->isVisible());
  QCOMPARE(progress()->thirdButtonCaption(), QStringLiteral("Close"));
  QVERIFY(!display());
  QCOMPARE(state_.runState, RunState::Running);

  // A second run writes the same files again over the same progress window.
  for (const QString& name : kOutputs) QVERIFY(QFile::remove(file(name)));
  ProgressWindow* first = progress();
  translate();
  QCOMPARE(outputs(), kOutputs);
  QCOMPARE(progress(), first);
}

void TranslateTest::stopWaitsBeforeTheNextFileAndContinueResumes() {
  queueThree();
  int pausedTurns = 0;
  QStringList writtenWhilePaused;
  bool continueInFront = false;
  auto watch = eachTurn([&] {
    if (showing(1) && progress()->isStopInFront() && pausedTurns == 0) {
      ProgressButton(progress(), 0)->click();
    } else if (state_.runState == RunState::Paused && ++pausedTurns == 5) {
      writtenWhilePaused = outputs();
      continueInFront = !progress()->isStopInFront();
      ProgressButton(progress(), 2)->click();
    }
  });
  translate();

  QCOMPARE(writtenWhilePaused, QStringList{kOutputs[0]});
  QVERIFY(continueInFront);
  QCOMPARE(outputs(), kOutputs);
  QVERIFY(progress()->isStopInFront());
  QVERIFY(!progress()->isVisible());
}

void TranslateTest::abortAfterTheFirstFileReadsNoMore() {
  queueThree();
  auto watch = eachTurn([&] {
    if (showing(1) && progress()->thirdButtonCaption() == "Abort")
      ProgressButton(progress(), 1)->click();
  });
  translate();

  QCOMPARE(outputs(), QStringList{kOutputs[0]});
  QCOMPARE(QString::fromStdString(state_.measurement.SourceFileName), kQueued[0]);
  QCOMPARE(state_.runState, RunState::AbortRequested);
  QCOMPARE(progress()->thirdButtonCaption(), QStringLiteral("Close"));
  QVERIFY(!progress()->isVisible());

  // The next run starts running again with "Abort" on the button.
  watch->stop();
  QVERIFY(QFile::remove(file(kOutputs[0])));
  translate();
  QCOMPARE(outputs(), kOutputs);
}

void TranslateTest::abortedSingleUffFileHoldsOneDataset() {
  window_->m2item(OptionsMenuItem::ExportUff)->trigger();
  window_->check1()->setChecked(true);
  window_->text1()->setText(QStringLiteral("run.asc"));
  queueThree();
  bool abort = true;
  auto watch = eachTurn([&] {
    if (abort && showing(1) && progress()->thirdButtonCaption() == "Abort")
      ProgressButton(progress(), 1)->click();
  });
  translate();

  QCOMPARE(outputs(), QStringList{"run.asc"});
  const std::string text = ReadAll(file("run.asc"));
  kt::test::UffReadBack reader(text);
  auto datasets = reader.Functions();
  QVERIFY2(datasets, reader.error().c_str());
  QCOMPARE(datasets->size(), std::size_t{1});
  QCOMPARE(datasets->front().numPoints, 401);

  // Closed at the abort: the next run starts the single file afresh.
  abort = false;
  translate();
  const std::string second = ReadAll(file("run.asc"));
  kt::test::UffReadBack again(second);
  datasets = again.Functions();
  QVERIFY2(datasets, again.error().c_str());
  QCOMPARE(datasets->size(), std::size_t{3});
  QCOMPARE(outputs(), QStringList{"run.asc"});
}

void TranslateTest::settingsChangedDuringARunCountFromTheNextFile() {
  queueThree();
  auto watch = eachTurn([&] {
    if (showing(1) && window_->exportOrva()) window_->m2item(OptionsMenuItem::ExportUff)->trigger();
  });
  translate();
  QCOMPARE(outputs(), (QStringList{kOutputs[0], "001Y001X.asc", "001Z001X.asc"}));
  // The status line says what the run wrote, both formats in the order first used.
  QTRY_VERIFY2(statusLine().startsWith(QStringLiteral(
                   "3 files queued  |  last run: 3 of 3 files translated (ORVA files; UFF "
                   "files .asc)  |  UFF files .asc\n")),
               qPrintable(statusLine()));
}

// The last run's part of the status line names what that run wrote, not the format chosen
// since; while the two agree the format is named once.
void TranslateTest::lastRunNamesTheFormatsItWrote() {
  window_->m2item(OptionsMenuItem::ExportUff)->trigger();
  queueThree();
  translate();
  QTRY_VERIFY2(statusLine().startsWith(QStringLiteral(
                   "3 files queued  |  last run: 3 of 3 files translated  |  UFF files .asc\n")),
               qPrintable(statusLine()));
  window_->m2item(OptionsMenuItem::ExportOrva)->trigger();
  QTRY_VERIFY2(statusLine().startsWith(QStringLiteral(
                   "3 files queued  |  last run: 3 of 3 files translated (UFF files .asc)  |  "
                   "ORVA files\n")),
               qPrintable(statusLine()));
}

// A time record is named by its roving channel's DOF: once "Channel A" is clicked, channel B
// roves, and the next files are named by B's 1X.
void TranslateTest::fixedChannelChosenDuringARunCountsFromTheNextFile() {
  for (int i = 0; i < 3; ++i) window_->dofLabelling().addSourceFile("TIME01Z.DAT");
  auto watch = eachTurn([&] {
    if (showing(1) && !window_->option1(kt::Channel::A)->isChecked())
      QTest::mouseClick(window_->option1(kt::Channel::A), Qt::LeftButton);
  });
  translate();
  QCOMPARE(outputs(), QStringList{"001X.TIM"});
}

// "Complete UFF" and "Binary UFF" are disabled from the file where a single UFF file opens to
// the run's end, since a change would mix two kinds of dataset in it; in a run of files of
// their own they stay enabled and count from the next file.
void TranslateTest::uffOptionsWaitWhileASingleFileMayBeOpen_data() {
  QTest::addColumn<bool>("singleAtStart");
  QTest::addColumn<bool>("clickCheck1AtFirst");  // while the first file shows
  QTest::addColumn<bool>("enabledAtFirst");
  QTest::addColumn<bool>("enabledAtLast");
  QTest::newRow("files of their own") << false << false << true << true;
  QTest::newRow("single file") << true << false << false << false;
  QTest::newRow("single file chosen after the first") << false << true << true << false;
  QTest::newRow("single file left after the first") << true << true << false << false;
}

void TranslateTest::uffOptionsWaitWhileASingleFileMayBeOpen() {
  QFETCH(bool, singleAtStart);
  QFETCH(bool, clickCheck1AtFirst);
  QFETCH(bool, enabledAtFirst);
  QFETCH(bool, enabledAtLast);
  window_->m2item(OptionsMenuItem::ExportUff)->trigger();
  window_->check1()->setChecked(singleAtStart);
  queueThree();
  QAction* complete = window_->m2item(OptionsMenuItem::CompleteUff);
  QAction* binary = window_->m2item(OptionsMenuItem::BinaryUff);
  std::optional<bool> atFirst, atLast;
  bool together = true;
  auto watch = eachTurn([&] {
    together = together && complete->isEnabled() == binary->isEnabled();
    if (showing(1) && !atFirst) {
      atFirst = complete->isEnabled();
      if (clickCheck1AtFirst) window_->check1()->click();
    }
    if (showing(3)) atLast = complete->isEnabled();
  });
  translate();

  QVERIFY(together);
  QCOMPARE(atFirst, std::optional<bool>(enabledAtFirst));
  QCOMPARE(atLast, std::optional<bool>(enabledAtLast));
  QVERIFY(complete->isEnabled());
  QVERIFY(binary->isEnabled());
}

void TranslateTest::controlsAreDisabledWhileRunning() {
  queueThree();
  window_->setQueueButtonEnabled(Command::RemoveAll, true);
  int checked = 0;
  bool allDisabled = true;
  bool secondRunStarted = false;
  auto watch = eachTurn([&] {
    if (!window_->runInProgress()) return;
    for (int i = 0; i < 5; ++i)
      allDisabled = allDisabled && !window_->cmd0(static_cast<Command>(i))->isEnabled();
    allDisabled = allDisabled && !window_->m1item(SetupMenuItem::Open)->isEnabled();
    ++checked;
    if (showing(1) && !secondRunStarted) {
      secondRunStarted = true;
      // Neither the disabled button nor a direct call starts a run inside this one.
      window_->cmd0(Command::Translate)->click();
      window_->translate();
      QVERIFY(window_->runInProgress());
      QCOMPARE(labels().count, QStringLiteral(" 1 /  3"));
      // Lines removed from the queue meanwhile are not the run's concern: it has its copy.
      window_->dofLabelling().removeAll(0);
    }
  });
  translate();

  QVERIFY(checked > 0);
  QVERIFY(allDisabled);
  QCOMPARE(outputs(), kOutputs);
  QVERIFY(!window_->runInProgress());
  QVERIFY(window_->cmd0(Command::Translate)->isEnabled());
  QVERIFY(window_->m1item(SetupMenuItem::Open)->isEnabled());
  // Afterwards the queue buttons follow the queue rules again: nothing is queued now.
  for (Command c : {Command::Add, Command::AddAll, Command::Remove, Command::RemoveAll})
    QCOMPARE(window_->cmd0(c)->isEnabled(), window_->dofLabelling().commandEnabled(c));
  QVERIFY(!window_->cmd0(Command::RemoveAll)->isEnabled());
}

void TranslateTest::emptyQueueShowsNothing() {
  bool everShown = false;
  auto watch = eachTurn([&] { everShown = everShown || (progress() && progress()->isVisible()); });
  translate();
  QVERIFY(!everShown);
  QVERIFY(outputs().isEmpty());
  QCOMPARE(progress()->thirdButtonCaption(), QStringLiteral("Close"));
}

void TranslateTest::informationItemShowsHidesAndFollowsTheWindow() {
  QAction* item = window_->m2item(OptionsMenuItem::Information);
  item->trigger();
  QVERIFY(item->isChecked());
  QVERIFY(progress() && progress()->isVisible());
  QCOMPARE(progress()->thirdButtonCaption(), QStringLiteral("Close"));

  item->trigger();
  QVERIFY(!item->isChecked());
  QVERIFY(progress() && !progress()->isVisible());

  // "Close" hides the window and unchecks the item.
  item->trigger();
  ProgressButton(progress(), 1)->click();
  QVERIFY(!item->isChecked());
  QVERIFY(!progress()->isVisible());

  // The close box discards it; the next showing creates it afresh.
  item->trigger();
  QPointer<ProgressWindow> closed = progress();
  QVERIFY(closed->close());
  QVERIFY(!item->isChecked());
  QTRY_VERIFY(!closed);
  QVERIFY(!progress());
  item->trigger();
  QVERIFY(progress() && progress()->isVisible());

  // Kept after a run while the item is checked.
  queueThree();
  translate();
  QVERIFY(progress()->isVisible());
  QCOMPARE(progress()->thirdButtonCaption(), QStringLiteral("Close"));
  QCOMPARE(labels().count, QStringLiteral(" 3 /  3"));
}

void TranslateTest::informationItemDuringARunShowsAbort() {
  queueThree();
  bool checked = false;
  QString caption;
  auto watch = eachTurn([&] {
    if (!checked && showing(1)) {
      checked = true;
      window_->m2item(OptionsMenuItem::Information)->trigger();
      caption = progress()->thirdButtonCaption();
    }
  });
  translate();

  QVERIFY(checked);
  QCOMPARE(caption, QStringLiteral("Abort"));
  QCOMPARE(outputs(), kOutputs);
  // Kept after the run, as the item asks, and closable now.
  QVERIFY(progress()->isVisible());
  QCOMPARE(progress()->thirdButtonCaption(), QStringLiteral("Close"));
}

void TranslateTest::abortWorksAfterTheWindowWasClosedAndReopened() {
  queueThree();
  QPointer<ProgressWindow> closedOne;
  bool hiddenAfterClose = false;
  QString captionAfterReopen;
  auto watch = eachTurn([&] {
    if (!closedOne && showing(1)) {
      closedOne = progress();
      closedOne->close();
      hiddenAfterClose = closedOne->isHidden() &&
                         !window_->m2item(OptionsMenuItem::Information)->isChecked();
      window_->m2item(OptionsMenuItem::Information)->trigger();
      captionAfterReopen = progress()->thirdButtonCaption();
      QTest::mouseClick(ProgressButton(progress(), 1), Qt::LeftButton);
    }
  });
  translate();

  QVERIFY(hiddenAfterClose);
  QCOMPARE(progress(), closedOne.data());  // the same window, only hidden
  QCOMPARE(captionAfterReopen, QStringLiteral("Abort"));
  QCOMPARE(state_.runState, RunState::AbortRequested);
  QCOMPARE(outputs(), QStringList{kOutputs[0]});
  QCOMPARE(progress()->thirdButtonCaption(), QStringLiteral("Close"));
}

void TranslateTest::failingFilesAreListedAndSummedUpAfterTheRun() {
  // Ten entries whose outputs cannot be put in place: a folder of each name is in the way.
  window_->text0(kt::DofBox::Directions)->setText(QStringLiteral("XYZ"));
  for (int i = 0; i < 10; ++i) window_->dofLabelling().addSourceFile("H01X.DAT");
  const kt::DofList& list = window_->dofLabelling().list2();
  QStringList blocked;
  for (std::size_t g = 0; g + 3 < list.size(); g += 4) {
    auto dof = [](const std::string& line) {
      const QString label = QString::fromStdString(line.substr(line.find(':') + 1));
      return label.left(label.size() - 1).rightJustified(3, '0') + label.right(1);
    };
    blocked << dof(list[g + 1]) + dof(list[g + 2]) + ".FRF";
  }
  QCOMPARE(blocked.size(), 10);
  for (const QString& name : blocked) QVERIFY(QDir(root_).mkpath(name + "/in the way"));

  struct Seen {
    int bar, problems;
    QString count;
    bool operator==(const Seen&) const = default;
  };
  QList<Seen> seen;
  QStringList modalDuringRun;
  QStringList summaries;
  QString summaryText;
  auto watch = eachTurn([&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // The check's own dialog comes before the run, while the window is already busy.
      if (window_->runInProgress() && modal->objectName() != "QueueCheck")
        modalDuringRun << modal->objectName();
      if (modal->objectName() == "RunSummary") {
        summaries << modal->findChild<QLabel*>("lblSummary")->text();
        summaryText = modal->findChild<QPlainTextEdit*>("txtProblems")->toPlainText();
      }
      // The check before the run names the folders in the way; the run goes on anyway.
      if (modal->objectName() == "QueueCheck") {
        modal->findChild<QPushButton*>("cmdTranslateAnyway")->click();
        return;
      }
      modal->close();
      return;
    }
    if (!window_->runInProgress() || !progress() || !progress()->isVisible()) return;
    const Seen now{progress()->findChild<QProgressBar*>("prgFiles")->value(),
                   progress()->problemCount(),
                   progress()->findChild<QLabel*>("lblProblems")->text()};
    // Taken as each file is shown: its problem is counted before the bar moves on.
    if (seen.isEmpty() || seen.last().bar != now.bar) seen.append(now);
  });
  translate();

  QVERIFY2(modalDuringRun.isEmpty(), qPrintable(modalDuringRun.join(", ")));
  QCOMPARE(sink_.count(), 0);
  // The summary opens as the run ends; on Windows it is shown a turn of the event loop later.
  QTRY_COMPARE(summaries, QStringList{"10 of 10 files were not translated."});
  const QStringList lines = summaryText.split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 10);
  for (int i = 0; i < 10; ++i) {
    QVERIFY2(lines[i].startsWith(QStringLiteral("#%1 H01X.DAT: File I/O Error.").arg(i + 1)),
             qPrintable(lines[i]));
    QVERIFY2(lines[i].contains(" - " + blocked[i] + ": "), qPrintable(lines[i]));
  }
  // The bar and the count followed the run, file by file.
  QCOMPARE(seen.size(), 10);
  for (int i = 0; i < 10; ++i)
    QCOMPARE(seen[i], (Seen{i + 1, i + 1, QStringLiteral("Problems: %1").arg(i + 1)}));
  QCOMPARE(progress()->findChild<QProgressBar*>("prgFiles")->maximum(), 10);
  QVERIFY(!progress()->findChild<QLabel*>("lblTime")->text().isEmpty());
  // No output name for files never written; the name last written stays.
  QCOMPARE(labels().output, QString());
  QVERIFY(state_.CurrentFileName.empty());
}

void TranslateTest::aFileNotTranslatedLeavesNothingOnScreen() {
  kt::SampleFile unknown;
  unknown.name = "ODD.DAT";
  unknown.typeCode = 150;
  unknown.dataLength = 8;
  unknown.re.assign(9, 1.0f);
  unknown.im.assign(9, 0.0f);
  Touch(sampleSource() + "/ODD.DAT",
                  QByteArray::fromStdString(kt::MakeAnalyserFile(unknown)));
  window_->dofLabelling().addSourceFile("H01X.DAT");
  window_->dofLabelling().addSourceFile("ODD.DAT");
  window_->dofLabelling().addSourceFile("H01Z.DAT");
  window_->m2item(OptionsMenuItem::Display)->trigger();

  QString title, output, current;
  qsizetype traceParts = -1;
  QStringList valueLabels;
  auto watch = eachTurn([&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Translate anyway past the check, then close the summary.
      if (auto* anyway = modal->findChild<QPushButton*>("cmdTranslateAnyway"))
        anyway->click();
      else
        modal->close();
      return;
    }
    if (traceParts < 0 && showing(2)) {
      title = display()->windowTitle();
      traceParts = display()->trace().size();
      for (int i = 0; i < 4; ++i)
        valueLabels << display()->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(i))->text();
      output = labels().output;
      current = QString::fromStdString(state_.CurrentFileName);
    }
  });
  translate();

  QCOMPARE(title, QStringLiteral(" ODD.DAT : not translated"));
  QCOMPARE(traceParts, qsizetype{0});
  QCOMPARE(valueLabels, (QStringList{"", "", "", ""}));
  QCOMPARE(output, QString());
  QCOMPARE(current, kOutputs[0]);
  // The next good file is drawn again.
  QCOMPARE(display()->windowTitle(), " H01Z.DAT : " + kOutputs[2]);
  QCOMPARE(display()->trace().size(), 1);
}

void TranslateTest::closingTheProgressWindowWhilePausedLetsTheRunGoOn() {
  queueThree();
  bool closed = false;
  bool recreated = false;
  auto watch = eachTurn([&] {
    if (!closed && showing(1) && progress()->isStopInFront()) {
      ProgressButton(progress(), 0)->click();
    } else if (!closed && state_.runState == RunState::Paused) {
      closed = true;
      progress()->close();
    }
    recreated = recreated || (closed && showing(2) && progress()->isStopInFront());
  });
  translate();

  QVERIFY(closed);
  QVERIFY(recreated);
  QCOMPARE(outputs(), kOutputs);
  QVERIFY(!window_->m2item(OptionsMenuItem::Information)->isChecked());
}

void TranslateTest::displayItemShowsHidesAndFollowsTheWindow() {
  QAction* item = window_->m2item(OptionsMenuItem::Display);
  item->trigger();
  QVERIFY(item->isChecked());
  QVERIFY(display() && display()->isVisible());
  QCOMPARE(display()->viewIndex(), int{MeasurementDisplay::Mag});

  // Hiding keeps the window and its view.
  display()->findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(
      MeasurementDisplay::LogMag);
  item->trigger();
  QVERIFY(!item->isChecked());
  QVERIFY(display() && !display()->isVisible());
  item->trigger();
  QVERIFY(display()->isVisible());
  QCOMPARE(display()->viewIndex(), int{MeasurementDisplay::LogMag});

  // Closing discards it and unchecks the item; the next one starts on "Mag" again.
  QPointer<MeasurementDisplay> closed = display();
  QVERIFY(closed->close());
  QVERIFY(!item->isChecked());
  QTRY_VERIFY(!closed);
  item->trigger();
  QVERIFY(display() && display()->isVisible());
  QCOMPARE(display()->viewIndex(), int{MeasurementDisplay::Mag});
}

// A zoom chosen on one file does not carry over to the next; the view chosen does.
void TranslateTest::eachNewMeasurementStartsUnzoomedInTheSameView() {
  queueThree();
  window_->m2item(OptionsMenuItem::Display)->trigger();
  bool zoomedFirst = false;
  bool zoomedSecond = true;
  int viewSecond = -1;
  auto watch = eachTurn([&] {
    kt::PlotArea* plot = display() ? display()->findChild<kt::PlotArea*>("Picture1") : nullptr;
    if (!plot) return;
    if (showing(1) && !zoomedFirst) {
      display()->findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(
          MeasurementDisplay::LogMag);
      plot->zoomToPixels(QRectF(plot->width() * 0.3, plot->height() * 0.2, plot->width() * 0.2,
                                plot->height() * 0.3));
      zoomedFirst = plot->isZoomed();
    } else if (showing(2) && viewSecond < 0) {
      zoomedSecond = plot->isZoomed();
      viewSecond = display()->viewIndex();
    }
  });
  translate();
  QVERIFY(zoomedFirst);
  QVERIFY(!zoomedSecond);
  QCOMPARE(viewSecond, int{MeasurementDisplay::LogMag});
}

void TranslateTest::displayItemDuringARunShowsTheFileJustRead() {
  queueThree();
  std::vector<kt::DataPoint> second;
  QList<QPolygonF> traceOfSecond;
  QString titleOfSecond;
  auto watch = eachTurn([&] {
    if (second.empty() && showing(2)) {
      window_->m2item(OptionsMenuItem::Display)->trigger();
      second = state_.measurement.MeasurementData;
      traceOfSecond = display()->trace();
      titleOfSecond = display()->windowTitle();
    }
  });
  translate();

  QVERIFY(!second.empty());
  QCOMPARE(titleOfSecond, " " + kQueued[1] + " : " + kOutputs[1]);
  QCOMPARE(traceOfSecond.size(), 1);
  QCOMPARE(traceOfSecond.front().size(), qsizetype(second.size()));
  for (std::size_t i = 0; i < second.size(); i += 37) {
    const double magnitude = static_cast<double>(std::hypot(second[i].Re, second[i].Im));
    QVERIFY(std::abs(traceOfSecond.front()[qsizetype(i)].y() - magnitude) <= 1e-6 * magnitude);
  }

  // The run went on showing every file while the item stayed checked: the last one is up.
  QVERIFY(display()->isVisible());
  QCOMPARE(display()->windowTitle(), " " + kQueued[2] + " : " + kOutputs[2]);
  QVERIFY(display()->trace() != traceOfSecond);
  // It knows the DOFs of the file it shows, for a saved plot's title.
  QVERIFY(!display()->subject().dofA.isEmpty());
  QCOMPARE("Chan.A:" + display()->subject().dofA, window_->list2()->item(9)->text());
  QCOMPARE("Chan.B:" + display()->subject().dofB, window_->list2()->item(10)->text());
  QVERIFY(display()->plotTitle().contains("Chan.A: " + display()->subject().dofA));
}

void TranslateTest::closingTheMainWindowEndsTheRun_data() {
  QTest::addColumn<bool>("paused");
  QTest::addColumn<bool>("singleFile");
  QTest::newRow("running") << false << false;
  QTest::newRow("paused") << true << false;
  QTest::newRow("single UFF file") << false << true;
}

void TranslateTest::closingTheMainWindowEndsTheRun() {
  QFETCH(bool, paused);
  QFETCH(bool, singleFile);
  window_->m2item(OptionsMenuItem::Display)->trigger();
  if (singleFile) {
    window_->m2item(OptionsMenuItem::ExportUff)->trigger();
    window_->check1()->setChecked(true);
    window_->text1()->setText(QStringLiteral("run.asc"));
  }
  queueThree();
  QSignalSpy closed(window_.get(), &MainWindow::closed);
  bool displayUp = false;
  QPointer<MeasurementDisplay> shownDisplay;
  auto watch = eachTurn([&] {
    if (!closed.isEmpty() || !showing(1)) return;
    if (paused && state_.runState != RunState::Paused) {
      ProgressButton(progress(), 0)->click();
      return;
    }
    shownDisplay = display();
    displayUp = shownDisplay && shownDisplay->isVisible();
    window_->close();
  });
  translate();

  QTRY_COMPARE(closed.count(), 1);
  QVERIFY(!window_->runInProgress());
  // The single file is put in place with the dataset written; no temporary file stays.
  const QStringList all = QDir(root_).entryList(
      QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  if (singleFile) {
    QCOMPARE(all, QStringList{"run.asc"});
    const std::string text = ReadAll(file("run.asc"));
    kt::test::UffReadBack reader(text);
    const auto datasets = reader.Functions();
    QVERIFY2(datasets, reader.error().c_str());
    QCOMPARE(datasets->size(), std::size_t{1});
    return;
  }
  QCOMPARE(all, QStringList{kOutputs[0]});
  QCOMPARE(outputs(), QStringList{kOutputs[0]});
  QVERIFY(displayUp);
  QVERIFY(!shownDisplay || !shownDisplay->isVisible());
  QVERIFY(!progress() || !progress()->isVisible());
}

void TranslateTest::theRunReadsAndWritesOffTheWindowsThread() {
  queueThree();
  QList<bool> writtenWhenShown;
  auto watch = eachTurn([&] {
    const int k = shownPosition();
    if (k > writtenWhenShown.size()) writtenWhenShown.append(QFile::exists(file(kOutputs[k - 1])));
  });
  translate();

  // The run reads, writes and hands each file over on one thread, in that order: the hand-over
  // came on a thread that is not the window's, with the file already written.
  const std::vector<std::thread::id> threads = lockstep_.threads();
  QCOMPARE(threads.size(), std::size_t{3});
  for (const std::thread::id id : threads) {
    QVERIFY(id != std::this_thread::get_id());
    QCOMPARE(id, threads.front());
  }
  QCOMPARE(writtenWhenShown, (QList<bool>{true, true, true}));
  QCOMPARE(outputs(), kOutputs);
}

void TranslateTest::aTimerOnTheWindowsThreadFiresWhileTheRunIsHeld() {
  queueThree();
  // The run is held after its first file until a timer of the window's thread fires: were the
  // window's thread busy with the run, the timer could not fire and the run would not end.
  bool fired = false;
  bool runningWhenFired = false;
  QSignalSpy done(&window_->translateFlow(), &TranslateFlow::finished);
  lockstep_.restart();
  window_->cmd0(Command::Translate)->click();
  QTimer::singleShot(30, window_.get(), [&] {
    fired = true;
    runningWhenFired = window_->translateFlow().running();
    lockstep_.open();
  });
  QVERIFY(done.wait(20000));
  QVERIFY(fired);
  QVERIFY(runningWhenFired);
  QCOMPARE(outputs(), kOutputs);
}

void TranslateTest::factorsChangedDuringARunCountFromTheNextFile() {
  queueThree();
  translate();
  std::vector<std::string> reference;
  for (const QString& name : kOutputs) reference.push_back(ReadAll(file(name)));

  window_->m2item(OptionsMenuItem::Factor)->trigger();
  auto* dialog = window_->findChild<QDialog*>(QStringLiteral("frmFact"));
  QVERIFY(dialog);
  auto* factorB = dialog->findChild<QLineEdit*>(QStringLiteral("Text1(1)"));
  auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("Command1"));
  QVERIFY(factorB && ok);
  bool changed = false;
  auto watch = eachTurn([&] {
    if (!changed && showing(1)) {
      changed = true;
      factorB->setText(QStringLiteral("2"));
      ok->click();
    }
  });
  translate();

  // The file in progress keeps the factor it was read with; the next ones take the new one.
  QVERIFY(changed);
  QCOMPARE(outputs(), kOutputs);
  QVERIFY(ReadAll(file(kOutputs[0])) == reference[0]);
  QVERIFY(ReadAll(file(kOutputs[1])) != reference[1]);
  QVERIFY(ReadAll(file(kOutputs[2])) != reference[2]);
}

QTEST_MAIN(TranslateTest)
#include "translate_test.moc"
