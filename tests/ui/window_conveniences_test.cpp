// What the main window offers beyond its classic controls: the status line with the labels the
// next adds give, Delete in the queue, files and setup files dropped onto the lists, the folder
// lists' menu and "Go to folder...". Controls are found by their names; messages go to a
// recording sink.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/support/window_fixture.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/twips.h"
#include "core/geometry_table.h"
#include "ui/main/geometry_dialog.h"
#include "ui/main/go_to_folder_dialog.h"
#include "ui/main/main_window.h"
#include "ui/main/translate_flow.h"

Q_DECLARE_METATYPE(kt::Side)

using kt::Channel;
using kt::Command;
using kt::DofBox;
using kt::test::Touch;
using kt::Side;
using Lines = std::vector<std::string>;

namespace {

// The labels of each queued group, as the status line names them ("A 1X / B 2Y").
QStringList QueuedLabels(const kt::DofLabelling& model) {
  QStringList labels;
  const Lines& list2 = model.list2();
  for (std::size_t g = 0; 4 * g + 2 < list2.size(); ++g)
    labels << QString::fromStdString("A " + list2[4 * g + 1].substr(7) + " / B " +
                                     list2[4 * g + 2].substr(7));
  return labels;
}

// Drags paths onto a list and drops them there, as a file manager offering a copy or a move
// (proposing the move); true when the list took the drop. What the drop reports back to the
// source program goes to reported.
bool Drop(QAbstractScrollArea* list, const QStringList& paths,
          Qt::DropAction* reported = nullptr) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  mime.setUrls(urls);
  QWidget* viewport = list->viewport();
  const QPoint at = viewport->rect().center();
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
  enter.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::NoModifier);
  drop.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(viewport, &drop);
  if (reported) *reported = drop.dropAction();
  return drop.isAccepted();
}

// Answers the next modal question box once it shows, and keeps its title.
void AnswerNextQuestion(QMessageBox::StandardButton answer, QString* title) {
  QTimer::singleShot(0, [answer, title] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *title = box->windowTitle();
    box->done(answer);
  });
}

// The labels the status line foretells: after "next, B fixed: " up to the next part or the
// line's end.
QString NextLabels(const QString& status) {
  const qsizetype next = status.indexOf(QStringLiteral("next, "));
  if (next < 0) return {};
  const qsizetype at = status.indexOf(QStringLiteral(" fixed: "), next);
  if (at < 0) return {};
  return status.mid(at + 8).section(QLatin1Char('\n'), 0, 0).section(QStringLiteral("  |  "), 0, 0);
}

}  // namespace

class WindowConveniencesTest : public QObject, private kt::test::WindowFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void statusLineForetellsTheNextAdds_data();
  void statusLineForetellsTheNextAdds();
  void statusLineShowsQueueFormatAndDestination();
  void statusLineFitsTheWindow();
  void labellingControlsExplainThemselves();
  void deleteRemovesTheSelectedEntries();
  void droppedFilesAreQueuedAsAddQueuesThem_data();
  void droppedFilesAreQueuedAsAddQueuesThem();
  void filesFromAnotherFolder_data();
  void filesFromAnotherFolder();
  void droppedSetupFileLoads();
  void droppedSetupFileAsksBeforeReplacingTheQueue_data();
  void droppedSetupFileAsksBeforeReplacingTheQueue();
  void dropIsACopyAndARefusalSaysSo();
  void droppedFileOfNeitherKindIsRefusedByName_data();
  void droppedFileOfNeitherKindIsRefusedByName();
  void dropsAreRefusedDuringARun();
  void folderMenuActsOnTheRowUnderTheMouse();
  void returnInGoToFolderGoesAtOnce_data();
  void returnInGoToFolderGoesAtOnce();
  void goToFolderMovesTheLists_data();
  void goToFolderMovesTheLists();
  void aMissingFolderTypedIsOfferedForCreation_data();
  void aMissingFolderTypedIsOfferedForCreation();
  void newFolderIsMadeAndEntered();
  void geometryTablesAreKeptForTheSession();

 private:
  QString status() {
    QCoreApplication::processEvents();
    return window_->statusLine()->text();
  }
};

void WindowConveniencesTest::init() {
  enterScratchFolder();
  for (const char* name : {"A001.DAT", "A002.DAT", "A003.DAT", "A004.DAT", "notes.txt"})
    Touch(file(QLatin1String(name)));
  QVERIFY(QDir(root_).mkpath(QStringLiteral("other")));
  openWindow();
}

void WindowConveniencesTest::cleanup() { leaveScratchFolder(); }

