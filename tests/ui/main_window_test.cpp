// The main window DISK: its start-up state, layout, menus, pickers and UFF options, found by
// the controls' names.

#include "ui/main/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/support/window_fixture.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/controls/file_list.h"
#include "ui/main/uff_options_binding.h"
#include "ui/controls/twips.h"

using kt::DirList;
using kt::DriveList;
using kt::FileList;
using kt::MainWindow;
using kt::Side;
using kt::Channel;
using kt::Command;
using kt::DofBox;
using kt::OptionsMenuItem;
using kt::SetupMenuItem;
using kt::test::Touch;

namespace {

// Settings hold paths with the platform's separators, while the directory and file lists report
// paths with '/'. So each comparison against a settings path converts the expected path here
// first.
QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

// Qt Test runs each private slot as a test, calling init before every one and cleanup after it, so
// each test gets a fresh window over a fresh scratch tree. The window_, root_, state_ and sink_
// members and the named() and file() helpers come from the WindowFixture base.
class MainWindowTest : public QObject, private kt::test::WindowFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void everyControlCarriesItsName();
  void startsAsTheLoadStepLeavesIt();
  void menusHaveTheirCaptionsAndMarks();
  // Each `_data` slot fills a table that Qt Test runs its partner slot over once per row, with
  // QFETCH reading the columns.
  void layoutIsInTwipsAtTheScreenDpi_data();
  void layoutIsInTwipsAtTheScreenDpi();
  void windowIsFixedAndCentred();
  void tabOrderAndInitialFocus();

  void exportFormatAndUffOptions_data();
  void exportFormatAndUffOptions();
  void typedExtensionWaitsForCheckBoxOrFormat();
  void matlabFileIsAThirdFormatNamedInTheNameBox();

  void filterChangesTheSourceFiles();
  void filterBoxSelectsAllOnFocus();
  void sourceDirectoryMovesTheFileList();
  void sourceDriveMovesDirectoryAndFiles();
  void destinationPathFollowsTheDirectoryList();
  void unreadableDirectoryKeepsThePathWithOneMessage();

  void versionBoxText();
  void measurementItemsToggleTheirMarks();
  void quitAndCloseEndTheProgram();
  void settingsAreGatheredFromTheControls();
  void runInProgressDisablesTranslateQueueAndOpen();

 private:
  // isVisibleTo asks whether the widget would be visible once the window is, so the answer holds
  // even in tests that never show the window. A name that finds no widget counts as hidden.
  bool shown(const char* name) const {
    auto* widget = named<QWidget>(QLatin1String(name));
    return widget && widget->isVisibleTo(window_.get());
  }
};

void MainWindowTest::init() {
  enterScratchFolder();  // the window's start directory
  // Mixed case is deliberate. A001.DAT and b002.dat must both pass the default "*.dat" filter,
  // while notes.txt and README must not.
  for (const char* name : {"A001.DAT", "b002.dat", "notes.txt", "README"})
    Touch(file(QLatin1String(name)));
  // The subfolder's C003.DAT only appears once the source directory or drive moves into data. The
  // files are made before createWindow so that the window's first listing already sees them.
  QVERIFY(QDir(root_).mkpath(QStringLiteral("data")));
  Touch(file(QStringLiteral("data/C003.DAT")));
  createWindow();
}

// The scratch folder is left after every test, so no file or directory change carries over.
void MainWindowTest::cleanup() { leaveScratchFolder(); }

// The window and its controls are looked up by objectName, and QVERIFY2 reports the missing name.
// The accessors must then return the very objects found by name, so both ways of reaching a
// control agree.
void MainWindowTest::everyControlCarriesItsName() {
  QCOMPARE(window_->objectName(), QStringLiteral("DISK"));
  const QStringList widgets{
      "Frame1",      "Shape1",      "Frame2",     "dofLabel(0)", "dofLabel(1)", "dofLabel(2)",
      "dofLabel(3)", "dofLabel(4)", "Text0(0)",   "Text0(1)",    "Text0(2)",    "Text0(3)",
      "Text0(4)",    "Option1(0)",  "Option1(1)", "HScroll1(0)", "HScroll1(1)", "Label1(0)",
      "Label1(1)",   "Drive1(0)",   "Drive1(1)",  "Dir1(0)",     "Dir1(1)",     "Label6",
      "File1",       "Label7",      "Text3",      "Cmd0(0)",     "Cmd0(1)",     "Cmd0(2)",
      "Cmd0(3)",     "Cmd0(4)",     "Check1",     "Label8",      "List1",       "Label9",
      "List2",       "Label2",      "Combo1",     "Text1",       "m1",          "m2"};
  for (const QString& name : widgets) QVERIFY2(named<QWidget>(name), qPrintable(name));
  // The loops cast 0..3 and 0..10 to the item enums, which relies on each enum value equalling the
  // index in the action's name, e.g. SetupMenuItem 3 is "m1item(3)".
  for (int i = 0; i < 4; ++i)
    QVERIFY(named<QAction>(QStringLiteral("m1item(%1)").arg(i)) ==
            window_->m1item(static_cast<SetupMenuItem>(i)));
  for (int i = 0; i < 11; ++i)
    QVERIFY(named<QAction>(QStringLiteral("m2item(%1)").arg(i)) ==
            window_->m2item(static_cast<OptionsMenuItem>(i)));
  QVERIFY(named<DriveList>(QStringLiteral("Drive1(1)")) == window_->drive1(Side::Destination));
  QVERIFY(named<DirList>(QStringLiteral("Dir1(0)")) == window_->dir1(Side::Source));
  QVERIFY(named<FileList>(QStringLiteral("File1")) == window_->file1());
}

