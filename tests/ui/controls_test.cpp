// The platform controls: twips, the drive, directory and file lists with their change
// semantics, and how the message box shows a message.

#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/support/recording_sink.h"
#include "tests/ui/support/window_fixture.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/message_box_sink.h"
#include "ui/controls/screen_place.h"
#include "ui/controls/twips.h"

using kt::DirList;
using kt::DriveList;
using kt::FileList;
using kt::test::RecordingSink;
using kt::test::Touch;

namespace {

// Resolves symbolic links, so expected paths are in the same form the directory list reports them.
QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

QStringList Texts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

}  // namespace

// Exercises each control on its own, outside any window, with a RecordingSink in place of message
// boxes where the control takes one.
class ControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void twipsToPixels_data();
  void twipsToPixels();

  void patternMatching_data();
  void patternMatching();
  void fileListListsPlainFilesByPattern();
  void fileListSignalsOnlyRealChangesAfterRefilling();

  void dirListShowsAncestorsThenSortedSubdirectories();
  void dirListOpensAnEntryByDoubleClickOrEnter();
  void dirListKeepsItsPathWhenADirectoryCannotBeRead();

  void driveListPutsTheRootFirstAndSkipsSystemAreas();
  void driveListChoosesTheDriveHoldingAPath();
  void driveListKeepsItsChoiceWhenADriveCannotBeRead();

  void messageDisplayText_data();
  void messageDisplayText();
  void messageBoxShowsTheProgramNameWhenUntitled();

  void aWindowPastTheScreensEdgeIsBroughtBack();
};

void ControlsTest::twipsToPixels_data() {
  QTest::addColumn<int>("twips");
  QTest::addColumn<double>("dpi");
  QTest::addColumn<int>("pixels");
  QTest::newRow("one pixel at 96 DPI") << 15 << 96.0 << 1;
  QTest::newRow("window width at 96 DPI") << 8985 << 96.0 << 599;
  QTest::newRow("window height at 96 DPI") << 4710 << 96.0 << 314;
  QTest::newRow("window width at 120 DPI rounds up") << 8985 << 120.0 << 749;
  QTest::newRow("an inch at 144 DPI") << 1440 << 144.0 << 144;
  QTest::newRow("below half a pixel") << 7 << 96.0 << 0;
  QTest::newRow("above half a pixel") << 8 << 96.0 << 1;
}

void ControlsTest::twipsToPixels() {
  QFETCH(int, twips);
  QFETCH(double, dpi);
  QFETCH(int, pixels);
  QCOMPARE(kt::TwipsToPixels(twips, dpi), pixels);
}

// The rows show the rules: matching ignores case, a pattern must cover the whole name, "*.*" also
// takes names without a dot, "?" stands for exactly one character, a ";" list matches if any of
// its parts does (blanks around parts ignored), and an empty pattern takes everything.
void ControlsTest::patternMatching_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<bool>("matches");
  QTest::newRow("upper-case name, lower-case pattern") << "A001.DAT"
                                                       << "*.dat" << true;
  QTest::newRow("lower-case name, upper-case pattern") << "a001.dat"
                                                       << "*.DAT" << true;
  QTest::newRow("extension is the end of the name") << "a.dat.bak"
                                                    << "*.dat" << false;
  QTest::newRow("other extension") << "notes.txt"
                                   << "*.dat" << false;
  QTest::newRow("star dot star takes a name without dot") << "README"
                                                          << "*.*" << true;
  QTest::newRow("star dot star takes any extension") << "notes.txt"
                                                     << "*.*" << true;
  QTest::newRow("name dot star without extension") << "A001"
                                                   << "a001.*" << true;
  QTest::newRow("name dot star, other name") << "A002"
                                             << "a001.*" << false;
  QTest::newRow("question mark is one character") << "A001.DAT"
                                                  << "a00?.dat" << true;
  QTest::newRow("question mark is not two") << "A0011.DAT"
                                            << "a00?.dat" << false;
  QTest::newRow("star in the middle backtracks") << "a.b.dat.dat"
                                                 << "a*.dat" << true;
  QTest::newRow("second of two patterns") << "notes.txt"
                                          << "*.dat;*.txt" << true;
  QTest::newRow("blanks around a pattern") << "notes.txt"
                                           << "*.dat ; *.TXT" << true;
  QTest::newRow("neither of two patterns") << "notes.doc"
                                           << "*.dat;*.txt" << false;
  QTest::newRow("exact name") << "A001.DAT"
                              << "a001.dat" << true;
  QTest::newRow("empty pattern takes everything") << "notes.txt"
                                                  << "" << true;
}