void WindowConveniencesTest::statusLineForetellsTheNextAdds_data() {
  QTest::addColumn<int>("option");  // -1: neither channel chosen
  QTest::addColumn<QString>("increment");
  QTest::addColumn<QString>("directions");
  QTest::addColumn<QString>("channelB");  // typed into Text0(4)
  QTest::addColumn<QString>("next");
  QTest::newRow("defaults, A fixed") << 0 << "1" << "XYZ" << ""
                                     << "A 1X / B 1X, then A 1X / B 1Y, A 1X / B 1Z";
  QTest::newRow("typed 2Y") << 0 << "1" << "XYZ" << "2Y" << "";
  QTest::newRow("increment 2 from 1Z") << 0 << "2" << "XYZ" << "1Z" << "";
  QTest::newRow("increment -1") << 0 << "-1" << "XYZ" << "" << "";
  QTest::newRow("X-Y") << 0 << "1" << "X-Y" << "" << "";
  QTest::newRow("empty directions") << 0 << "1" << "" << ""
                                    << "A 1X / B 1X, then A 1X / B 1X, A 1X / B 1X";
  QTest::newRow("B fixed") << 1 << "1" << "XYZ" << ""
                           << "A 1X / B 1X, then A 1Y / B 1X, A 1Z / B 1X";
  QTest::newRow("neither chosen") << -1 << "1" << "ZYX" << "" << "";
}

