// The open/save dialog on its own: its controls by name, and how they follow each other, the
// shared file name and the process's current directory.

#include "ui/main/open_save_dialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/recording_sink.h"
#include "tests/ui/support/window_fixture.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/twips.h"

using kt::OpenSaveDialog;
using kt::test::Touch;

namespace {

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

std::string Utf8(const std::filesystem::path& p) {
  const auto text = p.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

class OpenSaveDialogTest : public QObject, private kt::test::ScratchFolder {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startsFromItsDesign();
  void controlsSitAtTheirTwips_data();
  void controlsSitAtTheirTwips();
  void nameBoxIsTheSharedFileName();
  void clickOnAFileNamesIt();
  void filterSetsThePatternAndTheNameBox();
  void directoryMovesFilesLabelAndCurrentDirectory();
  void driveMovesTheDirectoryList();
  void closingActsOnTheNameInTheBox_data();
  void closingActsOnTheNameInTheBox();
  void doubleClickActsAtOnce();
  void nameIsJoinedToTheDirectoryUnchanged_data();
  void nameIsJoinedToTheDirectoryUnchanged();
  void fullPathIsTakenAsItStands();
  void failedActionKeepsTheDialogOpen();
  void aFolderTypedAsTheNameIsOpened_data();
  void aFolderTypedAsTheNameIsOpened();

 private:
  OpenSaveDialog* makeDialog();
  void clickEntry(const QString& name, bool twice);
  // Flushes pending deferred deletions so that a dialog closed with WA_DeleteOnClose is really
  // destroyed and the QPointer reads null. Without the flush, a closed dialog would still look
  // alive, and the close checks would fail.
  bool discarded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog_.isNull();
  }
  // Builds the path the action should receive for a name in the scratch root: the native root, one
  // native separator, then the name as typed. For example, with '/' as the separator, a root of
  // /tmp/x and the name sub/inner.txt give /tmp/x/sub/inner.txt.
  std::string inRoot(const QString& name) const {
    return Native(root_).toStdString() + QDir::separator().toLatin1() + name.toStdString();
  }

  // The dialog writes the name box into this string on every edit and reads it when it closes, so
  // the tests check it after typing, proposing and closing.
  std::string currentFileName_;
  // Collects the messages the dialog reports; most tests expect its count to stay at zero.
  kt::test::RecordingSink sink_;
  std::vector<std::string> acted_;  // every file handed to the action
  // The value the action returns, read each time the action is called. When it is false, the
  // dialog stays open after OK or a double-click.
  bool actionSucceeds_ = true;
  // The pointer becomes null once the dialog deletes itself on close, so the delete in cleanup
  // does nothing after a test that closed it.
  QPointer<OpenSaveDialog> dialog_;
};

// Of the four root files, the *.txt filter is expected to list three: a.txt, B.TXT and setup.txt,
// so matching ignores case. The sub folder holds one more file. The fields are reset before
// makeDialog, because the dialog takes them as it is made.
void OpenSaveDialogTest::init() {
  enterScratchFolder();
  for (const char* name : {"a.txt", "B.TXT", "setup.txt", "data.dat"})
    Touch(file(QLatin1String(name)));
  QVERIFY(QDir(root_).mkpath(QStringLiteral("sub")));
  Touch(file(QStringLiteral("sub/inner.txt")));
  currentFileName_ = "001X005Z.FRF";
  sink_.clear();
  acted_.clear();
  actionSucceeds_ = true;
  dialog_ = makeDialog();
}

// Deleting a null QPointer is a no-op, so this covers both a dialog still open and one that has
// already closed itself.
void OpenSaveDialogTest::cleanup() {
  delete dialog_;
  leaveScratchFolder();
}

// The action records every path as UTF-8 and returns actionSucceeds_ as it stands at call time, so
// a test can switch the outcome between two clicks.
OpenSaveDialog* OpenSaveDialogTest::makeDialog() {
  return new OpenSaveDialog(QStringLiteral("Open"), currentFileName_, sink_,
                            [this](const std::filesystem::path& file) {
                              acted_.push_back(Utf8(file));
                              return actionSucceeds_;
                            });
}

// There must be exactly one entry with this exact name. On failure, QCOMPARE returns only from
// this helper, and the calling test goes on. A double-click is sent after the single click, as a
// real double-click follows one.
void OpenSaveDialogTest::clickEntry(const QString& name, bool twice) {
  kt::FileList* files = dialog_->filOpenSave();
  const QList<QListWidgetItem*> found = files->findItems(name, Qt::MatchExactly);
  QCOMPARE(found.size(), 1);
  const QPoint centre = files->visualItemRect(found.front()).center();
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, centre);
  if (twice) QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, centre);
}

