// The batch translator queues files with exactly the labels the window's "Add->" gives for the
// same settings, and writes the same files as the window's run: both run the same labelling
// model and the same run, and this runs both.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/program_state.h"
#include "core/setup_file.h"
#include "tools/sample_data.h"
#include "ui/main/translate_flow.h"
#include "tests/support/recording_sink.h"
#include "tests/ui/support/window_fixture.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/file_list.h"
#include "ui/main/main_window.h"

using kt::MainWindow;
using kt::Side;
using kt::Command;
using kt::DofBox;
using kt::test::Touch;

// Each test drives a real MainWindow and then the batch translator, the executable named by
// KT_TRANSLATE_EXE, started through QProcess with the same settings, and requires the two to agree
// exactly.
class BatchMatchesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void sameDofListAsAddInTheWindow_data();
  void sameDofListAsAddInTheWindow();
  void sameFilesAsTheWindowsRun_data();
  void sameFilesAsTheWindowsRun();
};

// Each row holds the values typed into the window's DOF boxes; the same values go to the batch run
// as options. An empty roving list skips the label check, so that row compares only the line count
// and the batch output.
void BatchMatchesWindowTest::sameDofListAsAddInTheWindow_data() {
  QTest::addColumn<QString>("fixed");  // "", "A" or "B"
  QTest::addColumn<QString>("fixedDof");
  QTest::addColumn<QString>("increment");
  QTest::addColumn<QString>("directions");
  QTest::addColumn<QString>("dofA");
  QTest::addColumn<QString>("dofB");
  QTest::addColumn<QStringList>("roving");  // the roving channel's first labels, when checked

  QTest::newRow("defaults, A fixed") << "A" << "1X" << "1" << "XYZ" << "1X" << "1X"
                                     << QStringList{"1X", "1Y", "1Z", "2X"};
  QTest::newRow("neither option") << "" << "1X" << "1" << "XYZ" << "1X" << "1X"
                                  << QStringList{};
  // The fixed DOF is typed in lower case ("7z"), so both sides must accept it. With step 2 and
  // directions XYZ, the roving channel runs 3Y, 3Z and then jumps two points to 5X.
  QTest::newRow("B fixed at 7Z, step 2") << "B" << "7z" << "2" << "XYZ" << "3Y" << "1X"
                                         << QStringList{"3Y", "3Z", "5X"};
  QTest::newRow("negative directions") << "A" << "2X" << "1" << "X-YZ" << "1X" << "1X"
                                       << QStringList{};
  // A negative increment walks the directions backwards from 5Z: 5Z, 5Y, 5X, then on to point 6 at
  // Z.
  QTest::newRow("going back") << "A" << "1X" << "-1" << "XYZ" << "1X" << "5Z"
                              << QStringList{"5Z", "5Y", "5X", "6Z"};
  QTest::newRow("near the end") << "A" << "1X" << "1" << "ZYX" << "1X" << "2999Y"
                                << QStringList{};
  // A typed start label is where the roving channel goes on from.
  QTest::newRow("typed 1Y, B fixed at 1Z") << "B" << "1Z" << "1" << "XYZ" << "1Y" << "1Z"
                                           << QStringList{"1Y", "1Z", "2X"};
  // With neither option chosen, the roving labels still start at the typed 99Z and carry on into
  // point 100.
  QTest::newRow("typed 99Z, neither option") << "" << "1X" << "1" << "XYZ" << "99Z" << "1X"
                                             << QStringList{"99Z", "100X", "100Y"};
}

// Builds the window's queue through the controls, then compares it with the batch translator's
// standard output, line for line.
void BatchMatchesWindowTest::sameDofListAsAddInTheWindow() {
  QFETCH(QString, fixed);
  QFETCH(QString, fixedDof);
  QFETCH(QString, increment);
  QFETCH(QString, directions);
  QFETCH(QString, dofA);
  QFETCH(QString, dofB);
  QFETCH(QStringList, roving);

  // Seven empty files are enough, because only their names take part in labelling.
  QTemporaryDir source;
  QVERIFY(source.isValid());
  const QStringList files{"a1.dat", "a2.dat", "b1.dat", "b2.dat", "c1.dat", "c2.dat", "c3.dat"};
  for (const QString& f : files) Touch(source.filePath(f));

  // The window, as a user would: directions, increment, the option, the fixed DOF, the
  // current DOFs, then every source file selected and "Add->".
  kt::ProgramState state;
  kt::test::RecordingSink sink;
  MainWindow window(state, sink);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(window.dir1(Side::Source)->setPath(source.path()));
  // Selecting everything and deleting it first makes the typed text replace the box's current
  // value instead of being added to it.
  const auto type = [](QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  };
  type(window.text0(DofBox::Directions), directions);
  type(window.text0(DofBox::Increment), increment);
  // With an empty "fixed", no option is clicked and the window keeps its default.
  if (!fixed.isEmpty())
    QTest::mouseClick(window.option1(fixed == "A" ? kt::Channel::A : kt::Channel::B),
                      Qt::LeftButton);
  type(window.text0(DofBox::Fixed), fixedDof);
  type(window.text0(DofBox::ChannelA), dofA);
  type(window.text0(DofBox::ChannelB), dofB);
  window.file1()->selectAll();
  QTest::mouseClick(window.cmd0(Command::Add), Qt::LeftButton);
  QStringList windowLines;
  for (int row = 0; row < window.list2()->count(); ++row)
    windowLines << window.list2()->item(row)->text();
  // Every queued file must give four lines, so 28 here.
  QCOMPARE(windowLines.size(), 4 * files.size());
  const int rovingLine = fixed == "A" ? 2 : 1;
  for (qsizetype k = 0; k < roving.size(); ++k)
    QCOMPARE(windowLines[4 * k + rovingLine].section(QLatin1Char(':'), 1), roving[k]);

  // The batch translator with the same settings.
  QStringList args{"--dry-run", "--source",   source.path(), "--directions", directions,
                   "--point-inc", increment, "--fixed-dof", fixedDof,      "--dof-a",
                   dofA,          "--dof-b",  dofB};
  if (!fixed.isEmpty()) args << "--fixed" << fixed;
  // All seven files are named, matching the window's select-all.
  args << files;
  QProcess batch;
  batch.start(QStringLiteral(KT_TRANSLATE_EXE), args);
  // The wait gives up after 30 seconds and then returns false, as it does when the program cannot
  // start.
  QVERIFY(batch.waitForFinished(30000));
  QCOMPARE(batch.exitCode(), 0);
  QString output = QString::fromLatin1(batch.readAllStandardOutput());
#ifdef _WIN32
  output.remove(QLatin1Char('\r'));  // Windows' text mode ends standard output's lines in CR LF
#endif
  QStringList batchLines = output.split('\n');
  // A final line feed makes split() leave an empty last element; removing it also checks that the
  // output ends with one.
  QCOMPARE(batchLines.takeLast(), QString());  // every line ends with a line feed
  QCOMPARE(batchLines, windowLines);
}