void WindowConveniencesTest::statusLineForetellsTheNextAdds() {
  QFETCH(int, option);
  QFETCH(QString, increment);
  QFETCH(QString, directions);
  QFETCH(QString, channelB);
  QFETCH(QString, next);

  if (option >= 0) QTest::mouseClick(window_->option1(static_cast<Channel>(option)), Qt::LeftButton);
  for (auto [box, text] : {std::pair{DofBox::Increment, increment},
                           std::pair{DofBox::Directions, directions},
                           std::pair{DofBox::ChannelB, channelB}}) {
    if (text.isEmpty() && box == DofBox::ChannelB) continue;
    QLineEdit* edit = window_->text0(box);
    edit->selectAll();
    if (text.isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      QTest::keyClicks(edit, text);
  }
  const QString shown = NextLabels(status());
  if (!next.isEmpty()) QCOMPARE(shown, next);
  // The fixed channel is named, also while neither option is chosen (then B is fixed).
  const QString fixed = option == 0 ? QStringLiteral("A") : QStringLiteral("B");
  QVERIFY2(status().contains(QStringLiteral("next, %1 fixed: ").arg(fixed)), qPrintable(status()));

  // What the status line said is what the next three Adds record, the first label the next
  // Add's own.
  QVERIFY2(shown.contains(QStringLiteral(", then ")), qPrintable(shown));
  kt::FileList* files = window_->file1();
  for (int i = 0; i < 3; ++i) {
    files->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(window_->cmd0(Command::Add), Qt::LeftButton);
    if (i == 0)
      QCOMPARE(QueuedLabels(queue()).front(), shown.section(QStringLiteral(", then "), 0, 0));
  }
  QCOMPARE(QueuedLabels(queue()).join(QStringLiteral(", ")),
           QString(shown).replace(QStringLiteral(", then "), QStringLiteral(", ")));
}

void WindowConveniencesTest::statusLineShowsQueueFormatAndDestination() {
  QString text = status();
  QVERIFY2(text.startsWith(QStringLiteral("No files queued")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("ORVA files")));
  QVERIFY(window_->statusLine()->toolTip().contains(QDir::toNativeSeparators(root_)));

  QTest::mouseClick(window_->cmd0(Command::AddAll), Qt::LeftButton);
  QVERIFY(status().startsWith(QStringLiteral("4 files queued")));
  window_->m2item(kt::OptionsMenuItem::ExportUff)->trigger();
  QVERIFY(status().contains(QStringLiteral("UFF files .asc")));
  window_->check1()->click();
  QVERIFY(status().contains(QStringLiteral("UFF into file.asc")));
  // The UFF profile and 58b items: checked for the session, named in the line, in the settings.
  window_->m2item(kt::OptionsMenuItem::CompleteUff)->trigger();
  QVERIFY(status().contains(QStringLiteral("UFF into file.asc, complete\n")));
  window_->m2item(kt::OptionsMenuItem::BinaryUff)->trigger();
  QVERIFY(status().contains(QStringLiteral("UFF into file.asc, complete, 58b\n")));
  QCOMPARE(window_->currentSettings().uffProfile, kt::UffProfile::Complete);
  QVERIFY(window_->currentSettings().uffBinary);
  window_->m2item(kt::OptionsMenuItem::CompleteUff)->trigger();
  QVERIFY(status().contains(QStringLiteral("UFF into file.asc, 58b\n")));
  QCOMPARE(window_->currentSettings().uffProfile, kt::UffProfile::Classic);
  window_->m2item(kt::OptionsMenuItem::BinaryUff)->trigger();
  QVERIFY(!window_->currentSettings().uffBinary);
  QVERIFY(window_->dir1(Side::Destination)->setPath(file(QStringLiteral("other"))));
  QVERIFY(status().section(QLatin1Char('\n'), 1).startsWith(
      QStringLiteral("next, B fixed: A 2Y / B 1X, then A 2Z / B 1X, A 3X / B 1X  |  to ")));
  QVERIFY(window_->statusLine()->toolTip().contains(
      QDir::toNativeSeparators(file(QStringLiteral("other")))));

  // The window grew by the status line below the client area, nothing else.
  QStatusBar* bar = named<QStatusBar>(QStringLiteral("StatusBar"));
  QVERIFY(bar && bar->isVisible());
#ifdef Q_OS_WIN
  // Under the Windows style the status line's top row of pixels lies over the client area's
  // last one; it ends the window.
  QCOMPARE(bar->geometry().top(), window_->centralWidget()->geometry().bottom());
  QCOMPARE(bar->geometry().bottom(), window_->height() - 1);
#else
  QCOMPARE(window_->height(), window_->menuBar()->height() + window_->centralWidget()->height() +
                                  bar->height());
#endif
}

// At 100%, each of the status line's two lines fits the window: the labels of the next Adds
// whole, a long destination shortened in its middle but never to a few letters, and after a
// run what it did, until the queue changes.
void WindowConveniencesTest::statusLineFitsTheWindow() {
  const QString deep = QStringLiteral("other/measurement campaign 2026/structure A/roving hammer/"
                                      "translated outputs of the second day");
  QVERIFY(QDir(root_).mkpath(deep));
  QVERIFY(window_->dir1(Side::Destination)->setPath(file(deep)));
  window_->text0(DofBox::ChannelA)->setText(QStringLiteral("2999X"));
  window_->text0(DofBox::ChannelB)->setText(QStringLiteral("-2998Z"));
  for (int i = 0; i < 3; ++i) queue().addSourceFile("A001.DAT");
  window_->m2item(kt::OptionsMenuItem::ExportUff)->trigger();
  window_->check1()->click();
  window_->text1()->setText(QStringLiteral("a_rather_long_single_file_name_for_the_report.unv"));
  window_->m2item(kt::OptionsMenuItem::CompleteUff)->trigger();
  window_->m2item(kt::OptionsMenuItem::BinaryUff)->trigger();
  window_->translateFlow().ran(15340, 20000, true);  // as after an aborted run

  QLabel* line = window_->statusLine();
  const QStringList lines = status().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 2);
  const QFontMetrics metrics(line->font());
  for (const QString& shown : lines)
    QVERIFY2(metrics.horizontalAdvance(shown) <= line->contentsRect().width(),
             qPrintable(shown + " is wider than the line"));
  QVERIFY2(lines[0].startsWith(
               QStringLiteral("3 files queued  |  last run: 15,340 of 20,000 files translated, "
                              "aborted  |  UFF into ")),
           qPrintable(lines[0]));
  QCOMPARE(NextLabels(lines[1]), NextLabels(kt::NextAddsPreview(queue())));  // whole
  const QString to = lines[1].section(QStringLiteral("  |  to "), 1);
  QVERIFY2(to.size() >= 30 && to.endsWith(QStringLiteral("second day")), qPrintable(to));
  QVERIFY(line->height() >= 2 * metrics.height());

  // The last run holds until the queue changes.
  QVERIFY(status().contains(QStringLiteral("last run:")));
  queue().addSourceFile("A002.DAT");
  QVERIFY(!status().contains(QStringLiteral("last run:")));
}

void WindowConveniencesTest::labellingControlsExplainThemselves() {
  QStringList names{"Option1(0)", "Option1(1)", "HScroll1(0)", "HScroll1(1)"};
  for (int k = 0; k < 5; ++k) names << kt::Indexed("Text0", k) << kt::Indexed("dofLabel", k);
  for (const QString& name : names) {
    auto* control = named<QWidget>(name);
    QVERIFY2(control, qPrintable(name));
    const QString tip = control->toolTip();
    // One sentence.
    QVERIFY2(tip.endsWith(QLatin1Char('.')) && tip.count(QStringLiteral(". ")) == 0,
             qPrintable(name + ": " + tip));
  }
}