void MainWindowTest::startsAsTheLoadStepLeavesIt() {
  QCOMPARE(window_->windowTitle(), QStringLiteral("KT2710 Disk Translator"));

  // The texts are in DofBox order 0..4. The Directions box alone also has a 6-character limit.
  const QStringList texts{"1X", "1", "XYZ", "1X", "1X"};
  for (int i = 0; i < 5; ++i) QCOMPARE(window_->text0(static_cast<DofBox>(i))->text(), texts[i]);
  QCOMPARE(window_->text0(DofBox::Directions)->maxLength(), 6);
  const QStringList labels{"Fixed DOF:", "Point inc. :", "Direction :", "Channel A:", "Channel B:"};
  for (int i = 0; i < 5; ++i)
    QCOMPARE(window_->dofLabel(static_cast<DofBox>(i))->text(), labels[i]);
  QCOMPARE(window_->frame1()->title(), QStringLiteral("DOF Labelling Method"));
  QCOMPARE(window_->frame2()->title(), QStringLiteral("Current DOF"));

  QCOMPARE(window_->option1(Channel::A)->text(), QStringLiteral("Channel A"));
  QCOMPARE(window_->option1(Channel::B)->text(), QStringLiteral("Channel B"));
  QVERIFY(!window_->option1(Channel::A)->isChecked());
  QVERIFY(!window_->option1(Channel::B)->isChecked());
  // Neither button starts checked, so clicking B and then A must leave only A set. This shows that
  // Qt's auto-exclusion joins the two buttons.
  window_->option1(Channel::B)->click();  // one group: choosing one clears the other
  window_->option1(Channel::A)->click();
  QVERIFY(window_->option1(Channel::A)->isChecked());
  QVERIFY(!window_->option1(Channel::B)->isChecked());

  // Both scroll bars run 0..3001 and start at 1. With single and page steps of 1, an arrow click
  // or a click in the trough moves the value by exactly one.
  for (Channel c : {Channel::A, Channel::B}) {
    const QScrollBar* bar = window_->hScroll1(c);
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 3001);
    QCOMPARE(bar->value(), 1);
    QCOMPARE(bar->singleStep(), 1);
    QCOMPARE(bar->pageStep(), 1);
  }

  // Captions and enabled states are indexed by Command 0..4. Translate and the two Add buttons
  // start enabled, and both Remove buttons start disabled while the queue (List1, checked as empty
  // below) has no entries.
  const QStringList captions{"Translate", "Add->", "Add All->", "<-Remove", "<-Remove All"};
  const QList<bool> enabled{true, true, true, false, false};
  for (int i = 0; i < 5; ++i) {
    QCOMPARE(window_->cmd0(static_cast<Command>(i))->text(), captions[i]);
    QCOMPARE(window_->cmd0(static_cast<Command>(i))->isEnabled(), enabled[i]);
  }

  QCOMPARE(named<QLabel>("Label1(0)")->text(), QStringLiteral("Source :"));
  QCOMPARE(named<QLabel>("Label1(1)")->text(), QStringLiteral("Destination :"));
  QCOMPARE(named<QLabel>("Label6")->text(), QStringLiteral("Source Files"));
  QCOMPARE(named<QLabel>("Label7")->text(), QStringLiteral("Filter:"));
  QCOMPARE(named<QLabel>("Label8")->text(), QStringLiteral("Files to Translate"));
  QCOMPARE(named<QLabel>("Label9")->text(), QStringLiteral("DOF List"));
  QCOMPARE(window_->label2()->text(), QStringLiteral("File Extention:"));
  QVERIFY(window_->label2()->alignment() & Qt::AlignRight);
  QCOMPARE(window_->check1()->text(), QStringLiteral("UFF Single File"));
  QVERIFY(!window_->check1()->isChecked());
  // The check box, label, combo box and name box belong to the UFF format. They start hidden
  // because ORVA is the checked format at start-up.
  for (const char* hidden : {"Check1", "Label2", "Combo1", "Text1"})
    QVERIFY2(!shown(hidden), hidden);

  // Both pickers at the start directory; the source files follow it, filtered by "*.dat".
  QCOMPARE(window_->dir1(Side::Source)->path(), root_);
  QCOMPARE(window_->dir1(Side::Destination)->path(), root_);
  QCOMPARE(window_->file1()->path(), root_);
  QCOMPARE(window_->file1()->pattern(), QStringLiteral("*.dat"));
  QCOMPARE(window_->text3()->text(), QStringLiteral("*.dat"));
  // The lower-case pattern matches A001.DAT as well, so matching ignores case. Only the two .dat
  // files pass; notes.txt, README and the subfolder's file are left out.
  QCOMPARE(window_->file1()->entries(), (QStringList{"A001.DAT", "b002.dat"}));
  QCOMPARE(window_->file1()->selectionMode(), QAbstractItemView::ExtendedSelection);
  QCOMPARE(window_->list1()->selectionMode(), QAbstractItemView::ExtendedSelection);
  QCOMPARE(window_->list1()->count(), 0);
  QCOMPARE(window_->list2()->count(), 0);
  // The expected drive comes from driveOf(root_) rather than a fixed drive name, so the check
  // holds wherever the scratch folder lives.
  QCOMPARE(window_->drive1(Side::Source)->drive(), window_->drive1(Side::Source)->driveOf(root_));

  // The settings start with the start directory in native form and the extension "asc", which is
  // also the combo box's first item and its current text.
  QCOMPARE(QString::fromStdString(state_.settings.DestinationPath), Native(root_));
  QCOMPARE(state_.settings.UffExtension, std::string("asc"));
  QCOMPARE(window_->combo1()->count(), 3);
  QCOMPARE(window_->combo1()->itemText(0), QStringLiteral("asc"));
  QCOMPARE(window_->combo1()->itemText(1), QStringLiteral("unv"));
  QCOMPARE(window_->combo1()->itemText(2), QStringLiteral("uff"));
  QCOMPARE(window_->combo1()->currentText(), QStringLiteral("asc"));
  // The combo box is editable so an extension outside its three items can be typed;
  // typedExtensionWaitsForCheckBoxOrFormat covers when such text is taken.
  QVERIFY(window_->combo1()->isEditable());
  QCOMPARE(window_->text1()->text(), QStringLiteral("file.asc"));

  // Bold controls; the drive and directory lists in regular weight.
  QVERIFY(window_->cmd0(Command::Translate)->font().bold());
  QCOMPARE(window_->cmd0(Command::Translate)->font().pointSizeF(), 8.25);
  QVERIFY(window_->file1()->font().bold());
  QVERIFY(!window_->dir1(Side::Source)->font().bold());
  QVERIFY(!window_->drive1(Side::Destination)->font().bold());
  // sink_ collects the message boxes the window would show. A count of 0 means that building and
  // loading the window raised none.
  QCOMPARE(sink_.count(), 0);
}

