// The check before a run in the window: "Translate" lists what would go wrong in one dialog
// ("Translate anyway", "Cancel") and runs at once when nothing would; and a setup file whose
// groups are not as the run reads them gives one message after loading.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/atomic_file.h"
#include "tests/ui/support/window_fixture.h"
#include "ui/main/main_window.h"
#include "ui/main/open_save_dialog.h"
#include "ui/main/translate_flow.h"

using Lines = std::vector<std::string>;
using kt::test::Touch;

class QueueCheckTest : public QObject, private kt::test::WindowFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void translateListsTheProblemsAndCancelWritesNothing();
  void translateAnywayRunsAndTheRunNamesTheReason();
  void aCleanQueueRunsAtOnce();
  void theCheckNamesOutputsThatCannotBeReplaced();
  void theCheckNamesAnOutputThatWouldReplaceAQueuedSource();
  void theCheckNamesADestinationAnotherTranslationHolds();
  void theCheckNamesANameSeveralFilesMatchIgnoringCase();
  void theSummarySaysOneOrMany();
  void longProblemLinesWrap();
  void aReplacedOutputAloneIsNoWarning();
  void aLongCheckShowsItsProgressAndCancels();
  void setupGroupsAreTakenAsTheyLook_data();
  void setupGroupsAreTakenAsTheyLook();

 private:
  // Queues H01X.DAT twice with the same labels (increment 0) and a file that is not there.
  void queueProblems();
  // Clicks Translate; if the check's dialog comes up, its lines are kept and button clicked.
  QStringList translate(const QString& button);
  QStringList outputs() const {
    return QDir(root_).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  }
  std::string sourcePath() { return QDir::toNativeSeparators(sampleSource()).toStdString(); }

  // Copies a sample file into folder under another name.
  void copySample(const QString& sample, const QString& folder, const QString& name) {
    QVERIFY(QFile::copy(sampleSource() + QLatin1Char('/') + sample,
                        folder + QLatin1Char('/') + name));
  }

  QString summary_;       // the problems the summary after the last run listed
  QString summaryLine_;   // and its first line
  bool summaryWarns_ = false;  // and whether it showed the warning icon
  int sideways_ = -1;          // how far the check's list scrolls sideways
  int problemHeight_ = 0;      // the height of its last line
  int lineHeight_ = 0;         // one line of its text
};

void QueueCheckTest::init() {
  enterScratchFolder();  // the destination
  createWindow();
  setFolders(sampleSource(), root_);
  showWindow();
}

void QueueCheckTest::cleanup() { leaveScratchFolder(); }

void QueueCheckTest::queueProblems() {
  window_->text0(kt::DofBox::Increment)->setText(QStringLiteral("0"));
  for (const char* name : {"H01X.DAT", "H01X.DAT", "GONE.DAT"})
    window_->dofLabelling().addSourceFile(name);
}

QStringList QueueCheckTest::translate(const QString& button) {
  auto lines = std::make_shared<QStringList>(QStringList{QStringLiteral("(no dialog)")});
  summary_.clear();
  // Answers the check's dialog, and the summary after a run with problems, whichever is up.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, window_.get(), [this, lines, button] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    if (dialog->objectName() == QLatin1String("RunSummary")) {
      summary_ = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtProblems"))->toPlainText();
      summaryLine_ = dialog->findChild<QLabel*>(QStringLiteral("lblSummary"))->text();
      summaryWarns_ = dialog->findChild<QLabel*>(QStringLiteral("lblIcon"))->property("warning").toBool();
      dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
      return;
    }
    if (dialog->objectName() != QLatin1String("QueueCheck")) return;
    lines->clear();
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstProblems"));
    for (int i = 0; list && i < list->count(); ++i) *lines << list->item(i)->text();
    if (list && list->count() > 0) {
      list->doItemsLayout();
      sideways_ = list->horizontalScrollBar()->maximum();
      problemHeight_ = list->visualItemRect(list->item(list->count() - 1)).height();
      lineHeight_ = list->fontMetrics().height();
    }
    auto* translateAnyway = dialog->findChild<QPushButton*>(QStringLiteral("cmdTranslateAnyway"));
    *lines << translateAnyway->text();
    dialog->findChild<QPushButton*>(button)->click();
  });
  answer.start(0);
  QSignalSpy done(&window_->translateFlow(), &kt::TranslateFlow::finished);
  window_->cmd0(kt::Command::Translate)->click();
  if (!done.wait(20000)) QTest::qFail("the check and the run did not end", __FILE__, __LINE__);
  // The summary after the run comes up as the flow ends; answered by the timer.
  if (!QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000))
    QTest::qFail("a dialog stayed open", __FILE__, __LINE__);
  return *lines;
}