void WindowConveniencesTest::deleteRemovesTheSelectedEntries() {
  QTest::mouseClick(window_->cmd0(Command::AddAll), Qt::LeftButton);
  QListWidget* list1 = window_->list1();
  QCOMPARE(list1->count(), 4);
  list1->setFocus();
  list1->item(1)->setSelected(true);
  list1->item(3)->setSelected(true);
  QTest::keyClick(list1, Qt::Key_Delete);
  QCOMPARE(queue().list1(), (Lines{"A001.DAT", "A003.DAT"}));
  QCOMPARE(queue().list2().size(), 8u);
  QCOMPARE(list1->count(), 2);

  // Refused during a run, as the queue buttons are.
  list1->item(0)->setSelected(true);
  window_->setRunInProgress(true);
  QTest::keyClick(list1, Qt::Key_Delete);
  QCOMPARE(queue().list1().size(), 2u);
  window_->setRunInProgress(false);
  QTest::keyClick(list1, Qt::Key_Delete);
  QCOMPARE(queue().list1(), (Lines{"A003.DAT"}));
  QCOMPARE(sink_.count(), 0);
}

void WindowConveniencesTest::droppedFilesAreQueuedAsAddQueuesThem_data() {
  QTest::addColumn<QString>("target");
  QTest::newRow("on the source files") << "File1";
  QTest::newRow("on the queue") << "List1";
}

void WindowConveniencesTest::droppedFilesAreQueuedAsAddQueuesThem() {
  QFETCH(QString, target);
  QTest::mouseClick(window_->option1(Channel::A), Qt::LeftButton);
  const QStringList dropped{file(QStringLiteral("A003.DAT")), file(QStringLiteral("A001.DAT")),
                            file(QStringLiteral("A004.DAT")), file(QStringLiteral("notes.txt"))};
  QVERIFY(Drop(named<QAbstractScrollArea>(target), dropped));

  // The labels "Add->" gives, in the order dropped; what does not match the filter stays out,
  // named in one message.
  kt::DofLabelling added;
  added.clickOption(Channel::A);
  for (const char* name : {"A003.DAT", "A001.DAT", "A004.DAT"}) added.addSourceFile(name);
  QCOMPARE(queue().list1(), added.list1());
  QCOMPARE(queue().list2(), added.list2());
  QCOMPARE(window_->list1()->count(), 3);
  QCOMPARE(window_->text0(DofBox::ChannelB)->text(), QStringLiteral("2X"));
  QVERIFY(window_->cmd0(Command::RemoveAll)->isEnabled());
  QCOMPARE(sink_.count(), 1);
  QVERIFY(QString::fromStdString(sink_.messages[0].text).contains(QStringLiteral("notes.txt")));
}

void WindowConveniencesTest::filesFromAnotherFolder_data() {
  QTest::addColumn<bool>("queued");       // the queue holds a file already
  QTest::addColumn<bool>("mixed");        // one file of the source folder among them
  QTest::addColumn<bool>("taken");
  QTest::newRow("empty queue: the source folder moves") << false << false << true;
  QTest::newRow("queue not empty") << true << false << false;
  QTest::newRow("two folders") << false << true << false;
}

void WindowConveniencesTest::filesFromAnotherFolder() {
  QFETCH(bool, queued);
  QFETCH(bool, mixed);
  QFETCH(bool, taken);
  const QString other = file(QStringLiteral("other"));
  Touch(other + QStringLiteral("/B001.DAT"));
  Touch(other + QStringLiteral("/B002.DAT"));
  if (queued) queue().addSourceFile("A001.DAT");
  const Lines before = queue().list2();
  QStringList dropped{other + QStringLiteral("/B002.DAT"), other + QStringLiteral("/B001.DAT")};
  if (mixed) dropped << file(QStringLiteral("A002.DAT"));

  QCOMPARE(Drop(window_->list1(), dropped), taken);
  if (taken) {
    QCOMPARE(window_->dir1(Side::Source)->path(), other);
    QCOMPARE(window_->file1()->path(), other);
    QCOMPARE(queue().list1(), (Lines{"B002.DAT", "B001.DAT"}));
    QCOMPARE(sink_.count(), 0);
  } else {
    QCOMPARE(window_->dir1(Side::Source)->path(), root_);
    QCOMPARE(queue().list2(), before);
    QCOMPARE(sink_.count(), 1);
    QVERIFY(QString::fromStdString(sink_.messages[0].text).contains(QDir::toNativeSeparators(root_)));
  }
}

