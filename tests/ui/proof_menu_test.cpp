// The window's DOF table items in "&DOF List File" and "Verify written files" in "&Options".

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/support/window_fixture.h"
#include "ui/controls/file_list.h"
#include "ui/main/main_window.h"
#include "ui/main/measurement_windows.h"
#include "ui/main/open_save_dialog.h"
#include "ui/main/translate_flow.h"
#include "ui/views/measurement_display.h"

using kt::Command;
using kt::OpenSaveDialog;
using Lines = std::vector<std::string>;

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
  void verifiedRunOfTheSampleSetHasNoProblems();
  void translatedFilesShowInTheDisplay();
  void aFileThatCannotBeReadGetsOneMessage();
  void eachDialogListsTheFilesItOpens();

 private:
  // "Translate", then the run on its own thread until the window is idle again.
  void translateAndWait() {
    QSignalSpy finished(&window_->translateFlow(), &kt::TranslateFlow::finished);
    window_->cmd0(Command::Translate)->click();
    QVERIFY(finished.wait(60000));
  }
  OpenSaveDialog* open(QAction* item) {
    item->trigger();
    auto* dialog = qobject_cast<OpenSaveDialog*>(QApplication::activeModalWidget());
    if (!dialog) qFatal("the menu item showed no modal dialog");
    return dialog;
  }
  void finish(OpenSaveDialog* dialog, const QString& name) {
    dialog->txtOpenSave()->setText(name);
    QTest::mouseClick(dialog->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QByteArray read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
};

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
  QCOMPARE(read(QStringLiteral("dofs.csv")),
           QByteArray("file,channel A DOF,channel B DOF\r\nA001.DAT,1X,1X\r\nA002.DAT,1Y,1X\r\n"));
  queue().removeAll(0);
  finish(open(window_->loadDofTableAction()), QStringLiteral("dofs.csv"));
  QCOMPARE(queue().list2(), list2);
  QCOMPARE(queue().list1(), (Lines{"A001.DAT", "A002.DAT"}));
  QVERIFY(queue().commandEnabled(Command::RemoveAll));
  QCOMPARE(sink_.count(), 0);
}

void ProofMenuTest::aBadRowIsNamedAndTheQueueStays() {
  queue().addAll(std::vector<std::string>{"A001.DAT"});
  const Lines before = queue().list2();
  kt::test::Touch(file(QStringLiteral("bad.csv")),
                  QByteArray("file,channel A DOF,channel B DOF\r\nB1.DAT,2Z,3X\r\nB2.DAT,2Z,X3\r\n"));
  finish(open(window_->loadDofTableAction()), QStringLiteral("bad.csv"));
  QCOMPARE(queue().list2(), before);
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(sink_.messages[0].text, std::string("row 2, channel B: X3 is not a DOF label"));
}

void ProofMenuTest::aLabelThatCannotBeEncodedIsNotSaved() {
  queue().addAll(std::vector<std::string>{"A001.DAT"});
  queue().setText(kt::DofBox::ChannelA, "4000X");
  queue().addAll(std::vector<std::string>{"A002.DAT"});
  finish(open(window_->saveDofTableAction()), QStringLiteral("dofs.csv"));
  QCOMPARE(read(QStringLiteral("dofs.csv")), QByteArray("(missing)"));
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(sink_.messages[0].text, std::string("row 2, channel A: 4000X is not a DOF label"));
}

void ProofMenuTest::verifiedRunOfTheSampleSetHasNoProblems() {
  setFolders(sampleSource(), root_);
  window_->verifyWrittenAction()->setChecked(true);
  for (const char* name : {"h01x.dat", "c01x.dat", "time01z.dat"})
    queue().addSourceFile(name);
  translateAndWait();
  QCOMPARE(QDir(root_).entryList(QDir::Files).size(), 3);
  QCOMPARE(sink_.count(), 0);
}

void ProofMenuTest::translatedFilesShowInTheDisplay() {
  setFolders(sampleSource(), root_);
  for (const char* name : {"h01x.dat", "c01x.dat", "time01z.dat"})
    queue().addSourceFile(name);
  translateAndWait();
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
  QVERIFY(window_->showTranslatedFile(file(QStringLiteral("file.asc")),
                                      [&](const QStringList& captions) -> std::optional<int> {
                                        offered = captions;
                                        return 1;
                                      }));
  QCOMPARE(offered, (QStringList{"1 FRF  A 1X  B 1X", "2 COH  A 1Y  B 1X", "3 TIME  A 1Z  B 1X"}));
  QCOMPARE(state_.measurement.KindName, std::string("COH"));
  QCOMPARE(sink_.count(), 0);
}

void ProofMenuTest::aFileThatCannotBeReadGetsOneMessage() {
  kt::test::Touch(file(QStringLiteral("x.FRF")), QByteArray("\x0d\x0b\x10\x00short", 9));
  QVERIFY(!window_->showTranslatedFile(file(QStringLiteral("x.FRF"))));
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(sink_.messages[0].reason, std::string("x.FRF: ends before its data: 9 bytes, its records need 652"));
  QVERIFY(!window_->showTranslatedFile(file(QStringLiteral("missing.asc"))));
  QCOMPARE(sink_.count(), 2);
  QCOMPARE(sink_.messages[1].reason, std::string("missing.asc: cannot be read"));
}

// The setup files' dialog filters "*.txt"; the table items list the tables, the translated
// file item every file.
void ProofMenuTest::eachDialogListsTheFilesItOpens() {
  for (const char* name : {"run.txt", "dofs.csv", "001X001X.FRF"})
    kt::test::Touch(file(QString::fromLatin1(name)), QByteArray("x"));
  const std::pair<QAction*, QStringList> cases[] = {
      {window_->loadDofTableAction(), {"dofs.csv"}},
      {window_->saveDofTableAction(), {"dofs.csv"}},
      {window_->openTranslatedAction(), {"001X001X.FRF", "dofs.csv", "run.txt"}},
  };
  for (const auto& [item, listed] : cases) {
    OpenSaveDialog* dialog = open(item);
    QCOMPARE(dialog->filOpenSave()->entries(), listed);
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QTEST_MAIN(ProofMenuTest)
#include "proof_menu_test.moc"