void MainWindowTest::menusHaveTheirCaptionsAndMarks() {
  // The titles carry trailing spaces and are compared exactly. '&' marks the mnemonic letter, as
  // usual in Qt captions.
  QCOMPARE(window_->m1()->title(), QStringLiteral("&DOF List File        "));
  QCOMPARE(window_->m2()->title(), QStringLiteral("&Options      "));

  // An empty caption with isSeparator true is the separator at index 2.
  const QStringList fileItems{"&Open Setup...", "&Save Setup As...", "", "&Quit"};
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(window_->m1item(static_cast<SetupMenuItem>(i))->text(), fileItems[i]);
    QCOMPARE(window_->m1item(static_cast<SetupMenuItem>(i))->isSeparator(), i == 2);
  }
  // The description's items come first, in their places; added items follow them.
  QVERIFY(window_->m1()->actions().size() >= 4);
  // The four setup items must be the menu's first four actions, in enum order.
  for (int i = 0; i < 4; ++i)
    QCOMPARE(window_->m1()->actions().at(i), window_->m1item(static_cast<SetupMenuItem>(i)));

  // Twelve option items. Separators sit at 3, 6 and 8, and only ORVA (index 4) starts checked. The
  // Factor, Version and Geometry items are plain commands. Display, Information, the two formats
  // and the two UFF options can carry a mark.
  const QStringList optionItems{"Measurement &factor...",
                                "Measurement &display...",
                                "Measurement &Infomation...",
                                "",
                                "Export &ORVA Files",
                                "Export &UFF Files ",
                                "",
                                "Version...",
                                "",
                                "Complete UFF (units, header)",
                                "Binary UFF (58b)",
                                "Geometry..."};
  const QList<bool> checkable{false, true, true, false, true, true,
                              false, false, false, true, true, false};
  const QList<bool> checked{false, false, false, false, true, false,
                            false, false, false, false, false, false};
  for (int i = 0; i < 12; ++i) {
    QAction* item = window_->m2item(static_cast<OptionsMenuItem>(i));
    QCOMPARE(item->text(), optionItems[i]);
    QCOMPARE(item->isSeparator(), i == 3 || i == 6 || i == 8);
    QCOMPARE(item->isCheckable(), checkable[i]);
    QCOMPARE(item->isChecked(), checked[i]);
  }
  // Only the first eight items are pinned to their positions; later items just have to be in the
  // menu.
  QVERIFY(window_->m2()->actions().size() >= 8);
  for (int i = 0; i < 8; ++i)
    QCOMPARE(window_->m2()->actions().at(i), window_->m2item(static_cast<OptionsMenuItem>(i)));
  // check marks, not radio dots
  QVERIFY(window_->m2item(OptionsMenuItem::ExportOrva)->actionGroup() == nullptr);
}