// A label repeated at point 3000 makes one output written by thousands of entries: its line
// wraps inside the dialog instead of running off to the side.
void QueueCheckTest::longProblemLinesWrap() {
  window_->text0(kt::DofBox::Increment)->setText(QStringLiteral("0"));
  for (int i = 0; i < 60; ++i) window_->dofLabelling().addSourceFile("H01X.DAT");
  translate(QStringLiteral("cmdCancel"));
  QCOMPARE(sideways_, 0);
  QVERIFY2(problemHeight_ > 2 * lineHeight_,
           qPrintable(QStringLiteral("%1 high").arg(problemHeight_)));
}

void QueueCheckTest::translateListsTheProblemsAndCancelWritesNothing() {
  queueProblems();
  const QStringList lines = translate(QStringLiteral("cmdCancel"));
  QCOMPARE(lines, (QStringList{
                      QString::fromStdString("#3 GONE.DAT: no such file in " + sourcePath()),
                      "#1, #2 001X001X.FRF: written by H01X.DAT, H01X.DAT; only the last one "
                      "stays",
                      "Translate anyway"}));
  QVERIFY(outputs().isEmpty());
  QCOMPARE(sink_.count(), 0);
  QVERIFY(window_->cmd0(kt::Command::Translate)->isEnabled());
  QCOMPARE(window_->dofLabelling().list1().size(), std::size_t{3});  // the queue stays for a second try
}

void QueueCheckTest::translateAnywayRunsAndTheRunNamesTheReason() {
  queueProblems();
  const QStringList lines = translate(QStringLiteral("cmdTranslateAnyway"));
  QCOMPARE(lines.size(), 3);
  QCOMPARE(outputs(), QStringList{"001X001X.FRF"});
  // The run's message is in the summary after it, with the file and the reason.
  QCOMPARE(sink_.count(), 0);
  QCOMPARE(summary_, QString::fromStdString("001X001X.FRF was written by #1 and #2; it holds "
                                            "what #2 wrote.\n"
                                            "#3 GONE.DAT: File I/O Error.Please check the path. - "
                                            "no such file in " +
                                            sourcePath() + "\n"));
  QCOMPARE(summaryLine_,
           QStringLiteral("1 of 3 files was not translated. 1 output was written by more than "
                          "one queued file; it holds what the last of them wrote."));
}

void QueueCheckTest::aReplacedOutputAloneIsNoWarning() {
  window_->text0(kt::DofBox::Increment)->setText(QStringLiteral("0"));
  for (const char* name : {"H01X.DAT", "H01X.DAT"}) window_->dofLabelling().addSourceFile(name);
  translate(QStringLiteral("cmdTranslateAnyway"));
  QCOMPARE(summaryLine_, QStringLiteral("All 2 files were translated. 1 output was written by "
                                        "more than one queued file; it holds what the last of "
                                        "them wrote."));
  QCOMPARE(summary_, QStringLiteral("001X001X.FRF was written by #1 and #2; it holds what #2 wrote.\n"));
  QVERIFY(!summaryWarns_);
  // A file not translated is a warning.
  queueProblems();
  translate(QStringLiteral("cmdTranslateAnyway"));
  QVERIFY(summaryWarns_);
}