void OpenSaveDialogTest::startsFromItsDesign() {
  QCOMPARE(dialog_->objectName(), QStringLiteral("OpenSave"));
  QCOMPARE(dialog_->windowTitle(), QStringLiteral("Open"));
  QVERIFY(dialog_->isModal());
  QVERIFY(dialog_->testAttribute(Qt::WA_DeleteOnClose));
  const Qt::WindowFlags flags = dialog_->windowFlags();
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(flags & Qt::WindowCloseButtonHint);

  // The size comes from the design's twips converted at the screen's DPI. A minimum equal to the
  // maximum means the dialog cannot be resized.
  const QSize size(kt::TwipsToPixels(OpenSaveDialog::kWidthTwips, kt::ScreenDpiX()),
                   kt::TwipsToPixels(OpenSaveDialog::kHeightTwips, kt::ScreenDpiY()));
  QCOMPARE(dialog_->size(), size);
  QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The dialog is centred with integer halves. For example, a 1920-pixel-wide screen and a
  // 500-pixel dialog give x = 960 - 250 = 710.
  QCOMPARE(dialog_->pos(), QPoint(screen.width() / 2 - size.width() / 2,
                                  screen.height() / 2 - size.height() / 2));

  // Caption 2 shows the current directory, which differs from run to run, so it is skipped here
  // and checked against the path below.
  const QStringList captions{"File &Name:", "&Directory:", "", "&Drive:"};
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(dialog_->lblOpenSave(i)->objectName(), QStringLiteral("lblOpenSave(%1)").arg(i));
    if (i != 2) QCOMPARE(dialog_->lblOpenSave(i)->text(), captions[i]);
  }
  // The buddies give each caption's & mnemonic a control to focus.
  QCOMPARE(dialog_->lblOpenSave(0)->buddy(), dialog_->txtOpenSave());
  QCOMPARE(dialog_->lblOpenSave(1)->buddy(), dialog_->dirOpenSave());
  QCOMPARE(dialog_->lblOpenSave(3)->buddy(), dialog_->drvOpenSave());
  QCOMPARE(dialog_->label1()->text(), QStringLiteral("Filter:"));
  QCOMPARE(dialog_->cmdOpenSave(kt::OpenSaveButton::Ok)->text(), QStringLiteral("OK"));
  QCOMPARE(dialog_->cmdOpenSave(kt::OpenSaveButton::Cancel)->text(), QStringLiteral("Cancel"));
  QVERIFY(dialog_->cmdOpenSave(kt::OpenSaveButton::Ok)->isDefault());
  QVERIFY(!dialog_->cmdOpenSave(kt::OpenSaveButton::Cancel)->isDefault());

  // The name box starts as *.* while the filter is *.txt, so data.dat is not listed.
  QCOMPARE(dialog_->txtOpenSave()->text(), QStringLiteral("*.*"));
  QCOMPARE(dialog_->text1()->text(), QStringLiteral("*.txt"));
  QCOMPARE(dialog_->filOpenSave()->pattern(), QStringLiteral("*.txt"));
  QCOMPARE(dialog_->filOpenSave()->path(), root_);
  QCOMPARE(dialog_->filOpenSave()->entries(), (QStringList{"a.txt", "B.TXT", "setup.txt"}));
  QCOMPARE(dialog_->dirOpenSave()->path(), root_);
  QCOMPARE(dialog_->drvOpenSave()->drive(), dialog_->drvOpenSave()->driveOf(root_));
  QCOMPARE(dialog_->lblOpenSave(2)->toolTip(), Native(root_));
  // The directory caption may be shortened with an ellipsis character. With that removed, whatever
  // remains must end the native path, so this holds whether or not the caption was elided.
  QVERIFY(Native(root_).endsWith(dialog_->lblOpenSave(2)->text().remove(QChar(0x2026))));

  // Making the dialog changes nothing outside it.
  QCOMPARE(currentFileName_, std::string("001X005Z.FRF"));
  QCOMPARE(QDir::currentPath(), root_);
  QCOMPARE(sink_.count(), 0);

  // The caller's proposal stands selected in the focused name box, ready to be typed over.
  dialog_->proposeName(QStringLiteral("*.*"));
  // The window must be active before focus and selection can be checked. Typing over the selected
  // text replaces it whole.
  dialog_->show();
  QVERIFY(QTest::qWaitForWindowActive(dialog_));
  QCOMPARE(QApplication::activeModalWidget(), dialog_.data());
  QCOMPARE(QApplication::focusWidget(), dialog_->txtOpenSave());
  QCOMPARE(dialog_->txtOpenSave()->selectedText(), QStringLiteral("*.*"));
  QTest::keyClicks(dialog_->txtOpenSave(), QStringLiteral("new.txt"));
  QCOMPARE(dialog_->txtOpenSave()->text(), QStringLiteral("new.txt"));
}