void ControlsTest::patternMatching() {
  QFETCH(QString, name);
  QFETCH(QString, pattern);
  QFETCH(bool, matches);
  QCOMPARE(FileList::matchesPattern(name, pattern), matches);
}

// Only plain, visible files that match are listed: the directory "folder.dat" and ".hidden.dat"
// are left out. Names sort without regard to case, so "A001.DAT" comes before "b002.dat".
void ControlsTest::fileListListsPlainFilesByPattern() {
  QTemporaryDir dir;
  for (const char* name :
       {"c003.Dat", "A001.DAT", "b002.dat", "notes.txt", "README", ".hidden.dat"})
    Touch(dir.filePath(QLatin1String(name)));
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.dat")));

  FileList list;
  list.setPath(dir.path());
  list.setPattern(QStringLiteral("*.dat"));
  QCOMPARE(list.entries(), (QStringList{"A001.DAT", "b002.dat", "c003.Dat"}));
  QCOMPARE(Texts(list), list.entries());

  list.setPattern(QStringLiteral("*.*"));
  QCOMPARE(list.entries(),
           (QStringList{"A001.DAT", "b002.dat", "c003.Dat", "notes.txt", "README"}));

  list.setPattern(QStringLiteral("*.xyz"));
  QCOMPARE(list.count(), 0);

  list.setPattern(QStringLiteral("*.*"));
  // Several rows can be selected at once; selectedEntries() returns them in row order, and row 3
  // here is notes.txt.
  QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
  list.item(0)->setSelected(true);
  list.item(3)->setSelected(true);
  QCOMPARE(list.selectedEntries(), (QStringList{"A001.DAT", "notes.txt"}));
}

void ControlsTest::fileListSignalsOnlyRealChangesAfterRefilling() {
  QTemporaryDir first;
  QTemporaryDir second;
  Touch(first.filePath(QStringLiteral("ONE.DAT")));
  Touch(second.filePath(QStringLiteral("TWO.DAT")));
  Touch(second.filePath(QStringLiteral("two.txt")));

  FileList list;
  list.setPath(first.path());
  list.setPattern(QStringLiteral("*.dat"));

  QStringList seenInPathHandler;
  QStringList seenInPatternHandler;
  // These handlers are connected before the spies and copy the entries when the signal arrives.
  // This proves the list is already refilled at that point.
  connect(&list, &FileList::pathChanged, this, [&] { seenInPathHandler = list.entries(); });
  connect(&list, &FileList::patternChanged, this, [&] { seenInPatternHandler = list.entries(); });
  QSignalSpy pathSpy(&list, &FileList::pathChanged);
  QSignalSpy patternSpy(&list, &FileList::patternChanged);

  // A trailing slash names the same directory, and the pattern is unchanged, so neither signal may
  // fire.
  list.setPath(first.path() + QStringLiteral("/"));  // the same directory, spelled otherwise
  list.setPattern(QStringLiteral("*.dat"));
  QCOMPARE(pathSpy.count(), 0);
  QCOMPARE(patternSpy.count(), 0);

  list.setPath(second.path());
  QCOMPARE(pathSpy.count(), 1);
  // The signal carries the path in cleaned form.
  QCOMPARE(pathSpy.at(0).at(0).toString(), QDir::cleanPath(second.path()));
  QCOMPARE(seenInPathHandler, QStringList{"TWO.DAT"});  // raised after the list was refilled

  list.setPattern(QStringLiteral("*.*"));
  QCOMPARE(patternSpy.count(), 1);
  QCOMPARE(seenInPatternHandler, (QStringList{"TWO.DAT", "two.txt"}));
}