// The check of a long queue shows how far it is, and its Cancel leads to no run.
void QueueCheckTest::aLongCheckShowsItsProgressAndCancels() {
  for (const char* name : {"H01X.DAT", "H01Y.DAT", "H01Z.DAT", "H02X.DAT", "H02Y.DAT"})
    window_->dofLabelling().addSourceFile(name);
  // The check waits before its third file until the test lets it go on.
  auto release = std::make_shared<std::atomic<bool>>(false);
  window_->translateFlow().setCheckHook([release](int checked, int) {
    for (int i = 0; checked == 2 && !*release && i < 20000; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  QSignalSpy done(&window_->translateFlow(), &kt::TranslateFlow::finished);
  window_->cmd0(kt::Command::Translate)->click();
  QProgressDialog* progress = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT(
      (progress = window_->findChild<QProgressDialog*>(QStringLiteral("CheckProgress"))) &&
          progress->isVisible() && progress->labelText().contains(QStringLiteral("2 of 5")),
      10000);
  QCOMPARE(progress->maximum(), 5);
  QCOMPARE(progress->value(), 2);
  QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
  *release = true;
  QVERIFY(done.wait(20000));
  QVERIFY(!QApplication::activeModalWidget());  // no check dialog, no summary
  QVERIFY(window_->findChild<QProgressDialog*>(QStringLiteral("CheckProgress")) == nullptr);
  QVERIFY(outputs().isEmpty());
  QVERIFY(window_->cmd0(kt::Command::Translate)->isEnabled());
  window_->translateFlow().setCheckHook({});
}

void QueueCheckTest::aCleanQueueRunsAtOnce() {
  for (const char* name : {"H01X.DAT", "H01Y.DAT", "H01Z.DAT"})
    window_->dofLabelling().addSourceFile(name);
  QCOMPARE(translate(QStringLiteral("cmdCancel")), QStringList{"(no dialog)"});
  QCOMPARE(outputs(), (QStringList{"001X001X.FRF", "001Y001X.FRF", "001Z001X.FRF"}));
  QCOMPARE(sink_.count(), 0);
}

void QueueCheckTest::theCheckNamesOutputsThatCannotBeReplaced() {
  Touch(file(QStringLiteral("001X001X.FRF")), "kept");
  QVERIFY(QFile::setPermissions(file(QStringLiteral("001X001X.FRF")), QFile::ReadOwner));
  QVERIFY(QDir(root_).mkdir(QStringLiteral("001Y001X.FRF")));
  for (const char* name : {"H01X.DAT", "H01Y.DAT", "H01Z.DAT"})
    window_->dofLabelling().addSourceFile(name);
  QCOMPARE(translate(QStringLiteral("cmdCancel")),
           (QStringList{"#1 001X001X.FRF: the file is write-protected",
                        "#2 001Y001X.FRF: a folder is in the way", "Translate anyway"}));
  QCOMPARE(outputs(), QStringList{"001X001X.FRF"});
  // The run reports each when it comes to it, and writes the rest.
  translate(QStringLiteral("cmdTranslateAnyway"));
  QCOMPARE(summary_, QStringLiteral("#1 H01X.DAT: File I/O Error.75 - 001X001X.FRF: the file is "
                                    "write-protected\n"
                                    "#2 H01Y.DAT: File I/O Error.75 - 001Y001X.FRF: a folder is "
                                    "in the way\n"));
  QCOMPARE(outputs(), (QStringList{"001X001X.FRF", "001Z001X.FRF"}));
  QVERIFY(QFile::setPermissions(file(QStringLiteral("001X001X.FRF")),
                                QFile::ReadOwner | QFile::WriteOwner));
}

void QueueCheckTest::theCheckNamesAnOutputThatWouldReplaceAQueuedSource() {
  // The analyser files in the destination itself, one of them named like an output.
  copySample(QStringLiteral("h01x.dat"), root_, QStringLiteral("H01X.DAT"));
  copySample(QStringLiteral("h01y.dat"), root_, QStringLiteral("001X001X.FRF"));
  setFolders(root_, root_);
  window_->dofLabelling().addSourceFile("H01X.DAT");
  window_->dofLabelling().addSourceFile("001X001X.FRF");
  QCOMPARE(translate(QStringLiteral("cmdCancel")),
           (QStringList{"#1 001X001X.FRF: would replace queued source 001X001X.FRF",
                        "Translate anyway"}));
  QFile analyser(file(QStringLiteral("001X001X.FRF")));
  QVERIFY(analyser.open(QIODevice::ReadOnly));
  const QByteArray before = analyser.readAll();
  analyser.close();
  translate(QStringLiteral("cmdTranslateAnyway"));
  QVERIFY(analyser.open(QIODevice::ReadOnly));
  QCOMPARE(analyser.readAll(), before);
  QVERIFY(outputs().contains(QStringLiteral("001Y001X.FRF")));  // read at its turn
}

void QueueCheckTest::theCheckNamesADestinationAnotherTranslationHolds() {
  window_->dofLabelling().addSourceFile("H01X.DAT");
  kt::FolderLock other;
  QCOMPARE(other.TryLock(root_.toStdString()), kt::FolderLock::Outcome::Held);
  const QString busy = QStringLiteral("another translation is writing to ") +
                       QDir::toNativeSeparators(root_);
  QCOMPARE(translate(QStringLiteral("cmdCancel")), (QStringList{busy, "Translate anyway"}));
  // Translated anyway, the run does not wait in the window: it ends with the same words.
  translate(QStringLiteral("cmdTranslateAnyway"));
  QCOMPARE(outputs(), QStringList{});
  QVERIFY(summary_.contains(busy));
  other.Unlock();
  QCOMPARE(translate(QStringLiteral("cmdCancel")), QStringList{"(no dialog)"});
  QCOMPARE(outputs(), QStringList{"001X001X.FRF"});
}

void QueueCheckTest::theCheckNamesANameSeveralFilesMatchIgnoringCase() {
#ifdef _WIN32
  QSKIP("needs names that differ only in case, which Windows file names cannot");
#else
  const QString source = file(QStringLiteral("src"));
  QVERIFY(QDir(root_).mkdir(QStringLiteral("src")));
  copySample(QStringLiteral("h01x.dat"), source, QStringLiteral("bad.dat"));
  copySample(QStringLiteral("h01y.dat"), source, QStringLiteral("Bad.dat"));
  setFolders(source, root_);
  window_->dofLabelling().addSourceFile("BAD.DAT");
  QCOMPARE(translate(QStringLiteral("cmdCancel")),
           (QStringList{"#1 BAD.DAT: more than one file matches ignoring case: Bad.dat, bad.dat",
                        "Translate anyway"}));
#endif
}

void QueueCheckTest::theSummarySaysOneOrMany() {
  for (const char* name : {"H01X.DAT", "GONE.DAT", "H01Y.DAT", "LOST.DAT"})
    window_->dofLabelling().addSourceFile(name);
  translate(QStringLiteral("cmdTranslateAnyway"));
  QCOMPARE(summaryLine_, QStringLiteral("2 of 4 files were not translated."));
}

void QueueCheckTest::setupGroupsAreTakenAsTheyLook_data() {
  QTest::addColumn<QByteArray>("setup");
  QTest::addColumn<QStringList>("list1");
  QTest::addColumn<int>("groups");
  QTest::addColumn<QString>("message");  // empty: none

  const QByteArray a = "A.DAT\r\nChan.A:1X\r\nChan.B:9Z\r\n\r\n";
  QTest::newRow("last group without its blank line")
      << a + "B.DAT\r\nChan.A:2X\r\nChan.B:9Z" << QStringList{"A.DAT", "B.DAT"} << 2
      << QString();
  QTest::newRow("a group not ended by a blank line and a short trailing one: one message")
      << a + "B.DAT\r\nChan.A:2X\r\nChan.B:9Z\r\nnot blank\r\nC.DAT\r\nChan.A:3X\r\n"
      << QStringList{"A.DAT", "B.DAT"} << 2
      << "s.txt: line 8 should be blank: it ends the group of \"B.DAT\"; the groups after it "
         "are read shifted\n"
         "s.txt: the last group, \"C.DAT\" at line 9, has only 2 of its 4 lines; it is not "
         "queued";
}

void QueueCheckTest::setupGroupsAreTakenAsTheyLook() {
  QFETCH(QByteArray, setup);
  QFETCH(QStringList, list1);
  QFETCH(int, groups);
  QFETCH(QString, message);
  Touch(file(QStringLiteral("s.txt")), setup);

  window_->m1item(kt::SetupMenuItem::Open)->trigger();
  auto* dialog = qobject_cast<kt::OpenSaveDialog*>(QApplication::activeModalWidget());
  QVERIFY(dialog);
  dialog->findChild<QLineEdit*>(QStringLiteral("txtOpenSave"))->setText(QStringLiteral("s.txt"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOpenSave(0)")),
                    Qt::LeftButton);

  QStringList shown;
  for (const auto& name : window_->dofLabelling().list1()) shown << QString::fromStdString(name);
  QCOMPARE(shown, list1);
  QCOMPARE(static_cast<int>(window_->dofLabelling().list2().size()) / 4, groups);
  QCOMPARE(window_->list1()->count(), list1.size());
  if (message.isEmpty()) {
    QCOMPARE(sink_.count(), 0);
  } else {
    QCOMPARE(sink_.count(), 1);
    QCOMPARE(QString::fromStdString(sink_.messages[0].text), message);
  }
}

QTEST_MAIN(QueueCheckTest)
#include "queue_check_test.moc"