// Each row gives a child's object name and its rectangle in twips. A width of 0 marks rows where
// only the top-left corner is compared.
void OpenSaveDialogTest::controlsSitAtTheirTwips_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");
  QTest::newRow("txtOpenSave") << "txtOpenSave" << QRect(90, 300, 1770, 300);
  QTest::newRow("filOpenSave") << "filOpenSave" << QRect(90, 675, 1785, 1590);
  QTest::newRow("lblOpenSave(2)") << "lblOpenSave(2)" << QRect(1980, 315, 2895, 300);
  QTest::newRow("dirOpenSave") << "dirOpenSave" << QRect(1980, 675, 1815, 1380);
  QTest::newRow("drvOpenSave") << "drvOpenSave" << QRect(1980, 2340, 2940, 315);
  QTest::newRow("Label1") << "Label1" << QRect(135, 2385, 735, 195);
  QTest::newRow("Text1") << "Text1" << QRect(990, 2340, 870, 315);
  QTest::newRow("cmdOpenSave(0)") << "cmdOpenSave(0)" << QRect(3915, 945, 990, 375);
  QTest::newRow("cmdOpenSave(1)") << "cmdOpenSave(1)" << QRect(3915, 1485, 975, 375);
  // The captions' places only.
  QTest::newRow("lblOpenSave(0)") << "lblOpenSave(0)" << QRect(90, 60, 0, 0);
  QTest::newRow("lblOpenSave(1)") << "lblOpenSave(1)" << QRect(2040, 60, 0, 0);
  QTest::newRow("lblOpenSave(3)") << "lblOpenSave(3)" << QRect(1980, 2115, 0, 0);
}

void OpenSaveDialogTest::controlsSitAtTheirTwips() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  // Controls are found by object name, so renaming a control in the dialog breaks its row here.
  const QWidget* widget = dialog_->findChild<QWidget*>(name);
  QVERIFY(widget);
  // The twips rectangle is converted with TwipsRect, the same conversion the dialog's layout is
  // expected to use.
  const QRect expected = kt::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
  if (twips.width() == 0)
    QCOMPARE(widget->pos(), expected.topLeft());
  else
    QCOMPARE(widget->geometry(), expected);
}

// Every change to the name box, including clear(), reaches currentFileName_ at once. proposeName
// sets the box and the shared name together and selects the text, but it never calls the action.
void OpenSaveDialogTest::nameBoxIsTheSharedFileName() {
  dialog_->show();
  QLineEdit* box = dialog_->txtOpenSave();
  box->clear();
  QCOMPARE(currentFileName_, std::string());
  QTest::keyClicks(box, QStringLiteral("my setup.txt"));
  QCOMPARE(currentFileName_, std::string("my setup.txt"));

  dialog_->proposeName(QStringLiteral("001X005Z.FRF"));
  QCOMPARE(currentFileName_, std::string("001X005Z.FRF"));
  QCOMPARE(box->selectedText(), QStringLiteral("001X005Z.FRF"));
  QVERIFY(acted_.empty());
}