// Expects every ancestor, from the filesystem root down to the current directory, each with its
// depth as level, then the subdirectories sorted without regard to case, one level deeper; files
// are not shown.
void ControlsTest::dirListShowsAncestorsThenSortedSubdirectories() {
  QTemporaryDir dir;
  const QString root = Canonical(dir.path());
  for (const char* name : {"gamma", "Alpha", "beta"})
    QVERIFY(QDir(root).mkdir(QLatin1String(name)));
  Touch(root + QStringLiteral("/file.dat"));

  RecordingSink sink;
  DirList list(sink);
  QVERIFY(list.setPath(root));

  QStringList ancestors;
  // Builds the expected ancestors by going up until cdUp fails at the root, prepending each, so
  // index 0 is the root.
  for (QDir up(root);;) {
    ancestors.prepend(up.absolutePath());
    if (!up.cdUp()) break;
  }
  const int depth = static_cast<int>(ancestors.size());
  // Counts the ancestors, the current directory among them, plus the three subdirectories.
  QCOMPARE(list.count(), depth + 3);
  for (int i = 0; i < depth; ++i) {
    QCOMPARE(list.item(i)->data(DirList::kPathRole).toString(), ancestors[i]);
    QCOMPARE(list.item(i)->data(DirList::kLevelRole).toInt(), i);
  }
  // The current directory, the last ancestor, is the selected row.
  QCOMPARE(list.currentRow(), depth - 1);
  QCOMPARE(Texts(list).mid(depth - 1),
           (QStringList{QFileInfo(root).fileName(), "Alpha", "beta", "gamma"}));
  QCOMPARE(list.item(depth)->data(DirList::kLevelRole).toInt(), depth);
  QCOMPARE(list.item(depth + 1)->data(DirList::kPathRole).toString(), root + "/beta");
  QCOMPARE(sink.count(), 0);
}

void ControlsTest::dirListOpensAnEntryByDoubleClickOrEnter() {
  QTemporaryDir dir;
  const QString root = Canonical(dir.path());
  QVERIFY(QDir(root).mkpath(QStringLiteral("outer/inner")));

  RecordingSink sink;
  DirList list(sink);
  QVERIFY(list.setPath(root));
  list.resize(300, 400);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));

  QString seenInHandler;
  connect(&list, &DirList::pathChanged, this,
          [&] { seenInHandler = list.currentItem()->data(DirList::kPathRole).toString(); });
  QSignalSpy spy(&list, &DirList::pathChanged);

  // The only subdirectory is the last row.
  QListWidgetItem* outer = list.item(list.count() - 1);
  QCOMPARE(outer->text(), QStringLiteral("outer"));
  const QPoint centre = list.visualItemRect(outer).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
  QCOMPARE(spy.count(), 0);  // a single click only selects
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
  QCOMPARE(list.path(), root + "/outer");
  QCOMPARE(spy.count(), 1);
  QCOMPARE(seenInHandler, root + "/outer");

  // After opening "outer", its one subdirectory is the last row.
  list.setCurrentRow(list.count() - 1);  // "inner"
  QTest::keyClick(&list, Qt::Key_Return);
  QCOMPARE(list.path(), root + "/outer/inner");
  QCOMPARE(spy.count(), 2);

  list.setCurrentRow(list.count() - 1);  // the current directory itself: nothing changes
  QTest::keyClick(&list, Qt::Key_Return);
  QCOMPARE(spy.count(), 2);
  QCOMPARE(sink.count(), 0);
}