// Each row gives a control's rectangle in twips, relative to its parent. The rows marked "in
// Frame1" or "in Frame2" are therefore inside those frames. A twip is 1/1440 inch, so at 96 dpi
// Frame1's x of 90 twips is 90*96/1440 = 6 pixels. Text1 shares Combo1's position and width but is
// 30 twips shorter.
void MainWindowTest::layoutIsInTwipsAtTheScreenDpi_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");
  QTest::newRow("Frame1") << "Frame1" << QRect(90, 60, 2145, 2475);
  QTest::newRow("Text0(0) in Frame1") << "Text0(0)" << QRect(1215, 480, 690, 315);
  QTest::newRow("Option1(1) in Frame1") << "Option1(1)" << QRect(240, 1170, 1545, 240);
  QTest::newRow("HScroll1(1) in Frame2") << "HScroll1(1)" << QRect(1080, 1395, 870, 285);
  QTest::newRow("Drive1(0)") << "Drive1(0)" << QRect(3375, 90, 1410, 300);
  QTest::newRow("Dir1(1)") << "Dir1(1)" << QRect(6435, 405, 2445, 1380);
  QTest::newRow("File1") << "File1" << QRect(2340, 2070, 1635, 2175);
  QTest::newRow("Cmd0(0)") << "Cmd0(0)" << QRect(4950, 810, 1275, 360);
  QTest::newRow("Cmd0(4)") << "Cmd0(4)" << QRect(4095, 3825, 1275, 360);
  QTest::newRow("List2") << "List2" << QRect(7245, 2070, 1635, 2175);
  QTest::newRow("Combo1") << "Combo1" << QRect(7290, 4320, 1590, 315);
  QTest::newRow("Text1 where Combo1 is") << "Text1" << QRect(7290, 4320, 1590, 285);
}

// x and width are converted with the horizontal DPI and y and height with the vertical one, each
// separately. The result is compared with geometry(), which is also parent-relative.
void MainWindowTest::layoutIsInTwipsAtTheScreenDpi() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  const QWidget* widget = named<QWidget>(name);
  QVERIFY(widget);
  const double dx = kt::ScreenDpiX();
  const double dy = kt::ScreenDpiY();
  QCOMPARE(widget->geometry(),
           QRect(kt::TwipsToPixels(twips.x(), dx), kt::TwipsToPixels(twips.y(), dy),
                 kt::TwipsToPixels(twips.width(), dx), kt::TwipsToPixels(twips.height(), dy)));
}

// Equal minimum and maximum sizes mean the user cannot resize the window.
void MainWindowTest::windowIsFixedAndCentred() {
  const QSize client(kt::TwipsToPixels(MainWindow::kClientWidthTwips, kt::ScreenDpiX()),
                     kt::TwipsToPixels(MainWindow::kClientHeightTwips, kt::ScreenDpiY()));
  QCOMPARE(window_->centralWidget()->size(), client);
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  QCOMPARE(window_->width(), client.width());
  QVERIFY(window_->height() > client.height());  // the menu bar sits above the client area

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The window is centred by integer halves of the screen and window sizes. For example, a
  // 1920-pixel screen and a 601-pixel window give 960 - 300 = 660.
  QCOMPARE(window_->x(), screen.width() / 2 - window_->width() / 2);
  QCOMPARE(window_->y(), screen.height() / 2 - window_->height() / 2);
}

void MainWindowTest::tabOrderAndInitialFocus() {
  const QStringList order{"Option1(0)",  "Option1(1)",  "Text0(0)", "Text0(1)",  "Text0(2)",
                          "Text0(3)",    "Text3",       "Cmd0(0)",  "Cmd0(1)",   "Cmd0(2)",
                          "Cmd0(3)",     "Cmd0(4)",     "File1",    "Text0(4)",  "List1",
                          "HScroll1(0)", "HScroll1(1)", "List2",    "Drive1(0)", "Dir1(0)",
                          "Drive1(1)",   "Dir1(1)",     "Check1",   "Text1",     "Combo1"};
  QStringList chain;
  QWidget* start = named<QWidget>("Option1(0)");
  // The walk follows nextInFocusChain from Option1(0) and records only the listed names, each the
  // first time it is seen. It stops when the chain comes back to the start. The 200 cap ends the
  // loop if the chain never returns.
  for (QWidget* w = start; chain.size() < 200; w = w->nextInFocusChain()) {
    if (order.contains(w->objectName()) && !chain.contains(w->objectName()))
      chain << w->objectName();
    if (w->nextInFocusChain() == start) break;
  }
  QCOMPARE(chain, order);
  // A widget in the chain without Qt::TabFocus would be skipped by Tab, so each one must also
  // accept tab focus.
  for (const QString& name : order)
    QVERIFY2(named<QWidget>(name)->focusPolicy() & Qt::TabFocus, qPrintable(name));

  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // Option1(0) is first in the chain and must hold the focus once the window is active.
  QCOMPARE(QApplication::focusWidget(), start);
  QVERIFY(!window_->option1(Channel::A)->isChecked());  // the focus selects nothing
}

