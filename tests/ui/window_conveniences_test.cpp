// What the main window offers beyond its classic controls: the status line with the labels the
// next adds give, Delete in the queue, files and setup files dropped onto the lists, and
// "Go to folder...". Controls are found by their names; messages go to a recording sink.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "tests/support/recording_sink.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/twips.h"
#include "ui/main/main_window.h"

using kt::Channel;
using kt::Command;
using kt::DofBox;
using kt::MainWindow;
using Lines = std::vector<std::string>;

namespace {

void Write(const QString& path, const QByteArray& bytes = {}) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The labels of each queued group, as "A/B".
QStringList QueuedLabels(const kt::DofLabelling& model, int fromGroup) {
  QStringList labels;
  const Lines& list2 = model.list2();
  for (std::size_t g = static_cast<std::size_t>(fromGroup); 4 * g + 2 < list2.size(); ++g)
    labels << QString::fromStdString(list2[4 * g + 1].substr(7) + "/" + list2[4 * g + 2].substr(7));
  return labels;
}

QString NextLabels(const QString& status) {
  const qsizetype at = status.indexOf(QStringLiteral("next: "));
  return at < 0 ? QString() : status.mid(at + 6);
}

}  // namespace

class WindowConveniencesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void statusLineForetellsTheNextAdds_data();
  void statusLineForetellsTheNextAdds();
  void statusLineShowsQueueFormatAndDestination();
  void labellingControlsExplainThemselves();
  void deleteRemovesTheSelectedEntries();

 private:
  template <typename T>
  T* named(const QString& name) const {
    return window_->findChild<T*>(name);
  }
  QString status() {
    QCoreApplication::processEvents();
    return window_->statusLine()->text();
  }
  QString file(const QString& name) const { return root_ + QLatin1Char('/') + name; }
  kt::DofLabelling& queue() { return window_->dofLabelling(); }

  std::unique_ptr<QTemporaryDir> dir_;
  QString root_;
  QString savedCurrent_;
  kt::ProgramState state_;
  kt::test::RecordingSink sink_;
  std::unique_ptr<MainWindow> window_;
};

void WindowConveniencesTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  root_ = QFileInfo(dir_->path()).canonicalFilePath();
  for (const char* name : {"A001.DAT", "A002.DAT", "A003.DAT", "A004.DAT", "notes.txt"})
    Write(file(QLatin1String(name)));
  QVERIFY(QDir(root_).mkpath(QStringLiteral("other")));
  savedCurrent_ = QDir::currentPath();
  QVERIFY(QDir::setCurrent(root_));
  state_ = kt::ProgramState{};
  sink_.clear();
  window_ = std::make_unique<MainWindow>(state_, sink_);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowConveniencesTest::cleanup() {
  window_.reset();
  QDir::setCurrent(savedCurrent_);
  dir_.reset();
}

void WindowConveniencesTest::statusLineForetellsTheNextAdds_data() {
  QTest::addColumn<int>("option");  // -1: neither channel chosen
  QTest::addColumn<QString>("increment");
  QTest::addColumn<QString>("directions");
  QTest::addColumn<QString>("channelB");  // typed into Text0(4)
  QTest::addColumn<QString>("next");
  QTest::newRow("defaults, A fixed") << 0 << "1" << "XYZ" << "" << "1X/1Y, 1X/1Z, 1X/2X";
  QTest::newRow("typed 2Y") << 0 << "1" << "XYZ" << "2Y" << "";
  QTest::newRow("increment 2 from 1Z") << 0 << "2" << "XYZ" << "1Z" << "";
  QTest::newRow("increment -1") << 0 << "-1" << "XYZ" << "" << "1X/2Z, 1X/2Y, 1X/2X";
  QTest::newRow("X-Y") << 0 << "1" << "X-Y" << "" << "1X/-1Y, 1X/2X, 1X/-2Y";
  QTest::newRow("empty directions") << 0 << "1" << "" << "" << "1X/1X, 1X/1X, 1X/1X";
  QTest::newRow("B fixed") << 1 << "1" << "XYZ" << "" << "1Y/1X, 1Z/1X, 2X/1X";
  QTest::newRow("neither chosen") << -1 << "1" << "ZYX" << "" << "1Y/1X, 1X/1X, 2Z/1X";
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

  // What the status line said is what the boxes show after each of the next three adds,
  // which the queue records from the second add on.
  kt::FileList* files = window_->file1();
  for (int i = 0; i < 4; ++i) {
    files->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(window_->cmd0(Command::Add), Qt::LeftButton);
  }
  QCOMPARE(QueuedLabels(queue(), 1).join(QStringLiteral(", ")), shown);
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
  QVERIFY(window_->dir1(1)->setPath(file(QStringLiteral("other"))));
  // A long destination is cut short in its middle; the tooltip holds all of it.
  QVERIFY(status().endsWith(QStringLiteral("next: 2Z/1X, 3X/1X, 3Y/1X")));
  QVERIFY(window_->statusLine()->toolTip().contains(
      QDir::toNativeSeparators(file(QStringLiteral("other")))));

  // The window grew by the status line below the client area, nothing else.
  QStatusBar* bar = named<QStatusBar>(QStringLiteral("StatusBar"));
  QVERIFY(bar && bar->isVisible());
  QCOMPARE(window_->height(), window_->menuBar()->height() + window_->centralWidget()->height() +
                                  bar->height());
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

QTEST_MAIN(WindowConveniencesTest)
#include "window_conveniences_test.moc"