// A path that does not exist and a path to a file both fail. Each leaves the path and the entries
// as they were, raises no signal, and gives one exclamation message naming the path with native
// separators.
void ControlsTest::dirListKeepsItsPathWhenADirectoryCannotBeRead() {
  QTemporaryDir dir;
  const QString root = Canonical(dir.path());
  Touch(root + QStringLiteral("/plain.dat"));

  RecordingSink sink;
  DirList list(sink);
  QVERIFY(list.setPath(root));
  const QStringList before = Texts(list);
  QSignalSpy spy(&list, &DirList::pathChanged);

  for (const QString& bad :
       {root + QStringLiteral("/missing"), root + QStringLiteral("/plain.dat")}) {
    sink.clear();
    QVERIFY(!list.setPath(bad));
    QCOMPARE(list.path(), root);
    QCOMPARE(Texts(list), before);
    QCOMPARE(sink.count(), 1);
    QVERIFY(QString::fromStdString(sink.messages[0].text).contains(QDir::toNativeSeparators(bad)));
    QCOMPARE(sink.messages[0].icon, kt::MessageIcon::Exclamation);
  }
  QCOMPARE(spy.count(), 0);
}

// On Windows, every drive is a letter root. Elsewhere, "/" comes first and only once, nothing
// under /proc, /sys or /dev is offered, and every entry is a directory. A new list starts on the
// drive that holds the current directory, without messages.
void ControlsTest::driveListPutsTheRootFirstAndSkipsSystemAreas() {
  const QStringList drives = DriveList::systemDrives();
  QVERIFY(!drives.isEmpty());
#ifdef Q_OS_WIN
  for (const QString& drive : drives) QVERIFY(drive.endsWith(QLatin1String(":/")));
#else
  QCOMPARE(drives.first(), QStringLiteral("/"));
  QCOMPARE(drives.count(QStringLiteral("/")), 1);
  for (const QString& drive : drives) {
    for (const char* area : {"/proc", "/sys", "/dev"})
      QVERIFY2(!drive.startsWith(QLatin1String(area)), qPrintable(drive));
    QVERIFY2(QFileInfo(drive).isDir(), qPrintable(drive));
  }
#endif

  RecordingSink sink;
  DriveList list(sink);
  QCOMPARE(list.drive(), list.driveOf(QDir::currentPath()));
  QCOMPARE(sink.count(), 0);
}

// The drive holding a path is the listed drive that contains it at a directory boundary.
// ".../vol/sub" lies on ".../vol", but ".../volume" does not, even though its text starts with
// ".../vol", so it falls to the system root.
void ControlsTest::driveListChoosesTheDriveHoldingAPath() {
  QTemporaryDir dir;
  const QString volume = Canonical(dir.path()) + QStringLiteral("/vol");
  QVERIFY(QDir().mkpath(volume + QStringLiteral("/sub")));
  QVERIFY(QDir().mkpath(volume + QStringLiteral("ume")));

  RecordingSink sink;
  DriveList list(sink);
  const QString systemRoot = DriveList::systemDrives().first();
  list.setDrives({systemRoot, volume});
  // The list is put on the root first, so that choosing the volume afterwards is a real change.
  list.setDrive(systemRoot);

  QStringList seenInHandler;
  connect(&list, &DriveList::driveChanged, this, [&] { seenInHandler << list.drive(); });
  QSignalSpy spy(&list, &DriveList::driveChanged);

  QCOMPARE(list.driveOf(volume + QStringLiteral("/sub")), volume);
  QCOMPARE(list.driveOf(volume + QStringLiteral("ume")), systemRoot);  // a longer name is not on it

  // A path inside a drive chooses that drive; both the signal and the handler see the drive, not
  // the path.
  QVERIFY(list.setDrive(volume + QStringLiteral("/sub")));
  QCOMPARE(list.drive(), volume);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toString(), volume);
  QCOMPARE(seenInHandler, QStringList{volume});

  QVERIFY(list.setDrive(volume));  // already chosen: no change, no signal
  QCOMPARE(spy.count(), 1);
  QCOMPARE(sink.count(), 0);
}