// Each row applies its steps in order and then gives the expected UFF mark and control states.
// "ORVA clicked while checked" and "UFF clicked while checked" show that triggering the checked
// format keeps it checked: trigger() alone would toggle the mark off, so the window must restore
// it. Label2's text follows the check box even while hidden, as the ORVA rows show.
void MainWindowTest::exportFormatAndUffOptions_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<bool>("uff");
  QTest::addColumn<bool>("check1Shown");
  QTest::addColumn<QString>("label2Text");
  QTest::addColumn<bool>("combo1Shown");
  QTest::addColumn<bool>("text1Shown");

  const QString ext = QStringLiteral("File Extention:");
  const QString name = QStringLiteral("File Name:");
  QTest::newRow("UFF chosen") << QStringList{"uff"} << true << true << ext << true << false;
  QTest::newRow("UFF single file")
      << QStringList{"uff", "check"} << true << true << name << false << true;
  QTest::newRow("single file off again")
      << QStringList{"uff", "check", "check"} << true << true << ext << true << false;
  QTest::newRow("back to ORVA hides all four")
      << QStringList{"uff", "check", "orva"} << false << false << name << false << false;
  QTest::newRow("ORVA clicked while checked")
      << QStringList{"orva"} << false << false << ext << false << false;
  QTest::newRow("UFF clicked while checked")
      << QStringList{"uff", "uff"} << true << true << ext << true << false;
  QTest::newRow("UFF again shows the single-file name")
      << QStringList{"uff", "check", "orva", "uff"} << true << true << name << false << true;
  QTest::newRow("box set while ORVA shows nothing")
      << QStringList{"set"} << false << false << name << false << false;
}

void MainWindowTest::exportFormatAndUffOptions() {
  QFETCH(QStringList, steps);
  QFETCH(bool, uff);
  QFETCH(bool, check1Shown);
  QFETCH(QString, label2Text);
  QFETCH(bool, combo1Shown);
  QFETCH(bool, text1Shown);

  // The window is shown before any step, so the mouse clicks on Check1 go to a widget that is on
  // screen.
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  for (const QString& step : steps) {
    if (step == QLatin1String("uff")) window_->m2item(OptionsMenuItem::ExportUff)->trigger();
    if (step == QLatin1String("orva")) window_->m2item(OptionsMenuItem::ExportOrva)->trigger();
    // "check" is a real mouse click, while "set" changes the box without one. The "set" row checks
    // that the label follows the box's state and not only the click.
    if (step == QLatin1String("check")) QTest::mouseClick(window_->check1(), Qt::LeftButton);
    if (step == QLatin1String("set")) window_->check1()->setChecked(true);
  }

  QCOMPARE(window_->m2item(OptionsMenuItem::ExportUff)->isChecked(), uff);
  QCOMPARE(window_->m2item(OptionsMenuItem::ExportOrva)->isChecked(), !uff);
  // The window's own exportOrva() must agree with the menu marks, not just the actions.
  QCOMPARE(window_->exportOrva(), !uff);
  QCOMPARE(shown("Check1"), check1Shown);
  // The label is shown and hidden together with the check box, so it shares that expectation.
  QCOMPARE(shown("Label2"), check1Shown);
  QCOMPARE(window_->label2()->text(), label2Text);
  QCOMPARE(shown("Combo1"), combo1Shown);
  QCOMPARE(shown("Text1"), text1Shown);
  if (text1Shown) {  // in front of the combo box that shares its place
    const QPoint centre = window_->text1()->geometry().center();
    // Text1's centre lies in the central widget's coordinates. childAt returning Text1 there means
    // it is stacked above Combo1 at the shared spot.
    QCOMPARE(window_->centralWidget()->childAt(centre), window_->text1());
  }
}

void MainWindowTest::matlabFileIsAThirdFormatNamedInTheNameBox() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  // MatlabFile is a third format item alongside ORVA and UFF, found here by its accessor and
  // checked for its objectName.
  QAction* mat = window_->m2item(OptionsMenuItem::MatlabFile);
  QCOMPARE(mat->objectName(), QStringLiteral("MatlabFile"));
  QVERIFY(mat->isCheckable());
  QVERIFY(!mat->isChecked());
  QVERIFY(!window_->currentSettings().exportMat);  // ORVA stays the default

  // Triggering it must mark it and clear both other formats. The name box then shows "File Name:"
  // without the check box or the extension list.
  mat->trigger();
  QVERIFY(mat->isChecked());
  QVERIFY(!window_->m2item(OptionsMenuItem::ExportOrva)->isChecked());
  QVERIFY(!window_->m2item(OptionsMenuItem::ExportUff)->isChecked());
  QVERIFY(window_->currentSettings().exportMat);
  // The .mat name is taken from the name box with its extension replaced: "file.asc" gives
  // "file.mat", and below "run.unv" gives "run.mat".
  QCOMPARE(window_->currentSettings().matFileName, std::string("file.mat"));
  QVERIFY(!shown("Check1"));
  QVERIFY(!shown("Combo1"));
  QVERIFY(shown("Text1"));
  QCOMPARE(window_->label2()->text(), QStringLiteral("File Name:"));

  // Where the typed "x" lands in the box is not fixed, so the expected name comes from the same
  // MatFileNameOf conversion rather than a literal.
  QTest::keyClicks(window_->text1(), QStringLiteral("x"));
  QCOMPARE(window_->currentSettings().matFileName,
           kt::MatFileNameOf(window_->text1()->text().toStdString()));
  window_->text1()->setText(QStringLiteral("run.unv"));
  QCOMPARE(window_->currentSettings().matFileName, std::string("run.mat"));
  // The status line is refreshed on request here and must then name the .mat file.
  window_->updateStatusLine();
  QVERIFY2(window_->statusLine()->text().contains(QStringLiteral("MATLAB file run.mat")),
           qPrintable(window_->statusLine()->text()));

  // Another format takes its place again; the MATLAB file is no longer written.
  window_->m2item(OptionsMenuItem::ExportUff)->trigger();
  QVERIFY(!mat->isChecked());
  QVERIFY(!window_->currentSettings().exportMat);
  QVERIFY(!window_->currentSettings().exportOrva);
  QCOMPARE(window_->label2()->text(), QStringLiteral("File Extention:"));
  // Going back to ORVA from MatlabFile clears its mark and its setting and hides the name box
  // again.
  mat->trigger();
  window_->m2item(OptionsMenuItem::ExportOrva)->trigger();
  QVERIFY(!mat->isChecked());
  QVERIFY(window_->currentSettings().exportOrva);
  QVERIFY(!window_->currentSettings().exportMat);
  QVERIFY(!shown("Text1"));
}