void BatchMatchesWindowTest::sameFilesAsTheWindowsRun_data() {
  QTest::addColumn<QString>("format");  // "orva", "unv" (UFF files) or "single" (one UFF file)
  QTest::newRow("ORVA") << "orva";
  QTest::newRow("UFF files .unv") << "unv";
  QTest::newRow("one UFF file") << "single";
}

// Runs a whole translation in the window, saves the same queue as a setup file for the batch run,
// and compares both destination directories file by file and byte by byte.
void BatchMatchesWindowTest::sameFilesAsTheWindowsRun() {
  QFETCH(QString, format);
  QTemporaryDir source, windowOut, batchOut;
  QVERIFY(source.isValid() && windowOut.isValid() && batchOut.isValid());
  // Both runs read the same generated sample measurements from this directory.
  kt::WriteSampleSet(source.path().toStdString());

  kt::ProgramState state;
  kt::test::RecordingSink sink;
  MainWindow window(state, sink);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(window.dir1(Side::Source)->setPath(source.path()));
  QVERIFY(window.dir1(Side::Destination)->setPath(windowOut.path()));
  QStringList batchFormat{"--format", "orva"};
  if (format != "orva") {
    window.m2item(kt::OptionsMenuItem::ExportUff)->trigger();
    batchFormat = {"--format", "uff"};
  }
  if (format == "unv") {
    // Setting the index in code does not raise activated(); the test emits it so that the window
    // reacts as it would to a user's pick.
    window.combo1()->setCurrentIndex(1);
    emit window.combo1()->activated(1);
    batchFormat << "--uff-ext" << "unv";
  }
  if (format == "single") {
    window.check1()->setChecked(true);
    window.text1()->setText(QStringLiteral("run.asc"));
    batchFormat << "--uff-single" << "run.asc";
  }
  window.file1()->selectAll();
  QTest::mouseClick(window.cmd0(Command::Add), Qt::LeftButton);
  // More than three groups means the comparison covers a run that spans several groups.
  QVERIFY(window.dofLabelling().groupCount() > 3);
  const QString setup = batchOut.filePath("queue.txt");
  // The setup file is written into the batch destination and removed before the listings are
  // compared, so it cannot appear as an extra file.
  QVERIFY(kt::SaveSetupFile(setup.toStdString(), window.dofLabelling().list2(), sink));

  // The window's run, past the check's findings and the summary after it.
  QTimer answer;
  // While the run shows modal dialogs, this handler clicks "translate anyway" on the check's
  // findings and closes any other modal, such as the summary. With interval 0 it fires on every
  // pass of the event loop.
  QObject::connect(&answer, &QTimer::timeout, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    if (auto* anyway = dialog->findChild<QPushButton*>(QStringLiteral("cmdTranslateAnyway")))
      anyway->click();
    else
      dialog->close();
  });
  answer.start(0);
  // The spy is created before the click so that the finished signal cannot be missed.
  QSignalSpy done(&window.translateFlow(), &kt::TranslateFlow::finished);
  window.cmd0(Command::Translate)->click();
  QVERIFY(done.wait(30000));
  // The summary may still be open after finished; this waits until the timer has closed it.
  QTRY_VERIFY(!QApplication::activeModalWidget());

  QStringList args{"--setup", setup, "--source", source.path(), "--dest", batchOut.path(),
                   "--fixed",
                   window.dofLabelling().fixedChannel() == kt::Channel::A ? "A" : "B"};
  args << batchFormat;
  QProcess batch;
  batch.start(QStringLiteral(KT_TRANSLATE_EXE), args);
  // The exit code is not checked here; matching output files decide the test.
  QVERIFY(batch.waitForFinished(30000));
  QVERIFY(QFile::remove(setup));

  const auto files = [](const QString& dir) {
    // Hidden files are included and names are sorted, so the two listings compare in a fixed
    // order.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  };
  const QStringList names = files(windowOut.path());
  // Without this, two empty directories would compare equal.
  QVERIFY(!names.isEmpty());
  QCOMPARE(files(batchOut.path()), names);
  for (const QString& name : names) {
    QFile a(windowOut.filePath(name)), b(batchOut.filePath(name));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The file's name is printed when its bytes differ.
    QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
  }
}

QTEST_MAIN(BatchMatchesWindowTest)
#include "batch_matches_window_test.moc"
