// The main window's setup-file menu through the open/save dialog, down to the bytes on disk and
// the queue it loads, and the menu item that opens the measurement factor dialog.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "tests/ui/support/window_fixture.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/file_list.h"
#include "ui/main/main_window.h"
#include "ui/main/open_save_dialog.h"
#include "ui/views/factor_dialog.h"

using kt::Side;
using kt::Command;
using kt::OptionsMenuItem;
using kt::OpenSaveDialog;
using Lines = std::vector<std::string>;

namespace {

constexpr int kOpenSetup = 0;
constexpr int kSaveSetupAs = 1;

// Builds the exact bytes a setup file should hold: each line is followed by end, the last one too.
// So {"a", ""} joined with "\r\n" gives "a\r\n\r\n". Tests compare saved files with Joined(list2,
// "\r\n"), and they write files with other line endings through it.
QByteArray Joined(const Lines& lines, const char* end) {
  QByteArray bytes;
  for (const std::string& line : lines)
    bytes.append(line.data(), qsizetype(line.size())).append(end);
  return bytes;
}

}  // namespace

// Drives the Setup menu of a real window from the fixture. Each test opens the open/save dialog,
// types a name and clicks OK or Cancel, then checks the queue's two lists, the scratch folder's
// entries and the messages collected in sink_.
class SetupMenuTest : public QObject, private kt::test::WindowFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void savedQueueOpensAgainAsItWas();
  void emptyQueueSavesAnEmptyFile();
  void emptyFileEmptiesTheQueue_data();
  void emptyFileEmptiesTheQueue();
  void setupFilesOfOtherSystemsOpen_data();
  void setupFilesOfOtherSystemsOpen();
  void failureShowsOneMessageAndChangesNothing_data();
  void failureShowsOneMessageAndChangesNothing();
  void okWithAnEmptyNameDoesNothing();
  void saveAsProposesASetupName();
  void replacingAFileAsksFirst_data();
  void replacingAFileAsksFirst();
  void aQueuedFileIsNeverSavedOver();
  void typedPathIsTakenAsThatPath_data();
  void typedPathIsTakenAsThatPath();
  void cancelLeavesEverythingAsItWas();
  void nextUseStartsInTheLastDirectory();
  void factorItemOpensOneDialog();

 private:
  OpenSaveDialog* open(int item);  // m1item(item)
  void finish(OpenSaveDialog* dialog, const QString& name);
  // The next question box is answered so, once it is shown.
  void answerNextQuestion(QMessageBox::StandardButton answer);
  void queueTwoFiles();
  QByteArray read(const QString& name) const;
  void write(const QString& name, const QByteArray& bytes) const {
    kt::test::Touch(file(name), bytes);
  }
  QStringList entries() const {
    return QDir(root_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }
  // Delivers pending DeferredDelete events at once. Without this, a dialog that closed itself by
  // deleteLater would still be found by findChildren, and counts of dialogs would be one too high.
  void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The number of question boxes answered by answerNextQuestion, with the last box's text and
  // title below it. It is reset in init so that each test row starts at zero.
  int questions_ = 0;
  QString questionText_;
  QString questionTitle_;
};

void SetupMenuTest::init() {
  enterScratchFolder();
  // Each row gets an empty "sub" folder; the path, directory and failure tests use it, and one
  // test checks that it stays empty.
  QVERIFY(QDir(root_).mkpath(QStringLiteral("sub")));
  questions_ = 0;
  openWindow();
}

void SetupMenuTest::cleanup() { leaveScratchFolder(); }

// Fails the whole test program with qFatal when the item shows no modal OpenSaveDialog or the
// window holds more than one. Later steps therefore never run on a missing or stale dialog.
OpenSaveDialog* SetupMenuTest::open(int item) {
  window_->m1item(static_cast<kt::SetupMenuItem>(item))->trigger();
  auto* dialog = qobject_cast<OpenSaveDialog*>(QApplication::activeModalWidget());
  if (!dialog) qFatal("the menu item showed no modal dialog");
  if (window_->findChildren<OpenSaveDialog*>().size() != 1) qFatal("more than one dialog");
  return dialog;
}