// Picking an item from the list takes effect at once. Text typed into the combo box, even after
// Return, only reaches the settings when the single-file box is turned off or UFF is triggered
// again. Traced: unv, then "dat" typed (still unv), box on (unv), box off (dat), "txt" typed
// (dat), UFF triggered (txt).
void MainWindowTest::typedExtensionWaitsForCheckBoxOrFormat() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->m2item(OptionsMenuItem::ExportUff)->trigger();
  QComboBox* combo = window_->combo1();

  QTest::keyClick(combo, Qt::Key_Down);  // picks "unv" from the list
  QCOMPARE(combo->currentText(), QStringLiteral("unv"));
  QCOMPARE(state_.settings.UffExtension, std::string("unv"));

  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), QStringLiteral("dat"));
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  QCOMPARE(combo->currentText(), QStringLiteral("dat"));
  // Return would normally insert typed text as a new item. The count staying at 3 shows that the
  // combo box does not insert it.
  QCOMPARE(combo->count(), 3);  // typed text never becomes an item
  QCOMPARE(state_.settings.UffExtension, std::string("unv"));

  QTest::mouseClick(window_->check1(), Qt::LeftButton);  // on: the name box shows
  QCOMPARE(state_.settings.UffExtension, std::string("unv"));
  QTest::mouseClick(window_->check1(), Qt::LeftButton);  // off: the typed text is taken
  QCOMPARE(state_.settings.UffExtension, std::string("dat"));

  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), QStringLiteral("txt"));
  QCOMPARE(state_.settings.UffExtension, std::string("dat"));
  // UFF is already checked here. Triggering it keeps it checked (see the "UFF clicked while
  // checked" row) and reads the typed text.
  window_->m2item(OptionsMenuItem::ExportUff)->trigger();  // UFF chosen again
  QCOMPARE(state_.settings.UffExtension, std::string("txt"));
  QCOMPARE(window_->currentSettings().UffExtension, std::string("txt"));
}

void MainWindowTest::filterChangesTheSourceFiles() {
  // A queued entry is added first, so the test can show that changing the filter leaves the queue
  // untouched.
  window_->list1()->addItem(QStringLiteral("QUEUED.DAT"));
  QLineEdit* filter = window_->text3();

  filter->selectAll();
  // The filter applies to the file list as the text changes, with no Return. After selectAll the
  // typed "*.*" replaces "*.dat" and lists all four root files.
  QTest::keyClicks(filter, QStringLiteral("*.*"));
  QCOMPARE(window_->file1()->pattern(), QStringLiteral("*.*"));
  QCOMPARE(window_->file1()->entries(),
           (QStringList{"A001.DAT", "b002.dat", "notes.txt", "README"}));

  // Upper-case "*.DAT" gives the same two files as "*.dat", since matching ignores case.
  filter->setText(QStringLiteral("*.DAT"));
  QCOMPARE(window_->file1()->entries(), (QStringList{"A001.DAT", "b002.dat"}));

  // A pattern that matches nothing empties the list without raising a message.
  filter->setText(QStringLiteral("*.none"));
  QCOMPARE(window_->file1()->count(), 0);

  QCOMPARE(window_->list1()->count(), 1);  // the queue is left alone
  QCOMPARE(sink_.count(), 0);
}

void MainWindowTest::filterBoxSelectsAllOnFocus() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QLineEdit* filter = window_->text3();
  // The click lands near the box's right end, where it would normally just place the cursor. The
  // whole text being selected shows that gaining focus selects all.
  QTest::mouseClick(filter, Qt::LeftButton, {}, QPoint(filter->width() - 4, filter->height() / 2));
  // Events posted by the focus change are handled before the selection is read.
  QCoreApplication::processEvents();
  QVERIFY(filter->hasFocus());
  QCOMPARE(filter->selectedText(), QStringLiteral("*.dat"));
}