// A single click only names the file: the box and the shared name take the entry's text, while the
// action is not called and the dialog stays open.
void OpenSaveDialogTest::clickOnAFileNamesIt() {
  dialog_->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog_));
  clickEntry(QStringLiteral("B.TXT"), false);
  QCOMPARE(dialog_->txtOpenSave()->text(), QStringLiteral("B.TXT"));
  QCOMPARE(currentFileName_, std::string("B.TXT"));
  QVERIFY(acted_.empty());
  QVERIFY(dialog_->isVisible());
}

// Setting the filter overwrites whatever was typed with the pattern itself, and the directory
// stays put. An empty filter lists all four root files and empties the box.
void OpenSaveDialogTest::filterSetsThePatternAndTheNameBox() {
  dialog_->txtOpenSave()->setText(QStringLiteral("typed.txt"));
  dialog_->text1()->setText(QStringLiteral("*.dat"));
  QCOMPARE(dialog_->filOpenSave()->pattern(), QStringLiteral("*.dat"));
  QCOMPARE(dialog_->filOpenSave()->entries(), QStringList{"data.dat"});
  QCOMPARE(dialog_->txtOpenSave()->text(), QStringLiteral("*.dat"));
  QCOMPARE(currentFileName_, std::string("*.dat"));
  QCOMPARE(dialog_->dirOpenSave()->path(), root_);

  dialog_->text1()->setText(QString());  // no pattern: every file
  QCOMPARE(dialog_->filOpenSave()->entries().size(), 4);
  QCOMPARE(dialog_->txtOpenSave()->text(), QString());
  QVERIFY(acted_.empty());
}

// One directory change moves the file list, the path caption, the drive and the process's current
// directory, but leaves the typed name alone.
void OpenSaveDialogTest::directoryMovesFilesLabelAndCurrentDirectory() {
  const QString sub = root_ + QStringLiteral("/sub");
  dialog_->txtOpenSave()->setText(QStringLiteral("keep.txt"));
  QVERIFY(dialog_->dirOpenSave()->setPath(sub));

  QCOMPARE(dialog_->filOpenSave()->path(), sub);
  QCOMPARE(dialog_->filOpenSave()->entries(), QStringList{"inner.txt"});
  QCOMPARE(dialog_->lblOpenSave(2)->toolTip(), Native(sub));
  QCOMPARE(QDir::currentPath(), sub);
  QCOMPARE(dialog_->txtOpenSave()->text(), QStringLiteral("keep.txt"));  // a path change keeps it
  QCOMPARE(dialog_->drvOpenSave()->drive(), dialog_->drvOpenSave()->driveOf(sub));

  // The next use starts where this one left.
  delete dialog_;
  // A new dialog opens where the process's current directory now is, which the previous dialog
  // moved to sub.
  dialog_ = makeDialog();
  QCOMPARE(dialog_->dirOpenSave()->path(), sub);
  QCOMPARE(dialog_->filOpenSave()->path(), sub);
  QCOMPARE(dialog_->lblOpenSave(2)->toolTip(), Native(sub));
  QCOMPARE(sink_.count(), 0);
}

void OpenSaveDialogTest::driveMovesTheDirectoryList() {
  // Two drives: the file system's root and, as if it were mounted there, the test directory.
  kt::DriveList* drives = dialog_->drvOpenSave();
  // Here root_ counts as a drive of its own, so sub is expected to belong to it rather than to the
  // file system's root.
  drives->setDrives({QDir::rootPath(), root_});
  const QString sub = root_ + QStringLiteral("/sub");
  QVERIFY(dialog_->dirOpenSave()->setPath(sub));
  QCOMPARE(drives->drive(), root_);  // the directory took its drive along

  // Choosing the other drive moves the directory list, the file list and the current directory to
  // that drive's root.
  drives->setCurrentIndex(drives->findData(QDir::rootPath()));
  QCOMPARE(dialog_->dirOpenSave()->path(), QDir::rootPath());
  QCOMPARE(dialog_->filOpenSave()->path(), QDir::rootPath());
  QCOMPARE(QDir::currentPath(), QDir::rootPath());

  // Back on the directory's own drive: the list stays where it is.
  QVERIFY(dialog_->dirOpenSave()->setPath(sub));
  QCOMPARE(drives->drive(), root_);
  QCOMPARE(dialog_->dirOpenSave()->path(), sub);
  QCOMPARE(QDir::currentPath(), sub);
  QCOMPARE(sink_.count(), 0);
}