// Types the name, clicks OK and then flushes deferred deletes, so a dialog that closed on OK is
// already gone when the caller counts dialogs.
void SetupMenuTest::finish(OpenSaveDialog* dialog, const QString& name) {
  dialog->txtOpenSave()->setText(name);
  QTest::mouseClick(dialog->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
  flush();
}

void SetupMenuTest::answerNextQuestion(QMessageBox::StandardButton answer) {
  // The box is looked for on a zero timer, which fires once an event loop runs; after the click
  // that shows the box, that is the box's own modal loop. If no QMessageBox is modal at that
  // moment, nothing is counted and a box shown later stays unanswered.
  QTimer::singleShot(0, this, [this, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    ++questions_;
    questionText_ = box->text();
    questionTitle_ = box->windowTitle();
    // done() closes the box with the chosen button as its result, as though the user had clicked
    // it.
    box->done(answer);
  });
}

void SetupMenuTest::queueTwoFiles() {
  const std::vector<std::string> names{"A001.DAT", "A002.DAT"};
  queue().addAll(names);
}

// Returns "(missing)" when the file cannot be opened. A comparison then fails with a readable
// value instead of matching an empty file.
QByteArray SetupMenuTest::read(const QString& name) const {
  QFile f(file(name));
  if (!f.open(QIODevice::ReadOnly)) return "(missing)";
  return f.readAll();
}

// Round trip: Save As writes list2 joined by CR LF, Remove All empties the queue, and opening the
// same file restores both lists and enables Remove All again.
void SetupMenuTest::savedQueueOpensAgainAsItWas() {
  queueTwoFiles();
  const Lines list2 = queue().list2();
  // Two queued files give eight lines, with the fourth and eighth blank: four lines for each file.
  QCOMPARE(list2.size(), 8u);
  QCOMPARE(list2[3], std::string());
  QCOMPARE(list2[7], std::string());

  OpenSaveDialog* save = open(kSaveSetupAs);
  QCOMPARE(save->windowTitle(), QStringLiteral("Save As"));
  finish(save, QStringLiteral("setup.txt"));
  QCOMPARE(read(QStringLiteral("setup.txt")), Joined(list2, "\r\n"));
  // Saving also sets the shared state's current file name.
  QCOMPARE(state_.CurrentFileName, std::string("setup.txt"));

  queue().removeAll(0);
  QVERIFY(!queue().commandEnabled(Command::RemoveAll));
  OpenSaveDialog* load = open(kOpenSetup);
  QCOMPARE(load->windowTitle(), QStringLiteral("Open"));
  QCOMPARE(load->txtOpenSave()->text(), QStringLiteral("*.*"));
  // The Open dialog starts with the filter "*.*" selected, so the first key typed replaces it.
  QCOMPARE(load->txtOpenSave()->selectedText(), QStringLiteral("*.*"));
  QCOMPARE(load->filOpenSave()->entries(), QStringList{"setup.txt"});
  finish(load, QStringLiteral("setup.txt"));

  QCOMPARE(queue().list1(), (Lines{"A001.DAT", "A002.DAT"}));
  QCOMPARE(queue().list2(), list2);
  QVERIFY(queue().commandEnabled(Command::RemoveAll));
  QCOMPARE(sink_.count(), 0);
  QVERIFY(window_->findChildren<OpenSaveDialog*>().isEmpty());
}

void SetupMenuTest::emptyQueueSavesAnEmptyFile() {
  finish(open(kSaveSetupAs), QStringLiteral("empty.txt"));
  QVERIFY(QFileInfo::exists(file(QStringLiteral("empty.txt"))));
  QCOMPARE(read(QStringLiteral("empty.txt")), QByteArray());
  QCOMPARE(sink_.count(), 0);
}

void SetupMenuTest::emptyFileEmptiesTheQueue_data() {
  QTest::addColumn<bool>("queued");
  QTest::newRow("after a queue") << true;
  QTest::newRow("after nothing") << false;
}

// Remove All's state is read before and compared after. Loading an empty file clears both lists
// but leaves that command as it was, in both rows.
void SetupMenuTest::emptyFileEmptiesTheQueue() {
  QFETCH(bool, queued);
  if (queued) queueTwoFiles();
  const bool removeAll = queue().commandEnabled(Command::RemoveAll);
  QCOMPARE(removeAll, queued);
  // {} is an empty QByteArray, so the file exists with zero bytes.
  write(QStringLiteral("empty.txt"), {});

  finish(open(kOpenSetup), QStringLiteral("empty.txt"));
  QVERIFY(queue().list1().empty());
  QVERIFY(queue().list2().empty());
  QCOMPARE(queue().commandEnabled(Command::RemoveAll), removeAll);
  QCOMPARE(sink_.count(), 0);
}

void SetupMenuTest::setupFilesOfOtherSystemsOpen_data() {
  QTest::addColumn<QByteArray>("end");
  QTest::newRow("CR LF") << QByteArray("\r\n");
  QTest::newRow("LF only") << QByteArray("\n");
  QTest::newRow("CR only") << QByteArray("\r");
}

// The same two groups joined by CR LF, LF alone or CR alone load into identical lists, and the
// names keep their case ("a001.dat").
void SetupMenuTest::setupFilesOfOtherSystemsOpen() {
  QFETCH(QByteArray, end);
  const Lines lines{"a001.dat", "Chan.A:1X", "Chan.B:-2Y", "",
                    "B7.DAT",   "Chan.A:3Z", "Chan.B:1X",  ""};
  write(QStringLiteral("other.txt"), Joined(lines, end.constData()));

  finish(open(kOpenSetup), QStringLiteral("other.txt"));
  QCOMPARE(queue().list1(), (Lines{"a001.dat", "B7.DAT"}));
  QCOMPARE(queue().list2(), lines);
  QCOMPARE(sink_.count(), 0);
}

// Each failing case must show exactly one exclamation message titled "Error Message" and leave the
// queue, the folder and every file untouched.
void SetupMenuTest::failureShowsOneMessageAndChangesNothing_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("filter");  // typed into the filter box instead of a name
  QTest::addColumn<QString>("message");

  QTest::newRow("open a missing file") << kOpenSetup << "missing.txt" << "" << "File Open error.53";
  // A folder's name typed into the name box opens that folder (tests/ui/open_save_dialog_test).
  QTest::newRow("open the offered *.*") << kOpenSetup << "*.*" << "" << "File Open error.52";
  // Here "*.txt" is typed into the filter box (text1), which the name box copies; OK then saves
  // with that pattern as the name.
  QTest::newRow("save under the filter the name box took")
      << kSaveSetupAs << "" << "*.txt" << "File Close erorr.52";
}