// A drive that cannot be read is refused. A pick from the drop-down snaps back to the previous
// entry without a signal, and both that and setDrive() add one message each.
void ControlsTest::driveListKeepsItsChoiceWhenADriveCannotBeRead() {
  QTemporaryDir dir;
  const QString good = Canonical(dir.path());
  const QString gone = good + QStringLiteral("/unplugged");

  RecordingSink sink;
  DriveList list(sink);
  list.setDrives({good, gone});
  QVERIFY(list.setDrive(good));
  QSignalSpy spy(&list, &DriveList::driveChanged);

  list.setCurrentIndex(1);  // what picking it from the drop-down does
  QCOMPARE(list.drive(), good);
  QCOMPARE(list.currentIndex(), 0);
  QCOMPARE(spy.count(), 0);
  QCOMPARE(sink.count(), 1);
  QVERIFY(QString::fromStdString(sink.messages[0].text).contains(QDir::toNativeSeparators(gone)));

  QVERIFY(!list.setDrive(gone));
  QCOMPARE(list.drive(), good);
  QCOMPARE(sink.count(), 2);
}

// Lone CRs, CR LF and LF all become line feeds, a final line end is dropped, and leading blanks
// stay. Bytes that are valid UTF-8 are decoded as UTF-8; others, as in the last row, are shown as
// Latin-1.
void ControlsTest::messageDisplayText_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");
  QTest::newRow("carriage returns alone") << QByteArray("one\rtwo\rthree\r") << "one\ntwo\nthree";
  QTest::newRow("CR LF and LF") << QByteArray("one\r\ntwo\nthree") << "one\ntwo\nthree";
  QTest::newRow("leading blanks stay") << QByteArray("    x\r") << "    x";
  QTest::newRow("UTF-8 path") << QByteArray("/d\xc3\xa9j\xc3\xa0")
                              << QString::fromUtf8("/d\xc3\xa9j\xc3\xa0");
  QTest::newRow("Latin-1 header text") << QByteArray("Mess\xe9") << QString::fromLatin1("Mess\xe9");
}

void ControlsTest::messageDisplayText() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  QCOMPARE(kt::MessageDisplayText(bytes.toStdString()), shown);
}

// Show() blocks in a modal box, so a timer reads the box's title, text and icon and then closes
// it. The icon starts as Question, so a box that never appeared also fails the icon check.
void ControlsTest::messageBoxShowsTheProgramNameWhenUntitled() {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::Question;
  QTimer closer;
  connect(&closer, &QTimer::timeout, this, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      box->done(QMessageBox::Ok);
    }
  });
  closer.start(10);

  kt::MessageBoxSink sink;
  kt::Message message;
  message.text = "first\rsecond\r";
  message.icon = kt::MessageIcon::None;
  sink.Show(message);

  QCOMPARE(title, QStringLiteral("KT2710 Disk Translator"));
  QCOMPARE(text, QStringLiteral("first\nsecond"));
  QCOMPARE(icon, QMessageBox::NoIcon);
}

void ControlsTest::aWindowPastTheScreensEdgeIsBroughtBack() {
  QWidget window;
  window.resize(300, 200);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QRect area = window.screen()->availableGeometry();
  // Width 300 at right() − 100 puts the window 200 pixels past the right edge, and height 200 at
  // bottom() − 50 puts it 150 pixels past the bottom, before counting the frame.
  window.move(area.right() - 100, area.bottom() - 50);
  kt::KeepFrameOnScreen(window);
  QVERIFY(area.contains(window.frameGeometry()));
  // A window already inside stays where it is.
  const QPoint inside = area.topLeft() + QPoint(20, 30);
  window.move(inside);
  kt::KeepFrameOnScreen(window);
  QCOMPARE(window.pos(), inside);
}

// QTEST_MAIN creates a QApplication, which the widgets need, and runs each private slot in turn,
// feeding each test the rows from its _data slot.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