void WindowConveniencesTest::droppedSetupFileLoads() {
  Touch(file(QStringLiteral("setup.txt")), "B7.DAT\r\nChan.A:3Z\r\nChan.B:1X\r\n\r\n");
  QVERIFY(Drop(window_->file1(), {file(QStringLiteral("setup.txt"))}));
  QCOMPARE(queue().list1(), (Lines{"B7.DAT"}));
  QCOMPARE(queue().list2(), (Lines{"B7.DAT", "Chan.A:3Z", "Chan.B:1X", ""}));
  QCOMPARE(window_->list1()->count(), 1);
  QCOMPARE(sink_.count(), 0);

  // Two such files are no setup file: one message, nothing changes.
  QVERIFY(!Drop(window_->list1(), {file(QStringLiteral("setup.txt")), file(QStringLiteral("notes.txt"))}));
  QCOMPARE(queue().list1(), (Lines{"B7.DAT"}));
  QCOMPARE(sink_.count(), 1);
}

void WindowConveniencesTest::droppedSetupFileAsksBeforeReplacingTheQueue_data() {
  QTest::addColumn<bool>("replace");
  QTest::newRow("Yes") << true;
  QTest::newRow("No") << false;
}

void WindowConveniencesTest::droppedSetupFileAsksBeforeReplacingTheQueue() {
  QFETCH(bool, replace);
  queue().addSourceFile("A001.DAT");
  Touch(file(QStringLiteral("setup.txt")), "B7.DAT\r\nChan.A:3Z\r\nChan.B:1X\r\n\r\n");
  QString title;
  AnswerNextQuestion(replace ? QMessageBox::Yes : QMessageBox::No, &title);
  Qt::DropAction reported = Qt::CopyAction;
  QCOMPARE(Drop(window_->list1(), {file(QStringLiteral("setup.txt"))}, &reported), replace);
  QCOMPARE(title, QStringLiteral("Replace Queue"));
  QCOMPARE(queue().list1(), replace ? Lines{"B7.DAT"} : Lines{"A001.DAT"});
  QCOMPARE(reported, replace ? Qt::CopyAction : Qt::IgnoreAction);
  QCOMPARE(sink_.count(), 0);
}

void WindowConveniencesTest::dropIsACopyAndARefusalSaysSo() {
  // Taken: a copy, whatever the source proposed; a move would have the source delete the file.
  Qt::DropAction reported = Qt::IgnoreAction;
  QVERIFY(Drop(window_->list1(), {file(QStringLiteral("A001.DAT"))}, &reported));
  QCOMPARE(reported, Qt::CopyAction);
  // Refused (from another folder while the queue is not empty): nothing reported as done.
  Touch(file(QStringLiteral("other/B001.DAT")));
  reported = Qt::CopyAction;
  QVERIFY(!Drop(window_->list1(), {file(QStringLiteral("other/B001.DAT"))}, &reported));
  QCOMPARE(reported, Qt::IgnoreAction);
  QCOMPARE(queue().list1(), Lines{"A001.DAT"});
  QCOMPARE(sink_.count(), 1);
}

void WindowConveniencesTest::droppedFileOfNeitherKindIsRefusedByName_data() {
  QTest::addColumn<bool>("queued");  // a file is queued before the drop
  QTest::newRow("empty queue") << false;
  QTest::newRow("over a queue") << true;
}

void WindowConveniencesTest::droppedFileOfNeitherKindIsRefusedByName() {
  QFETCH(bool, queued);
  if (queued) queue().addSourceFile("A001.DAT");
  const Lines before = queue().list2();
  // Bytes that a setup load would have queued as dozens of entries.
  QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
  for (int i = 0; i < 40; ++i) bytes += QByteArray("IDAT\r\n\0\x7f", 8);
  Touch(file(QStringLiteral("plot.png")), bytes);
  QString asked;
  AnswerNextQuestion(QMessageBox::Yes, &asked);  // a question would be a fault: it says Yes
  QVERIFY(!Drop(window_->file1(), {file(QStringLiteral("plot.png"))}));
  QCoreApplication::processEvents();
  QCOMPARE(asked, QString());
  QCOMPARE(queue().list2(), before);
  QCOMPARE(sink_.count(), 1);
  const QString text = QString::fromStdString(sink_.messages[0].text);
  QVERIFY2(text.contains(QStringLiteral("plot.png")) &&
               text.contains(QStringLiteral("not an analyser file or a setup file")),
           qPrintable(text));

  // Dropped with an analyser file, the analyser file is queued and the other one named.
  sink_.clear();
  QVERIFY(Drop(window_->list1(), {file(QStringLiteral("A002.DAT")), file(QStringLiteral("plot.png"))}));
  QCOMPARE(queue().list1().back(), std::string("A002.DAT"));
  QCOMPARE(sink_.count(), 1);
  QVERIFY(QString::fromStdString(sink_.messages[0].text).contains(QStringLiteral("plot.png")));
}