void MainWindowTest::sourceDirectoryMovesTheFileList() {
  QStringList filesSeenInHandler;
  // This handler is connected after the window's own, so it runs later and records what the file
  // list held by then.
  connect(window_->dir1(Side::Source), &DirList::pathChanged, this,
          [&] { filesSeenInHandler = window_->file1()->entries(); });

  // A programmatic setPath moves the file list too. The settings then report the folder in native
  // form.
  window_->dir1(Side::Source)->setPath(root_ + QStringLiteral("/data"));
  QCOMPARE(window_->file1()->path(), root_ + QStringLiteral("/data"));
  QCOMPARE(window_->file1()->entries(), QStringList{"C003.DAT"});
  QCOMPARE(window_->currentSettings().sourceDirectory, Native(root_ + "/data").toStdString());

  // Opening the parent from the list: the file list follows before the change returns.
  DirList* dir = window_->dir1(Side::Source);
  // The data folder has no subfolders, so the second-to-last row is taken as its parent; the next
  // comparison confirms that opening it leads to root_.
  dir->setCurrentRow(dir->count() - 2);
  QTest::keyClick(dir, Qt::Key_Return);
  QCOMPARE(dir->path(), root_);
  QCOMPARE(window_->file1()->entries(), (QStringList{"A001.DAT", "b002.dat"}));
  QCOMPARE(filesSeenInHandler, (QStringList{"A001.DAT", "b002.dat"}));
  QCOMPARE(window_->dir1(Side::Destination)->path(), root_);  // the destination stays
  QCOMPARE(sink_.count(), 0);
}

void MainWindowTest::sourceDriveMovesDirectoryAndFiles() {
  const QString volume = root_ + QStringLiteral("/data");
  // The drive list is given the first system drive and the data folder. Picking an entry moves the
  // source directory and the file list with it.
  const QString systemRoot = DriveList::systemDrives().first();
  DriveList* drive = window_->drive1(Side::Source);
  drive->setDrives({systemRoot, volume});

  drive->setCurrentIndex(1);  // the user picks the second drive
  QCOMPARE(window_->dir1(Side::Source)->path(), volume);
  QCOMPARE(window_->file1()->path(), volume);
  QCOMPARE(window_->file1()->entries(), QStringList{"C003.DAT"});

  drive->setCurrentIndex(0);
  // The system drive's path is compared after QDir::cleanPath, the form the directory list and
  // file list report.
  QCOMPARE(window_->dir1(Side::Source)->path(), QDir::cleanPath(systemRoot));
  QCOMPARE(window_->file1()->path(), QDir::cleanPath(systemRoot));

  // Opening a directory on another drive moves the drive list along, not the directory back.
  window_->dir1(Side::Source)->setPath(volume);
  QCOMPARE(drive->drive(), volume);
  QCOMPARE(window_->dir1(Side::Source)->path(), volume);

  // The third entry is a folder that does not exist. Picking it raises one message, the drive list
  // falls back to the previous drive, and the directory stays where it was.
  drive->setDrives({systemRoot, volume, root_ + QStringLiteral("/unplugged")});
  drive->setCurrentIndex(2);
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(drive->drive(), volume);
  QCOMPARE(window_->dir1(Side::Source)->path(), volume);
}

void MainWindowTest::destinationPathFollowsTheDirectoryList() {
  QString pathSeenInHandler;
  // The handler runs after the window's own, so it shows DestinationPath is already updated when
  // later pathChanged receivers run.
  connect(window_->dir1(Side::Destination), &DirList::pathChanged, this,
          [&] { pathSeenInHandler = QString::fromStdString(state_.settings.DestinationPath); });

  DirList* dir = window_->dir1(Side::Destination);
  dir->setCurrentRow(dir->count() - 1);  // "data"
  QTest::keyClick(dir, Qt::Key_Return);
  const QString data = Native(root_ + QStringLiteral("/data"));
  QCOMPARE(QString::fromStdString(state_.settings.DestinationPath), data);
  QCOMPARE(pathSeenInHandler, data);
  QCOMPARE(window_->currentSettings().DestinationPath, data.toStdString());
  // Moving the destination leaves the source file list at the start directory.
  QCOMPARE(window_->file1()->path(), root_);  // the source stays
}

void MainWindowTest::unreadableDirectoryKeepsThePathWithOneMessage() {
  // setPath returns false for a folder that does not exist. Exactly one message is raised, and
  // both the list's path and DestinationPath stay at root_.
  QVERIFY(!window_->dir1(Side::Destination)->setPath(root_ + QStringLiteral("/missing")));
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(window_->dir1(Side::Destination)->path(), root_);
  QCOMPARE(QString::fromStdString(state_.settings.DestinationPath), Native(root_));
}

void MainWindowTest::versionBoxText() {
  // The Version item raises one plain message with no icon. Its lines end in "\r" and are compared
  // byte for byte, leading spaces included.
  window_->m2item(OptionsMenuItem::Version)->trigger();
  QCOMPARE(sink_.count(), 1);
  const kt::Message& box = sink_.messages[0];
  QCOMPARE(box.text, std::string("ORVA System Utility Program\r"
                                 "    KT2710 Disk Translator\r"
                                 "           Version 1.2\r"));
  QCOMPARE(box.title, std::string("KT2710 Version"));
  QCOMPARE(box.icon, kt::MessageIcon::None);
}