// Each row gives the typed name, how the dialog is closed, the names expected at the action
// (relative to the root) and the shared name afterwards. An empty name closes the dialog without
// calling the action.
void OpenSaveDialogTest::closingActsOnTheNameInTheBox_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("how");
  QTest::addColumn<QStringList>("acted");
  QTest::addColumn<QString>("currentAfter");

  QTest::newRow("OK") << "setup.txt" << "ok" << QStringList{"setup.txt"} << "setup.txt";
  QTest::newRow("Enter in the name box")
      << "setup.txt" << "enter" << QStringList{"setup.txt"} << "setup.txt";
  QTest::newRow("OK with a wild card hands it on")
      << "*.txt" << "ok" << QStringList{"*.txt"} << "*.txt";
  QTest::newRow("OK with an empty name only closes") << "" << "ok" << QStringList{} << "";
  // Changing the shared name after typing shows that OK acts on the box's text and writes that
  // text back, not on whatever the shared name holds.
  QTest::newRow("OK after a run set another name")
      << "setup.txt" << "ok, name set elsewhere" << QStringList{"setup.txt"} << "setup.txt";
  // Cancel and Escape call nothing, yet the shared name keeps the typed text, because edits to the
  // box already wrote it.
  QTest::newRow("Cancel") << "setup.txt" << "cancel" << QStringList{} << "setup.txt";
  QTest::newRow("Escape") << "setup.txt" << "escape" << QStringList{} << "setup.txt";
}

void OpenSaveDialogTest::closingActsOnTheNameInTheBox() {
  QFETCH(QString, name);
  QFETCH(QString, how);
  QFETCH(QStringList, acted);
  QFETCH(QString, currentAfter);

  dialog_->show();
  QVERIFY(QTest::qWaitForWindowActive(dialog_));
  dialog_->txtOpenSave()->setText(name);
  // The how column is matched by prefix and suffix, so the "ok, name set elsewhere" row both
  // changes the shared name and clicks OK.
  if (how.endsWith(QLatin1String("elsewhere"))) currentFileName_ = "002X001Z.FRF";

  if (how.startsWith(QLatin1String("ok")))
    QTest::mouseClick(dialog_->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
  if (how == QLatin1String("enter")) QTest::keyClick(dialog_->txtOpenSave(), Qt::Key_Return);
  if (how == QLatin1String("cancel"))
    QTest::mouseClick(dialog_->cmdOpenSave(kt::OpenSaveButton::Cancel), Qt::LeftButton);
  if (how == QLatin1String("escape")) QTest::keyClick(dialog_->txtOpenSave(), Qt::Key_Escape);

  std::vector<std::string> expected;
  for (const QString& file : acted) expected.push_back(inRoot(file));
  QCOMPARE(acted_, expected);
  QCOMPARE(currentFileName_, currentAfter.toStdString());
  // Every row must end with the dialog deleted, whether it acted or not.
  QVERIFY(discarded());
}

// A double-click acts on the entry at once, without OK, and then closes the dialog.
void OpenSaveDialogTest::doubleClickActsAtOnce() {
  dialog_->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog_));
  clickEntry(QStringLiteral("a.txt"), true);
  QCOMPARE(acted_, std::vector<std::string>{inRoot(QStringLiteral("a.txt"))});
  QCOMPARE(currentFileName_, std::string("a.txt"));
  QVERIFY(discarded());
}