void WindowConveniencesTest::dropsAreRefusedDuringARun() {
  Touch(file(QStringLiteral("setup.txt")), "B7.DAT\r\nChan.A:3Z\r\nChan.B:1X\r\n\r\n");
  window_->setRunInProgress(true);
  QVERIFY(!Drop(window_->list1(), {file(QStringLiteral("A001.DAT"))}));
  QVERIFY(!Drop(window_->file1(), {file(QStringLiteral("setup.txt"))}));
  QVERIFY(queue().list1().empty());
  QCOMPARE(sink_.count(), 0);
  window_->setRunInProgress(false);
  QVERIFY(Drop(window_->list1(), {file(QStringLiteral("A001.DAT"))}));
  QCOMPARE(queue().list1(), (Lines{"A001.DAT"}));
}

void WindowConveniencesTest::goToFolderMovesTheLists_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<QString>("typed");  // {root} stands for the start folder
  QTest::newRow("source, full path") << Side::Source << "{root}/other";
  QTest::newRow("source, pasted in quotes") << Side::Source << "  \"{root}/other\" ";
  QTest::newRow("source, relative") << Side::Source << "other";
  QTest::newRow("destination, a file names its folder") << Side::Destination
                                                        << "{root}/other/B001.DAT";
}

void WindowConveniencesTest::goToFolderMovesTheLists() {
  QFETCH(Side, side);
  QFETCH(QString, typed);
  const QString other = file(QStringLiteral("other"));
  Touch(other + QStringLiteral("/B001.DAT"));
  QAction* action = window_->goToFolderAction(side);
  QCOMPARE(action->objectName(), side == Side::Source ? QStringLiteral("GoToSource") : QStringLiteral("GoToDestination"));

  window_->activateWindow();
#ifdef Q_OS_WIN
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));  // the shortcut goes to the active window
#endif
  window_->text0(DofBox::Fixed)->setFocus();
  QTest::keyClick(window_.get(), Qt::Key_L,
                  side == Side::Source ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
  auto* dialog = qobject_cast<kt::GoToFolderDialog*>(QApplication::activeModalWidget());
  QVERIFY(dialog);
  QCOMPARE(dialog->txtFolder()->text(), QDir::toNativeSeparators(root_));
  dialog->txtFolder()->setText(QString(typed).replace(QStringLiteral("{root}"), root_));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  QCOMPARE(window_->dir1(side)->path(), other);
  if (side == Side::Source) {
    QCOMPARE(window_->file1()->entries(), QStringList{"B001.DAT"});
  } else {
    QCOMPARE(QString::fromStdString(state_.settings.DestinationPath), QDir::toNativeSeparators(other));
    QCOMPARE(window_->dir1(Side::Source)->path(), root_);
  }
  QVERIFY(window_->findChildren<kt::GoToFolderDialog*>().isEmpty());
  QCOMPARE(sink_.count(), 0);
}

// A destination typed in "Go to folder..." that does not exist is offered for creation; the
// dialog stays open when it is not made. A missing source folder is only said.
void WindowConveniencesTest::aMissingFolderTypedIsOfferedForCreation_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<bool>("yes");
  QTest::newRow("destination, Yes") << Side::Destination << true;
  QTest::newRow("destination, No") << Side::Destination << false;
  QTest::newRow("source") << Side::Source << true;
}