void SetupMenuTest::failureShowsOneMessageAndChangesNothing() {
  QFETCH(int, item);
  QFETCH(QString, name);
  QFETCH(QString, filter);
  QFETCH(QString, message);

  queueTwoFiles();
  const Lines list1 = queue().list1(), list2 = queue().list2();
  write(QStringLiteral("kept.txt"), "earlier\r\n");
#ifndef Q_OS_WIN
  write(QStringLiteral("*.txt"), "earlier\r\n");  // only where such a name can exist at all
#endif
  // Taken after the setup writes, so any entry added or removed by the failing step breaks the
  // later comparison.
  const QStringList before = entries();

  OpenSaveDialog* dialog = open(item);
  if (filter.isEmpty()) {
    finish(dialog, name);
  } else {
    // The filter is typed key by key so that the name box follows as it would for a user; the next
    // check confirms that it did.
    dialog->text1()->clear();
    QTest::keyClicks(dialog->text1(), filter);
    QCOMPARE(dialog->txtOpenSave()->text(), filter);
    QTest::mouseClick(dialog->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
    flush();
  }

  QCOMPARE(sink_.count(), 1);
  QCOMPARE(QString::fromStdString(sink_.messages[0].text), message);
  QCOMPARE(sink_.messages[0].title, std::string("Error Message"));
  QVERIFY(sink_.messages[0].icon == kt::MessageIcon::Exclamation);
  QCOMPARE(queue().list1(), list1);
  QCOMPARE(queue().list2(), list2);
  QCOMPARE(entries(), before);
  QVERIFY(QDir(file(QStringLiteral("sub"))).isEmpty());
  QCOMPARE(read(QStringLiteral("kept.txt")), QByteArray("earlier\r\n"));
#ifndef Q_OS_WIN
  QCOMPARE(read(QStringLiteral("*.txt")), QByteArray("earlier\r\n"));
#endif
  // The dialog stays open behind the message, for another name.
  QCOMPARE(window_->findChildren<OpenSaveDialog*>().size(), 1);
  // Cancel afterwards shows that the dialog still answers, and it closes the dialog.
  QTest::mouseClick(dialog->cmdOpenSave(kt::OpenSaveButton::Cancel), Qt::LeftButton);
  flush();
  QVERIFY(window_->findChildren<OpenSaveDialog*>().isEmpty());
}

// OK with an empty name closes the dialog and does nothing. open() for the second dialog would
// stop the program if the Save As dialog were still there.
void SetupMenuTest::okWithAnEmptyNameDoesNothing() {
  queueTwoFiles();
  const Lines list2 = queue().list2();
  const QStringList before = entries();

  OpenSaveDialog* save = open(kSaveSetupAs);
  // With no setup file saved or opened yet, Save As proposes "setup.txt".
  QCOMPARE(save->txtOpenSave()->text(), QStringLiteral("setup.txt"));
  finish(save, QString());
  finish(open(kOpenSetup), QString());

  QCOMPARE(entries(), before);
  QCOMPARE(queue().list2(), list2);
  QCOMPARE(sink_.count(), 0);
  QVERIFY(window_->findChildren<OpenSaveDialog*>().isEmpty());
}

void SetupMenuTest::saveAsProposesASetupName() {
  queueTwoFiles();
  write(QStringLiteral("001X005Z.FRF"), "an output file");
  state_.CurrentFileName = "001X005Z.FRF";  // as the writers leave it after a translation

  OpenSaveDialog* save = open(kSaveSetupAs);
  QCOMPARE(save->txtOpenSave()->text(), QStringLiteral("setup.txt"));
  QCOMPARE(save->txtOpenSave()->selectedText(), QStringLiteral("setup.txt"));
  // OK on the proposed name writes setup.txt, and the output file named in the state keeps its
  // bytes.
  QTest::mouseClick(save->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
  flush();
  QCOMPARE(read(QStringLiteral("setup.txt")), Joined(queue().list2(), "\r\n"));
  QCOMPARE(read(QStringLiteral("001X005Z.FRF")), QByteArray("an output file"));

  // Then the setup file last saved or opened, whatever a translation wrote meanwhile.
  finish(open(kSaveSetupAs), QStringLiteral("mine.txt"));
  // A later translation's name in the state does not change the proposal.
  state_.CurrentFileName = "001X006Z.FRF";
  save = open(kSaveSetupAs);
  QCOMPARE(save->txtOpenSave()->text(), QStringLiteral("mine.txt"));
  QTest::mouseClick(save->cmdOpenSave(kt::OpenSaveButton::Cancel), Qt::LeftButton);
  flush();
  write(QStringLiteral("other.txt"), "B7.DAT\r\nChan.A:3Z\r\nChan.B:1X\r\n\r\n");
  // Opening a setup file also makes it the proposal, so the last open and the last save share one
  // remembered name.
  finish(open(kOpenSetup), QStringLiteral("other.txt"));
  save = open(kSaveSetupAs);
  QCOMPARE(save->txtOpenSave()->text(), QStringLiteral("other.txt"));
  QTest::mouseClick(save->cmdOpenSave(kt::OpenSaveButton::Cancel), Qt::LeftButton);
  flush();
  QCOMPARE(sink_.count(), 0);
}

// Four rows: OK and double-click on a listed file, each answered No and Yes.
void SetupMenuTest::replacingAFileAsksFirst_data() {
  QTest::addColumn<bool>("doubleClick");
  QTest::addColumn<bool>("replace");
  QTest::newRow("OK, No") << false << false;
  QTest::newRow("OK, Yes") << false << true;
  QTest::newRow("double-click, No") << true << false;
  QTest::newRow("double-click, Yes") << true << true;
}

void SetupMenuTest::replacingAFileAsksFirst() {
  QFETCH(bool, doubleClick);
  QFETCH(bool, replace);
  queueTwoFiles();
  write(QStringLiteral("kept.txt"), "earlier\r\n");
  const QStringList before = entries();

  OpenSaveDialog* save = open(kSaveSetupAs);
  QVERIFY(QTest::qWaitForWindowExposed(save));
  // Armed before the click, so the zero timer fires inside the question box's loop.
  answerNextQuestion(replace ? QMessageBox::Yes : QMessageBox::No);
  if (doubleClick) {
    kt::FileList* files = save->filOpenSave();
    QCOMPARE(files->entries(), QStringList{"kept.txt"});
    const QPoint centre = files->visualItemRect(files->item(0)).center();
    // A single click first selects the only row; the double-click on the same point then chooses
    // it.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, centre);
  } else {
    finish(save, QStringLiteral("kept.txt"));
  }
  flush();

  QCOMPARE(questions_, 1);
  QVERIFY(questionText_.contains(QStringLiteral("kept.txt")));
  QCOMPARE(questionTitle_, QStringLiteral("Replace File"));
  // No entry is added or removed either way: Yes replaces kept.txt in place.
  QCOMPARE(entries(), before);
  QCOMPARE(read(QStringLiteral("kept.txt")),
           replace ? Joined(queue().list2(), "\r\n") : QByteArray("earlier\r\n"));
  // "No" goes back to the dialog for another name.
  QCOMPARE(window_->findChildren<OpenSaveDialog*>().isEmpty(), replace);
  // After No, the same dialog takes another name; a name not present asks nothing, so the count
  // stays at one.
  if (!replace) {
    finish(save, QStringLiteral("new.txt"));
    QCOMPARE(questions_, 1);
    QCOMPARE(read(QStringLiteral("new.txt")), Joined(queue().list2(), "\r\n"));
  }
  QCOMPARE(sink_.count(), 0);
}

// A002.DAT is queued by queueTwoFiles. Even after Yes to replacing it, the save fails with one
// message and the file keeps its bytes.
void SetupMenuTest::aQueuedFileIsNeverSavedOver() {
  queueTwoFiles();
  write(QStringLiteral("A002.DAT"), "analyser bytes");
  OpenSaveDialog* save = open(kSaveSetupAs);
  QVERIFY(QTest::qWaitForWindowExposed(save));
  // The question about replacing a file comes first, as for any file.
  answerNextQuestion(QMessageBox::Yes);
  finish(save, QStringLiteral("A002.DAT"));

  QCOMPARE(questions_, 1);
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(sink_.messages[0].text, std::string("File Close erorr.75"));
  // The reason is passed as the failure text, so a mismatch prints what was actually shown.
  QVERIFY2(QString::fromStdString(sink_.messages[0].reason)
               .endsWith(QStringLiteral("would replace queued source A002.DAT, which the run reads")),
           sink_.messages[0].reason.c_str());
  QCOMPARE(read(QStringLiteral("A002.DAT")), QByteArray("analyser bytes"));
  QCOMPARE(window_->findChildren<OpenSaveDialog*>().size(), 1);
  QTest::mouseClick(save->cmdOpenSave(kt::OpenSaveButton::Cancel), Qt::LeftButton);
  flush();
}

void SetupMenuTest::typedPathIsTakenAsThatPath_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<QString>("typed");  // {root} stands for the scratch folder
  QTest::addColumn<QString>("file");   // under the scratch folder
  QTest::newRow("open, full path") << kOpenSetup << "{root}/sub/other.txt" << "sub/other.txt";
  QTest::newRow("open, relative path") << kOpenSetup << "sub/other.txt" << "sub/other.txt";
  QTest::newRow("save, full path") << kSaveSetupAs << "{root}/sub/new.txt" << "sub/new.txt";
  QTest::newRow("save, relative path") << kSaveSetupAs << "sub/new.txt" << "sub/new.txt";
}

// Open rows must load the single group of sub/other.txt, and save rows must write list2 there,
// whether the path was typed in full or relative to the scratch folder.
void SetupMenuTest::typedPathIsTakenAsThatPath() {
  QFETCH(int, item);
  QFETCH(QString, typed);
  QFETCH(QString, file);
  const QByteArray other("B7.DAT\r\nChan.A:3Z\r\nChan.B:1X\r\n\r\n");
  write(QStringLiteral("sub/other.txt"), other);
  queueTwoFiles();
  finish(open(item), QString(typed).replace(QStringLiteral("{root}"), root_));
  if (item == kOpenSetup)
    QCOMPARE(queue().list1(), Lines{"B7.DAT"});
  else
    QCOMPARE(read(file), Joined(queue().list2(), "\r\n"));
  QCOMPARE(sink_.count(), 0);
  QVERIFY(window_->findChildren<OpenSaveDialog*>().isEmpty());

  // A full path to a file that is not there: the message names it once, the dialog stays.
  OpenSaveDialog* dialog = open(kOpenSetup);
  finish(dialog, root_ + QStringLiteral("/sub/missing.txt"));
  QCOMPARE(sink_.count(), 1);
  // The subject is the typed path in native separators, for example with backslashes on Windows.
  QCOMPARE(QString::fromStdString(sink_.messages[0].subject),
           QDir::toNativeSeparators(root_ + QStringLiteral("/sub/missing.txt")));
  QCOMPARE(window_->findChildren<OpenSaveDialog*>().size(), 1);
  QVERIFY(dialog->isVisible());
}

// Cancel after typing an existing name, for Open and for Save As, changes nothing: not the lists,
// not the entries, not the file's bytes, and no message.
void SetupMenuTest::cancelLeavesEverythingAsItWas() {
  queueTwoFiles();
  const Lines list1 = queue().list1(), list2 = queue().list2();
  const QByteArray other("B7.DAT\r\nChan.A:3Z\r\nChan.B:1X\r\n\r\n");
  write(QStringLiteral("other.txt"), other);
  const QStringList before = entries();

  for (int item : {kOpenSetup, kSaveSetupAs}) {
    OpenSaveDialog* dialog = open(item);
    dialog->txtOpenSave()->setText(QStringLiteral("other.txt"));
    QTest::mouseClick(dialog->cmdOpenSave(kt::OpenSaveButton::Cancel), Qt::LeftButton);
    flush();
  }

  QCOMPARE(queue().list1(), list1);
  QCOMPARE(queue().list2(), list2);
  QCOMPARE(entries(), before);
  QCOMPARE(read(QStringLiteral("other.txt")), other);
  QCOMPARE(sink_.count(), 0);
  QVERIFY(window_->findChildren<OpenSaveDialog*>().isEmpty());
}

// A folder chosen in one dialog, even a cancelled one, is where the next dialog of either kind
// starts. So Save As with a bare name writes into sub and not into the scratch folder.
void SetupMenuTest::nextUseStartsInTheLastDirectory() {
  queueTwoFiles();
  const QString sub = file(QStringLiteral("sub"));
  OpenSaveDialog* first = open(kOpenSetup);
  // QVERIFY requires setPath to report that it took the folder.
  QVERIFY(first->dirOpenSave()->setPath(sub));
  QTest::mouseClick(first->cmdOpenSave(kt::OpenSaveButton::Cancel), Qt::LeftButton);
  flush();

  OpenSaveDialog* save = open(kSaveSetupAs);
  QCOMPARE(save->dirOpenSave()->path(), sub);
  QCOMPARE(save->filOpenSave()->path(), sub);
  finish(save, QStringLiteral("setup.txt"));
  QCOMPARE(read(QStringLiteral("sub/setup.txt")), Joined(queue().list2(), "\r\n"));
  QVERIFY(!QFileInfo::exists(file(QStringLiteral("setup.txt"))));
  // The main window's own pickers do not follow the dialog.
  QCOMPARE(window_->dir1(Side::Source)->path(), root_);
}

void SetupMenuTest::factorItemOpensOneDialog() {
  // Asked anew at each call, since the set of dialogs changes between steps.
  auto dialogs = [this] { return window_->findChildren<kt::FactorDialog*>(); };
  // Triggering twice still leaves one dialog, and a modeless one: no modal widget is active.
  window_->m2item(OptionsMenuItem::Factor)->trigger();
  window_->m2item(OptionsMenuItem::Factor)->trigger();
  QCOMPARE(dialogs().size(), 1);
  QPointer<kt::FactorDialog> dialog = dialogs().front();
  QCOMPARE(dialog->objectName(), QStringLiteral("frmFact"));
  QVERIFY(dialog->isVisible());
  QVERIFY(!dialog->isModal());
  QVERIFY(QApplication::activeModalWidget() == nullptr);

  // It edits the program's settings, which the translation reads.
  dialog->findChild<QScrollBar*>(QStringLiteral("HSfact1(1)"))->setValue(7);
  // Moving the scroll bar writes straight into channel 1's UnitIndex, with no OK step.
  QCOMPARE(state_.settings.channels[1].UnitIndex, 7);

  dialog->close();
  flush();
  // QPointer turns null once the dialog is deleted, so closing destroys the dialog rather than
  // hiding it, and the next trigger makes a new one.
  QVERIFY(dialog.isNull());
  window_->m2item(OptionsMenuItem::Factor)->trigger();
  QCOMPARE(dialogs().size(), 1);
  QVERIFY(dialogs().front()->isVisible());
}

// QTEST_MAIN creates the application and runs each slot with init and cleanup around every row.
// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SetupMenuTest)
#include "setup_menu_test.moc"
