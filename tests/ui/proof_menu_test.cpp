// The window's DOF table items in "&DOF List File" and "Verify written files" in "&Options".

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/support/window_fixture.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/file_list.h"
#include "ui/main/main_window.h"
#include "ui/main/measurement_windows.h"
#include "ui/main/open_save_dialog.h"
#include "core/tables.h"
#include "core/texts.h"
#include "ui/main/translate_flow.h"
#include "ui/views/measurement_display.h"

using kt::Command;
using kt::OpenSaveDialog;
using Lines = std::vector<std::string>;

// Each test starts in a fresh scratch folder with the main window open. The fixture supplies the
// window, the queue, the message sink and the state the tests read.
class ProofMenuTest : public QObject, private kt::test::WindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    enterScratchFolder();
    openWindow();
  }
  void cleanup() { leaveScratchFolder(); }

  void newItemsFollowTheMenusOwnItems();
  void savedTableLoadsBackAsTheSameQueue();
  void aBadRowIsNamedAndTheQueueStays();
  void aLabelThatCannotBeEncodedIsNotSaved();
  void aLenientlyTypedLabelIsNotSavedAsATable();
  void verifiedRunOfTheSampleSetHasNoProblems();
  void translatedFilesShowInTheDisplay();
  void anOpenedFileIsTitledWithItsOwnDofs();
  void unitsOfTimeRecordsAndAutoSpectra();
  void aFileThatCannotBeReadGetsOneMessage();
  void eachDialogListsTheFilesItOpens();

 private:
  // "Translate", then the run on its own thread until the window is idle again.
  void translateAndWait() {
    // The spy exists before the click, so even a fast run's finished signal is caught. QVERIFY
    // fails only this helper, after a wait of up to 60 seconds.
    QSignalSpy finished(&window_->translateFlow(), &kt::TranslateFlow::finished);
    window_->cmd0(Command::Translate)->click();
    QVERIFY(finished.wait(60000));
  }
  // Triggering the item returns with the dialog already shown, so the active modal widget is that
  // dialog. Without one, qFatal stops the run, because nothing that follows could work.
  OpenSaveDialog* open(QAction* item) {
    item->trigger();
    auto* dialog = qobject_cast<OpenSaveDialog*>(QApplication::activeModalWidget());
    if (!dialog) qFatal("the menu item showed no modal dialog");
    return dialog;
  }
  // Types the name, clicks OK and flushes deferred deletions, so the closed dialog is gone before
  // the next step looks for a modal widget.
  void finish(OpenSaveDialog* dialog, const QString& name) {
    dialog->txtOpenSave()->setText(name);
    QTest::mouseClick(dialog->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Gives "(missing)" when the file cannot be opened, so a single comparison shows that nothing
  // was written.
  QByteArray read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
};

// The three new items follow the File menu's own items after a separator. The Options menu ends
// with a checkable item that starts unchecked.
void ProofMenuTest::newItemsFollowTheMenusOwnItems() {
  auto* m1 = control<QMenu>(QStringLiteral("m1"));
  QStringList texts;
  for (QAction* a : m1->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  QCOMPARE(texts, (QStringList{"&Open Setup...", "&Save Setup As...", "-", "&Quit", "-",
                               "Load DOF Table...", "Save DOF Table...",
                               "Open Translated File..."}));
  auto* m2 = control<QMenu>(QStringLiteral("m2"));
  QAction* last = m2->actions().last();
  QCOMPARE(last->text(), QStringLiteral("Verify written files"));
  QVERIFY(last->isCheckable());
  QVERIFY(!last->isChecked());
}

void ProofMenuTest::savedTableLoadsBackAsTheSameQueue() {
  queue().addAll(std::vector<std::string>{"A001.DAT", "A002.DAT"});
  const Lines list2 = queue().list2();
  finish(open(window_->saveDofTableAction()), QStringLiteral("dofs.csv"));
  // The table is a header line and then one CRLF-ended row per queue entry: file, channel A label,
  // channel B label. The second entry's channel A label is 1Y.
  QCOMPARE(read(QStringLiteral("dofs.csv")),
           QByteArray("file,channel A DOF,channel B DOF\r\nA001.DAT,1X,1X\r\nA002.DAT,1Y,1X\r\n"));
  queue().removeAll(0);
  finish(open(window_->loadDofTableAction()), QStringLiteral("dofs.csv"));
  // Loading the saved table brings back both lists as they were before removeAll, and Remove All
  // is enabled again.
  QCOMPARE(queue().list2(), list2);
  QCOMPARE(queue().list1(), (Lines{"A001.DAT", "A002.DAT"}));
  QVERIFY(queue().commandEnabled(Command::RemoveAll));
  QCOMPARE(sink_.count(), 0);
}

void ProofMenuTest::aBadRowIsNamedAndTheQueueStays() {
  queue().addAll(std::vector<std::string>{"A001.DAT"});
  const Lines before = queue().list2();
  // Rows are counted from the first data line, so B2.DAT is row 2. Its channel B value X3 is
  // refused, and the first row is not loaded on its own either.
  kt::test::Touch(file(QStringLiteral("bad.csv")),
                  QByteArray("file,channel A DOF,channel B DOF\r\nB1.DAT,2Z,3X\r\nB2.DAT,2Z,X3\r\n"));
  finish(open(window_->loadDofTableAction()), QStringLiteral("bad.csv"));
  // A refused table leaves the queue untouched and gives one message naming the row, the channel
  // and the label rule.
  QCOMPARE(queue().list2(), before);
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(sink_.messages[0].text, std::string("row 2, channel B: X3 is not a DOF label (") +
                                        kt::texts::kStrictLabelRule + ")");
}

void ProofMenuTest::aLabelThatCannotBeEncodedIsNotSaved() {
  queue().addAll(std::vector<std::string>{"A001.DAT"});
  // The label is set after the first entry, so only the second entry carries 4000X. Entries are
  // numbered from 1 in the message, which also names the file.
  queue().setText(kt::DofBox::ChannelA, "4000X");
  queue().addAll(std::vector<std::string>{"A002.DAT"});
  finish(open(window_->saveDofTableAction()), QStringLiteral("dofs.csv"));
  QCOMPARE(read(QStringLiteral("dofs.csv")), QByteArray("(missing)"));
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(sink_.messages[0].text,
           std::string("entry 2 (A002.DAT), channel A: 4000X is not a DOF label (") +
               kt::texts::kStrictLabelRule + ")");
}

void ProofMenuTest::aLenientlyTypedLabelIsNotSavedAsATable() {
  // The window reads "1 5X" as 15X; a table would refuse it, so it is not saved as one.
  queue().setText(kt::DofBox::ChannelA, "1 5X");
  // The leniently read label belongs to entry 1. The whole save is refused, and no file is
  // written.
  queue().addAll(std::vector<std::string>{"A001.DAT"});
  finish(open(window_->saveDofTableAction()), QStringLiteral("dofs.csv"));
  QCOMPARE(read(QStringLiteral("dofs.csv")), QByteArray("(missing)"));
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(sink_.messages[0].text,
           std::string("entry 1 (A001.DAT), channel A: 1 5X is not a DOF label (") +
               kt::texts::kStrictLabelRule + ")");
}

void ProofMenuTest::verifiedRunOfTheSampleSetHasNoProblems() {
  setFolders(sampleSource(), root_);
  // With Verify written files checked, the three source files give three outputs, and the summary
  // counts them as verified.
  window_->verifyWrittenAction()->setChecked(true);
  for (const char* name : {"h01x.dat", "c01x.dat", "time01z.dat"})
    queue().addSourceFile(name);
  translateAndWait();
  QCOMPARE(QDir(root_).entryList(QDir::Files).size(), 3);
  QCOMPARE(sink_.count(), 0);
  // The summary says so, plainly, with no list under it.
  auto* summary = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  QVERIFY(summary && summary->objectName() == QStringLiteral("RunSummary"));
  QCOMPARE(summary->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
           QStringLiteral("All 3 files were translated. 3 files verified."));
  // A false "warning" property means the icon shows no warning for a run without problems.
  QVERIFY(!summary->findChild<QLabel*>(QStringLiteral("lblIcon"))->property("warning").toBool());
  QVERIFY(summary->findChild<QPlainTextEdit*>(QStringLiteral("txtProblems"))->isHidden());
  // Closing the summary leaves the window with no modal dialog in the way of later steps.
  summary->accept();
}

void ProofMenuTest::translatedFilesShowInTheDisplay() {
  setFolders(sampleSource(), root_);
  for (const char* name : {"h01x.dat", "c01x.dat", "time01z.dat"})
    queue().addSourceFile(name);
  translateAndWait();
  // Opening a translated file fills the state's measurement and shows the display; this FRF has
  // 401 values.
  QVERIFY(window_->showTranslatedFile(file(QStringLiteral("001X001X.FRF"))));
  QCOMPARE(state_.measurement.KindName, std::string("FRF"));
  QCOMPARE(state_.measurement.MeasurementData.size(), std::size_t{401});
  QVERIFY(window_->measurementWindows().display());
  QVERIFY(window_->measurementWindows().display()->isVisible());

  // A single UFF file: the picker offers every dataset by number, kind and DOFs.
  window_->dofLabelling().setText(kt::DofBox::ChannelA, "1X");
  state_.settings.exportOrva = false;
  window_->m2item(kt::OptionsMenuItem::ExportUff)->trigger();
  control<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
  translateAndWait();
  QStringList offered;
  // The picker receives one caption per dataset and returns an index counted from 0, so 1 picks
  // the second dataset, COH.
  QVERIFY(window_->showTranslatedFile(file(QStringLiteral("file.asc")),
                                      [&](const QStringList& captions) -> std::optional<int> {
                                        offered = captions;
                                        return 1;
                                      }));
  QCOMPARE(offered, (QStringList{"1 FRF  A 1X  B 1X", "2 COH  A 1Y  B 1X", "3 TIME  A 1Z  B 1X"}));
  QCOMPARE(state_.measurement.KindName, std::string("COH"));
  // The title names the dataset and its DOFs; the caption stays " source : output".
  kt::MeasurementDisplay* display = window_->measurementWindows().display();
  QVERIFY2(display->plotTitle().startsWith(
               QStringLiteral("file.asc   dataset 2 of 3   Chan.A: 1Y  Chan.B: 1X   COH")),
           qPrintable(display->plotTitle()));
  QCOMPARE(display->windowTitle(), QStringLiteral(" file.asc : file.asc"));
  QCOMPARE(sink_.count(), 0);
}

// A file opened from disk is titled with the DOFs of its own records, never the last run's:
// on screen and in the saved plot.
void ProofMenuTest::anOpenedFileIsTitledWithItsOwnDofs() {
  setFolders(sampleSource(), root_);
  // Each file is queued with its own channel A label, 6X and then 9Z. The display after the run
  // shows the last one, 9Z.
  window_->dofLabelling().setText(kt::DofBox::ChannelA, "6X");
  queue().addSourceFile("h01x.dat");
  window_->dofLabelling().setText(kt::DofBox::ChannelA, "9Z");
  queue().addSourceFile("h01y.dat");
  window_->m2item(kt::OptionsMenuItem::Display)->trigger();
  translateAndWait();
  kt::MeasurementDisplay* display = window_->measurementWindows().display();
  QVERIFY(display);
  QVERIFY2(display->plotTitle().contains(QStringLiteral("Chan.A: 9Z")), qPrintable(display->plotTitle()));

  // The 6X label puts 006X into the output's name, which is how the file from the first entry is
  // found.
  const QStringList first = QDir(root_).entryList({QStringLiteral("*006X*.FRF")}, QDir::Files);
  QCOMPARE(first.size(), 1);
  QVERIFY(window_->showTranslatedFile(file(first.front())));
  const QString title = display->plotTitle();
  QVERIFY2(title.contains(QStringLiteral("Chan.A: 6X  Chan.B: 1X")) && !title.contains("9Z"),
           qPrintable(title));
#if !KT_HAVE_SVG
  // Without SVG support the test ends here as skipped, after the on-screen checks.
  QSKIP("the saved plot's title is read back from an SVG file, and this build has no Qt SVG");
#endif
  const QString svg = file(QStringLiteral("plot.svg"));
  QVERIFY(display->savePlot(svg));
  QFile saved(svg);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(saved.readAll());
  // The title is escaped in the same way the SVG file escapes the text of its title element.
  QVERIFY2(xml.contains(QStringLiteral("<title>") + title.toHtmlEscaped() + QStringLiteral("</title>")),
           qPrintable(xml.left(600)));
  QVERIFY(!xml.contains(QStringLiteral("9Z")));
  QCOMPARE(sink_.count(), 0);
}

void ProofMenuTest::aFileThatCannotBeReadGetsOneMessage() {
  kt::test::Touch(file(QStringLiteral("x.FRF")), QByteArray("\x0d\x0b\x10\x00short", 9));
  // A file too short for its records gives exactly one message, whose reason states both byte
  // counts.
  QVERIFY(!window_->showTranslatedFile(file(QStringLiteral("x.FRF"))));
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(sink_.messages[0].reason, std::string("x.FRF: ends before its data: 9 bytes, its records need 652"));
  // A missing file gives a single further message of its own.
  QVERIFY(!window_->showTranslatedFile(file(QStringLiteral("missing.asc"))));
  QCOMPARE(sink_.count(), 2);
  QCOMPARE(sink_.messages[1].reason, std::string("missing.asc: cannot be read"));
}

// Each use of the open/save dialog keeps its own filter: the setup files "*.txt", the tables
// "*.csv", the translated files the outputs' extensions, in the destination folder.
void ProofMenuTest::eachDialogListsTheFilesItOpens() {
  QVERIFY(QDir(root_).mkpath(QStringLiteral("out")));
  for (const char* name : {"run.txt", "dofs.csv", "001X001X.FRF", "h01x.dat", "out/001X001Y.FRF",
                           "out/file.unv", "out/notes.txt"})
    kt::test::Touch(file(QString::fromLatin1(name)), QByteArray("x"));
  // The destination is set to out, where the translated-file dialog is expected to open.
  QVERIFY(window_->dir1(kt::Side::Destination)->setPath(file(QStringLiteral("out"))));
  struct Case {
    QAction* item;
    QString filter;
    QString folder;  // under the scratch folder
    QStringList listed;
  };
  const QString outputs = QStringLiteral("*.FRF;*.CPS;*.APS;*.COH;*.TIM;*.asc;*.unv;*.uff");
  // Each row gives the menu item, the filter and folder its dialog should show, and the files
  // listed. The last row shows that the folder carries over from the dialog before it, while the
  // filter does not.
  const Case cases[] = {
      {window_->m1item(kt::SetupMenuItem::Open), "*.txt", "", {"run.txt"}},
      {window_->m1item(kt::SetupMenuItem::SaveAs), "*.txt", "", {"run.txt"}},
      {window_->loadDofTableAction(), "*.csv", "", {"dofs.csv"}},
      {window_->saveDofTableAction(), "*.csv", "", {"dofs.csv"}},
      {window_->openTranslatedAction(), outputs, "out", {"001X001Y.FRF", "file.unv"}},
      // Each use again after the others: none takes another's filter along.
      {window_->m1item(kt::SetupMenuItem::Open), "*.txt", "out", {"notes.txt"}},
  };
  for (const Case& c : cases) {
    OpenSaveDialog* dialog = open(c.item);
    QCOMPARE(dialog->text1()->text(), c.filter);
    QCOMPARE(dialog->filOpenSave()->pattern(), c.filter);
    // Comparing QDir objects treats two spellings of the same folder as equal.
    QCOMPARE(QDir(dialog->filOpenSave()->path()), QDir(file(c.folder)));
    QCOMPARE(dialog->filOpenSave()->entries(), c.listed);
    dialog->reject();
    // The rejected dialog must be destroyed before the next trigger, so that the next modal widget
    // found is the new dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A time record is in its roving channel's unit; an auto spectrum has a unit only where a
// complete-profile file gives it, since classic values are divided by the factor once.
void ProofMenuTest::unitsOfTimeRecordsAndAutoSpectra() {
  setFolders(sampleSource(), root_);
  for (const char* name : {"time01z.dat", "aps01z.dat"}) queue().addSourceFile(name);
  // With Display on, the last file translated, the APS record, is shown, and it carries no unit.
  window_->m2item(kt::OptionsMenuItem::Display)->trigger();
  window_->m2item(kt::OptionsMenuItem::ExportUff)->trigger();
  translateAndWait();
  kt::MeasurementDisplay* display = window_->measurementWindows().display();
  QCOMPARE(state_.measurement.KindName, std::string("APS"));
  QCOMPARE(display->yUnit(), QString());

  const QStringList classic = QDir(root_).entryList({QStringLiteral("*.asc")}, QDir::Files);
  QCOMPARE(classic.size(), 2);
  for (const QString& name : classic) {
    QVERIFY(window_->showTranslatedFile(file(name)));
    QCOMPARE(display->yUnit(), QString());  // a classic file names no unit
  }

  // The time record of a run: the roving channel's unit (channel A while B is fixed).
  window_->dofLabelling().replaceLists({"TIME01Z.DAT"}, {"TIME01Z.DAT", "Chan.A:1X", "Chan.B:1X", ""});
  translateAndWait();
  QCOMPARE(state_.measurement.KindName, std::string("TIME"));
  const auto& roving = state_.settings.channels[static_cast<std::size_t>(
      window_->currentSettings().RovingChannel())];
  QCOMPARE(display->yUnit(),
           QString::fromLatin1(kt::UnitNames[static_cast<std::size_t>(roving.UnitIndex)].data()));

  // The complete profile: the file's own units, for the auto spectrum too.
  QDir(root_).removeRecursively();
  QVERIFY(QDir().mkpath(root_));
  window_->m2item(kt::OptionsMenuItem::CompleteUff)->trigger();
  window_->dofLabelling().replaceLists({"APS01Z.DAT"}, {"APS01Z.DAT", "Chan.A:1Z", "Chan.B:1Z", ""});
  translateAndWait();
  const QStringList complete = QDir(root_).entryList({QStringLiteral("*.asc")}, QDir::Files);
  QCOMPARE(complete.size(), 1);
  QVERIFY(window_->showTranslatedFile(file(complete.front())));
  QCOMPARE(state_.measurement.KindName, std::string("APS"));
  // The complete profile's auto spectrum must show a real unit, neither empty nor NONE.
  QVERIFY2(!display->yUnit().isEmpty() && display->yUnit() != QStringLiteral("NONE"),
           qPrintable(display->yUnit()));
  QCOMPARE(sink_.count(), 0);
}

QTEST_MAIN(ProofMenuTest)
#include "proof_menu_test.moc"