void WindowConveniencesTest::aMissingFolderTypedIsOfferedForCreation() {
  QFETCH(Side, side);
  QFETCH(bool, yes);
  const QString wanted = file(QStringLiteral("campaign/day 2"));
  window_->goToFolder(side);
  auto* dialog = qobject_cast<kt::GoToFolderDialog*>(QApplication::activeModalWidget());
  QVERIFY(dialog);
  dialog->txtFolder()->setText(QDir::toNativeSeparators(wanted));
  // The question's name and text, kept past the test should no question come.
  auto seen = std::make_shared<QStringList>();
  QTimer::singleShot(0, [yes, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *seen << box->objectName() << box->text();
    box->done(yes ? QMessageBox::Yes : QMessageBox::No);
  });
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  const QString asked = seen->value(0);
  const QString question = seen->value(1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  const bool made = side == Side::Destination && yes;
  QCOMPARE(QFileInfo(wanted).isDir(), made);
  QCOMPARE(window_->dir1(side)->path(), made ? wanted : root_);
  QCOMPARE(window_->findChildren<kt::GoToFolderDialog*>().isEmpty(), made);
  if (side == Side::Destination) {
    QCOMPARE(asked, QStringLiteral("CreateFolderQuestion"));
    QCOMPARE(question, QStringLiteral("Create folder %1?").arg(QDir::toNativeSeparators(wanted)));
    QCOMPARE(sink_.count(), 0);
  } else {
    QVERIFY(asked.isEmpty());
    QCOMPARE(sink_.count(), 1);
    QVERIFY(sink_.messages[0].text.starts_with("Cannot open the directory"));
  }
  if (made)
    QCOMPARE(QString::fromStdString(state_.settings.DestinationPath), QDir::toNativeSeparators(wanted));
  else
    dialog->reject();
}

// "New Folder..." makes the named folder in the destination's and opens it there; a name that
// exists is said, and the dialog waits for another.
void WindowConveniencesTest::newFolderIsMadeAndEntered() {
  window_->newFolderAction()->trigger();
  auto* dialog = qobject_cast<kt::GoToFolderDialog*>(QApplication::activeModalWidget());
  QVERIFY(dialog);
  QCOMPARE(dialog->objectName(), QStringLiteral("NewFolder"));
  QCOMPARE(dialog->txtFolder()->text(), QStringLiteral("New Folder"));
  dialog->txtFolder()->setText(QStringLiteral("other"));  // made by init
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  QCOMPARE(sink_.count(), 1);
  QVERIFY(sink_.messages[0].text.ends_with(" already exists."));
  QCOMPARE(qobject_cast<kt::GoToFolderDialog*>(QApplication::activeModalWidget()), dialog);

  dialog->txtFolder()->setText(QStringLiteral("results"));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(QFileInfo(file(QStringLiteral("results"))).isDir());
  QCOMPARE(window_->dir1(Side::Destination)->path(), file(QStringLiteral("results")));
  QCOMPARE(QString::fromStdString(state_.settings.DestinationPath),
           QDir::toNativeSeparators(file(QStringLiteral("results"))));
  QCOMPARE(window_->dir1(Side::Source)->path(), root_);
  QVERIFY(window_->findChildren<kt::GoToFolderDialog*>().isEmpty());
  QCOMPARE(sink_.count(), 1);
}

void WindowConveniencesTest::folderMenuActsOnTheRowUnderTheMouse() {
  kt::DirList* dirs = window_->dir1(Side::Source);
  QList<QListWidgetItem*> rows = dirs->findItems(QStringLiteral("other"), Qt::MatchExactly);
  QCOMPARE(rows.size(), 1);
  QListWidgetItem* other = rows.front();
  QVERIFY(dirs->currentItem() != other);  // the current folder is the scratch folder
  const QPoint at = dirs->visualItemRect(other).center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, dirs->viewport()->mapToGlobal(at));
  QApplication::sendEvent(dirs->viewport(), &click);

  // The row the menu is about is the one highlighted, and its "Go to folder..." starts there.
  auto* menu = dirs->findChild<QMenu*>(QStringLiteral("FolderMenu"));
  QVERIFY(menu);
  QTRY_VERIFY(menu->isVisible());
  QCOMPARE(dirs->currentItem(), other);
  QCOMPARE(dirs->path(), root_);
  const QList<QAction*> items = menu->actions();
  QCOMPARE(items.size(), 2);
  QCOMPARE(items[1]->text(), window_->goToFolderAction(Side::Source)->text());
  items[1]->trigger();
  menu->close();
  auto* dialog = qobject_cast<kt::GoToFolderDialog*>(QApplication::activeModalWidget());
  QVERIFY(dialog);
  QCOMPARE(dialog->txtFolder()->text(), QDir::toNativeSeparators(file(QStringLiteral("other"))));
  dialog->reject();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Once the menu is gone the highlight is back on the current folder.
  QCOMPARE(dirs->currentItem()->data(kt::DirList::kPathRole).toString(), root_);

  // "Open" opens the row's folder.
  QApplication::sendEvent(dirs->viewport(), &click);
  menu = dirs->findChild<QMenu*>(QStringLiteral("FolderMenu"));
  QVERIFY(menu);
  menu->actions()[0]->trigger();
  menu->close();
  QCOMPARE(dirs->path(), file(QStringLiteral("other")));
  QCOMPARE(sink_.count(), 0);
}