void MainWindowTest::measurementItemsToggleTheirMarks() {
  // Display and Information each toggle their mark on one trigger and off on the next.
  for (OptionsMenuItem item : {OptionsMenuItem::Display, OptionsMenuItem::Information}) {
    window_->m2item(item)->trigger();
    QVERIFY(window_->m2item(item)->isChecked());
    window_->m2item(item)->trigger();
    QVERIFY(!window_->m2item(item)->isChecked());
  }
  // With Display on and Information back off, showMeasurementDisplay is true and
  // keepProgressWindow false. The Factor item carries no mark and raises no message here.
  window_->m2item(OptionsMenuItem::Display)->trigger();
  QVERIFY(window_->showMeasurementDisplay());
  QVERIFY(!window_->keepProgressWindow());
  window_->m2item(OptionsMenuItem::Factor)->trigger();
  QVERIFY(!window_->m2item(OptionsMenuItem::Factor)->isChecked());
  QCOMPARE(sink_.count(), 0);
}

void MainWindowTest::quitAndCloseEndTheProgram() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  // The spy counts closed across both paths: Quit from the menu and then close(). Each must emit
  // it exactly once and hide the window.
  QSignalSpy closed(window_.get(), &MainWindow::closed);
  window_->m1item(SetupMenuItem::Quit)->trigger();
  QCOMPARE(closed.count(), 1);
  QVERIFY(!window_->isVisible());

  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->close();
  QCOMPARE(closed.count(), 2);
}

void MainWindowTest::settingsAreGatheredFromTheControls() {
  // currentSettings is read from the controls and state_ each time it is called, so it reflects
  // changes made since the last call.
  kt::ExportSettings settings = window_->currentSettings();
  QCOMPARE(settings.sourceDirectory, Native(root_).toStdString());
  QCOMPARE(settings.DestinationPath, Native(root_).toStdString());
  QVERIFY(!settings.channelAFixed);
  QVERIFY(settings.exportOrva);
  QVERIFY(!settings.uffSingleFile);
  QCOMPARE(settings.uffSingleFileName, std::string("file.asc"));
  QCOMPARE(settings.UffExtension, std::string("asc"));

  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  // Each action drives one field: Channel A sets channelAFixed, UFF clears exportOrva, the check
  // box sets uffSingleFile, and the typed text becomes uffSingleFileName.
  QTest::mouseClick(window_->option1(Channel::A), Qt::LeftButton);
  window_->m2item(OptionsMenuItem::ExportUff)->trigger();
  QTest::mouseClick(window_->check1(), Qt::LeftButton);
  window_->text1()->selectAll();
  QTest::keyClicks(window_->text1(), QStringLiteral("run.unv"));
  // The per-channel values are written into state_ directly, not through a control.
  // currentSettings must carry them through unchanged.
  state_.settings.channels[kt::kChannelB].UnitIndex = 7;
  state_.settings.channels[kt::kChannelA].CalibrationFactor = 2.5;

  settings = window_->currentSettings();
  QVERIFY(settings.channelAFixed);
  QVERIFY(!settings.exportOrva);
  QVERIFY(settings.uffSingleFile);
  QCOMPARE(settings.uffSingleFileName, std::string("run.unv"));
  QCOMPARE(settings.channels[kt::kChannelB].UnitIndex, 7);
  QCOMPARE(settings.channels[kt::kChannelA].CalibrationFactor, 2.5);
}

void MainWindowTest::runInProgressDisablesTranslateQueueAndOpen() {
  // RemoveAll is asked for before the run starts. While the run is on, all five buttons and Open
  // are disabled, but Save Setup As stays enabled.
  window_->setQueueButtonEnabled(Command::RemoveAll, true);
  window_->setRunInProgress(true);
  for (int i = 0; i < 5; ++i) QVERIFY(!window_->cmd0(static_cast<Command>(i))->isEnabled());
  QVERIFY(!window_->m1item(SetupMenuItem::Open)->isEnabled());
  QVERIFY(window_->m1item(SetupMenuItem::SaveAs)->isEnabled());

  // A request made during the run does not take effect until the run ends.
  window_->setQueueButtonEnabled(Command::Remove, true);  // asked for during the run: waits for its end
  QVERIFY(!window_->cmd0(Command::Remove)->isEnabled());

  // When the run ends, each button is restored: Translate and the Adds from their start state,
  // RemoveAll and Remove from their requests. Requests made after the run apply at once.
  window_->setRunInProgress(false);
  for (int i = 0; i < 5; ++i)
    QVERIFY2(window_->cmd0(static_cast<Command>(i))->isEnabled(),
             qPrintable(QString::number(i)));
  QVERIFY(window_->m1item(SetupMenuItem::Open)->isEnabled());
  window_->setQueueButtonEnabled(Command::Add, false);
  QVERIFY(!window_->cmd0(Command::Add)->isEnabled());
}

// QTEST_MAIN creates the QApplication and runs every test slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