// These names reach the path exactly as typed: surrounding blanks, wild cards and the '/' inside a
// relative path are all kept.
void OpenSaveDialogTest::nameIsJoinedToTheDirectoryUnchanged_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("plain") << "setup.txt";
  QTest::newRow("blanks kept") << " setup.txt ";
  QTest::newRow("wild card") << "*.txt";
  QTest::newRow("a relative path") << "sub/inner.txt";
}

void OpenSaveDialogTest::nameIsJoinedToTheDirectoryUnchanged() {
  QFETCH(QString, name);
  QCOMPARE(Utf8(dialog_->fileFor(name.toStdString())), inRoot(name));

  // At a root the separator is not doubled.
  QVERIFY(dialog_->dirOpenSave()->setPath(QDir::rootPath()));
  QCOMPARE(Utf8(dialog_->fileFor("setup.txt")),
           Native(QDir::rootPath()).toStdString() + "setup.txt");
}

// A full path ignores the directory list: the result is the same at the root as in the scratch
// folder, only converted to native separators.
void OpenSaveDialogTest::fullPathIsTakenAsItStands() {
  const QString full = root_ + QStringLiteral("/sub/inner.txt");
  QCOMPARE(Utf8(dialog_->fileFor(full.toStdString())), Native(full).toStdString());
  QVERIFY(dialog_->dirOpenSave()->setPath(QDir::rootPath()));
  QCOMPARE(Utf8(dialog_->fileFor(full.toStdString())), Native(full).toStdString());
}

// When the action fails, the dialog stays open and visible for another try. The same holds for a
// double-click, which raises the count of calls to two. OK closes the dialog once the action
// succeeds again.
void OpenSaveDialogTest::failedActionKeepsTheDialogOpen() {
  dialog_->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog_));
  actionSucceeds_ = false;
  dialog_->txtOpenSave()->setText(QStringLiteral("missing.txt"));
  QTest::mouseClick(dialog_->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
  QCOMPARE(acted_, std::vector<std::string>{inRoot(QStringLiteral("missing.txt"))});
  QVERIFY(!discarded());
  QVERIFY(dialog_->isVisible());
  clickEntry(QStringLiteral("a.txt"), true);  // a double-click as well
  QCOMPARE(acted_.size(), 2u);
  QVERIFY(dialog_->isVisible());
  actionSucceeds_ = true;
  QTest::mouseClick(dialog_->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
  QVERIFY(discarded());
}

// A folder typed into the name box (relative, or a whole path) is gone to, as a file dialog
// does, not handed to the action as a file; the name box gets the filter back.
void OpenSaveDialogTest::aFolderTypedAsTheNameIsOpened_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("relative") << "sub";
  // {root} is replaced with the scratch root when the row runs, and the result is converted to
  // native separators.
  QTest::newRow("whole path") << "{root}/sub";
}

// A folder typed as the name opens that folder without calling the action and puts the filter back
// in the box. A name typed next is then joined to the new folder.
void OpenSaveDialogTest::aFolderTypedAsTheNameIsOpened() {
  QFETCH(QString, typed);
  dialog_->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog_));
  dialog_->txtOpenSave()->setText(Native(QString(typed).replace(QStringLiteral("{root}"), root_)));
  QTest::mouseClick(dialog_->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
  QVERIFY(acted_.empty());
  QVERIFY(!discarded());
  QCOMPARE(dialog_->dirOpenSave()->path(), file(QStringLiteral("sub")));
  QCOMPARE(dialog_->filOpenSave()->entries(), QStringList{"inner.txt"});
  QCOMPARE(dialog_->txtOpenSave()->text(), QStringLiteral("*.txt"));
  QCOMPARE(sink_.count(), 0);
  dialog_->txtOpenSave()->setText(QStringLiteral("inner.txt"));
  QTest::mouseClick(dialog_->cmdOpenSave(kt::OpenSaveButton::Ok), Qt::LeftButton);
  QCOMPARE(acted_, std::vector<std::string>{Native(file(QStringLiteral("sub/inner.txt"))).toStdString()});
  QVERIFY(discarded());
}

QTEST_MAIN(OpenSaveDialogTest)
#include "open_save_dialog_test.moc"