void WindowConveniencesTest::returnInGoToFolderGoesAtOnce_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("highlight");  // a completion highlighted in the shown list
  QTest::newRow("the typed path") << "other" << false;
  QTest::newRow("the highlighted completion first") << "oth" << true;
}

void WindowConveniencesTest::returnInGoToFolderGoesAtOnce() {
  QFETCH(QString, typed);
  QFETCH(bool, highlight);
  window_->goToFolder(Side::Source);
  auto* dialog = qobject_cast<kt::GoToFolderDialog*>(QApplication::activeModalWidget());
  QVERIFY(dialog);
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QLineEdit* box = dialog->txtFolder();
  box->setText(root_ + QLatin1Char('/'));
  QTest::keyClicks(box, typed);
  // The file system is read in the background: the completions show once it has been.
  QCompleter* completer = dialog->completer();
  QAbstractItemView* popup = completer->popup();
  // Shown with its completion: a popup shown before the folder was read has none to highlight.
  QTRY_VERIFY_WITH_TIMEOUT(
      (completer->complete(), popup->isVisible() && completer->completionCount() > 0), 5000);
  if (highlight) {
    popup->setCurrentIndex(completer->completionModel()->index(0, 0));
    QVERIFY(popup->currentIndex().isValid());
  }
  QTest::keyClick(popup, Qt::Key_Return);

  QTRY_COMPARE(window_->dir1(Side::Source)->path(), file(QStringLiteral("other")));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(window_->findChildren<kt::GoToFolderDialog*>().isEmpty());
  QCOMPARE(sink_.count(), 0);
}

// "Geometry...": a bad table is shown with its row and cannot be taken; a sound one is kept in
// the settings and named in the status line.
void WindowConveniencesTest::geometryTablesAreKeptForTheSession() {
  auto write = [this](const char* name, const char* text) {
    QFile f(file(QLatin1String(name)));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  write("nodes.csv", "node,x,y,z\n1,0,0,0\n2,0.5,0,0\n");
  write("traces.csv", "1,8,1,2\n");
  write("bad.csv", "1,0,0,0\n1,0,0,0\n");
  window_->m2item(kt::OptionsMenuItem::ExportUff)->trigger();
  QCOMPARE(window_->m2item(kt::OptionsMenuItem::Geometry)->text(), QStringLiteral("Geometry..."));
  window_->m2item(kt::OptionsMenuItem::Geometry)->trigger();
  auto* dialog = window_->findChild<kt::GeometryDialog*>();
  QVERIFY(dialog && dialog->isVisible());
  QCOMPARE(dialog->summary()->text(), QStringLiteral("no geometry"));

  dialog->txtNodes()->setText(file(QStringLiteral("bad.csv")));
  QVERIFY2(dialog->summary()->text().endsWith(QStringLiteral("bad.csv: row 2: node 1 is repeated")),
           qPrintable(dialog->summary()->text()));
  QVERIFY(!dialog->okButton()->isEnabled());

  dialog->txtNodes()->setText(file(QStringLiteral("nodes.csv")));
  dialog->txtTraces()->setText(file(QStringLiteral("traces.csv")));
  QCOMPARE(dialog->summary()->text(), QStringLiteral("2 nodes, 1 trace line"));
  QVERIFY(dialog->okButton()->isEnabled());
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);

  const kt::ExportSettings settings = window_->currentSettings();
  QVERIFY(settings.geometry);
  QCOMPARE(settings.geometry->nodes.size(), std::size_t{2});
  QCOMPARE(QString::fromStdString(settings.nodesFile), file(QStringLiteral("nodes.csv")));
  QVERIFY2(status().contains(QStringLiteral("UFF files .asc, geometry 2 nodes\n")),
           qPrintable(status()));
  window_->m2item(kt::OptionsMenuItem::ExportOrva)->trigger();
  QVERIFY(!status().contains(QStringLiteral("geometry")));

  // Opened again, the dialog shows the tables in force.
  window_->m2item(kt::OptionsMenuItem::Geometry)->trigger();
  dialog = window_->findChild<kt::GeometryDialog*>();
  QVERIFY(dialog);
  QCOMPARE(dialog->txtNodes()->text(), file(QStringLiteral("nodes.csv")));
  QCOMPARE(dialog->summary()->text(), QStringLiteral("2 nodes, 1 trace line"));
  dialog->close();
}

QTEST_MAIN(WindowConveniencesTest)
#include "window_conveniences_test.moc"
