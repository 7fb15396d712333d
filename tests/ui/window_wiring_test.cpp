// The main window's parts on their own, without a window: the control table filling a form's
// members, the DOF binding over bare widgets, and what a drop onto the window does.

#include <QButtonGroup>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QApplication>
#include <QTest>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/dof_labelling.h"
#include "tests/support/recording_sink.h"
#include "tests/ui/support/window_fixture.h"
#include "ui/controls/control_table.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/twips.h"
#include "ui/main/dof_binding.h"
#include "ui/main/drop_policy.h"

// Registers the enum with Qt's meta-type system so that `QTest::addColumn<kt::DropAction>` and
// `QFETCH` in `dropPolicy` can keep it in a data row.
Q_DECLARE_METATYPE(kt::DropAction)

using kt::test::Touch;
using Lines = std::vector<std::string>;

namespace {

// A form of a few controls, one of them an array, one inside a frame.
struct SmallForm {
  QGroupBox* frame_ = nullptr;
  // Two slots, so a table for this form needs exactly one row per slot, and that row's name must
  // carry the slot's index.
  std::array<QLineEdit*, 2> boxes_{};
  kt::DirList* dirs_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Tables that are wrong in a way only the running program can see, by name.
void MakeWrongTable(const QString& which) {
  using F = SmallForm;
  using kt::Into;
  // Row "Box(1)" fills slot 0 and row "Box(0)" fills slot 1, so each name carries the wrong index.
  static constexpr kt::PlacedControl<SmallForm> kWrongIndex[] = {
      {"Box(1)", Into<&F::boxes_, 0>, {}, 0, 0, 100, 100, nullptr},
      {"Box(0)", Into<&F::boxes_, 1>, {}, 0, 0, 100, 100, nullptr}};
  // Both rows fill slot 0 and none fills slot 1; the test expects the duplicate to be the one
  // named, not the empty slot.
  static constexpr kt::PlacedControl<SmallForm> kTwice[] = {
      {"Box(0)", Into<&F::boxes_, 0>, {}, 0, 0, 100, 100, nullptr},
      {"Box(0)", Into<&F::boxes_, 0>, {}, 0, 0, 100, 100, nullptr}};
  // Only slot 0 gets a row, so slot 1 of `boxes_` is left without one.
  static constexpr kt::PlacedControl<SmallForm> kSlotLeft[] = {
      {"Box(0)", Into<&F::boxes_, 0>, {}, 0, 0, 100, 100, nullptr}};
  // "OK" names `frame_` as its parent before the "Frame" row has made it.
  static constexpr kt::PlacedControl<SmallForm> kFrameLater[] = {
      {"OK", Into<&F::ok_>, Into<&F::frame_>, 0, 0, 100, 100, nullptr},
      {"Frame", Into<&F::frame_>, {}, 0, 0, 100, 100, nullptr}};
  // These only live inside the child run started by `wrongTableStopsTheProgram`, which expects
  // `MakeControls` to stop the process.
  QWidget client;
  kt::test::RecordingSink sink;
  SmallForm form;
  // An unknown name builds nothing, so `main` returns 0 and the parent's check that the child
  // failed does not pass.
  if (which == QLatin1String("index")) kt::MakeControls(kWrongIndex, form, &client, sink);
  if (which == QLatin1String("twice")) kt::MakeControls(kTwice, form, &client, sink);
  if (which == QLatin1String("slot")) kt::MakeControls(kSlotLeft, form, &client, sink);
  if (which == QLatin1String("frame")) kt::MakeControls(kFrameLater, form, &client, sink);
}

}  // namespace

// The private base supplies `root_`, `file()` and the enter and leave calls used throughout.
class WindowWiringTest : public QObject, private kt::test::ScratchFolder {
  Q_OBJECT

 private slots:
  // Qt Test calls `init` before and `cleanup` after every test function and every data row, so
  // each row starts from fresh files.
  void init() { enterScratchFolder(); }
  void cleanup() { leaveScratchFolder(); }

  void controlTableFillsTheFormsMembers();
  void rowNamesCarryTheirIndex_data();
  void rowNamesCarryTheirIndex();
  void wrongTableStopsTheProgram_data();
  void wrongTableStopsTheProgram();
  void dofBindingNeedsOnlyItsWidgets();
  void dropPolicy_data();
  void dropPolicy();
};

void WindowWiringTest::controlTableFillsTheFormsMembers() {
  using F = SmallForm;
  using kt::Into;
  // "Box(1)" comes before "Box(0)" to show that row order need not follow slot order. "Frame"
  // comes first because both boxes name it as their parent. The four numbers are a twips
  // rectangle.
  static constexpr kt::PlacedControl<SmallForm> kRows[] = {
      {"Frame",    Into<&F::frame_>,    {},              90,  60, 2000, 1500, "Frame caption"},
      {"Box(1)",   Into<&F::boxes_, 1>, Into<&F::frame_>, 100, 300, 800,  285, "one"},
      {"Box(0)",   Into<&F::boxes_, 0>, Into<&F::frame_>, 100, 700, 800,  285, "zero"},
      {"Dirs",     Into<&F::dirs_>,     {},              2200,  60, 2000, 1400, nullptr},
      {"OK",       Into<&F::ok_>,       {},              2200, 1600, 900,  360, "OK"},
  };
  QWidget client;
  kt::test::RecordingSink sink;
  SmallForm form;
  // `MakeControls` stores each made widget through its row's `Into` pointer and reports any table
  // fault to `sink`.
  kt::MakeControls(kRows, form, &client, sink);

  QVERIFY(form.frame_ && form.boxes_[0] && form.boxes_[1] && form.dirs_ && form.ok_);
  QCOMPARE(form.frame_->title(), QStringLiteral("Frame caption"));
  QCOMPARE(form.frame_->parentWidget(), &client);
  // Each slot of an array holds the row that names it, made inside the row's frame.
  QCOMPARE(form.boxes_[0]->objectName(), QStringLiteral("Box(0)"));
  QCOMPARE(form.boxes_[0]->text(), QStringLiteral("zero"));
  QCOMPARE(form.boxes_[1]->text(), QStringLiteral("one"));
  QCOMPARE(form.boxes_[1]->parentWidget(), form.frame_);
  // The rectangle is relative to the frame, the box's parent, and is built from the row's twips by
  // `TwipsRect`.
  QCOMPARE(form.boxes_[1]->geometry(), kt::TwipsRect(100, 300, 800, 285));
  QCOMPARE(form.dirs_->parentWidget(), &client);
  QCOMPARE(form.dirs_->objectName(), QStringLiteral("Dirs"));
  QCOMPARE(form.ok_->text(), QStringLiteral("OK"));
  // The lookup works because each control's object name is its row's name.
  QCOMPARE(client.findChild<QPushButton*>(QStringLiteral("OK")), form.ok_);
  // No faults were reported for a correct table.
  QCOMPARE(sink.count(), 0);
}

void WindowWiringTest::rowNamesCarryTheirIndex_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("index");  // -1: a single member
  QTest::addColumn<bool>("fits");
  QTest::newRow("single") << "Frame1" << -1 << true;
  // A single member must not carry an index in its name.
  QTest::newRow("single named as an array") << "Frame1(0)" << -1 << false;
  QTest::newRow("array") << "Text0(3)" << 3 << true;
  QTest::newRow("array, another index") << "Text0(3)" << 2 << false;
  // The trailing "3" alone does not fit index 3, because the whole number in the parentheses is
  // "13".
  QTest::newRow("array, two digits") << "Text0(13)" << 3 << false;
  // An array slot needs its index in parentheses, even for slot 0.
  QTest::newRow("array without an index") << "Text0" << 0 << false;
}

void WindowWiringTest::rowNamesCarryTheirIndex() {
  QFETCH(QString, name);
  QFETCH(int, index);
  QFETCH(bool, fits);
  // The `QByteArray` from `toLatin1` lives until the end of the full expression, so the `char`
  // pointer stays valid for the call.
  QCOMPARE(kt::control_table::NameFitsIndex(name.toLatin1().constData(), index), fits);
}

void WindowWiringTest::wrongTableStopsTheProgram_data() {
  QTest::addColumn<QString>("which");
  QTest::addColumn<QString>("message");
  // Each message is looked for as a substring of the child's standard error.
  QTest::newRow("name without its index")
      << "index" << "control table, row Box(1): its name does not carry its slot's index";
  QTest::newRow("slot filled twice")
      << "twice" << "control table, row Box(0): its slot is filled by an earlier row";
  QTest::newRow("slot left empty")
      << "slot" << "control table, row Box(0): a slot of its member has no row";
  QTest::newRow("frame made later")
      << "frame" << "control table, row OK: its frame is not made by an earlier row";
}

void WindowWiringTest::wrongTableStopsTheProgram() {
  // In a child run of this program, which must stop, whatever the build type.
  QFETCH(QString, which);
  QFETCH(QString, message);
  // The child is this same executable. `main` sees `KT_WRONG_CONTROL_TABLE` and builds the named
  // table instead of running tests.
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("KT_WRONG_CONTROL_TABLE"), which);
#ifdef Q_OS_WIN
  // Qt for MinGW here has no offscreen platform (it needs FreeType); a missing one would open a
  // message box and wait for ever.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
#else
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#endif
  child.setProcessEnvironment(environment);
  // No arguments are passed, so the child gets no test-function names from the parent's command
  // line.
  child.start(QCoreApplication::applicationFilePath(), {});
  // This fails if the child runs past 60 seconds, for example a hang.
  QVERIFY(child.waitForFinished(60000));
  // A check that aborts gives a crash exit, and one that exits gives a nonzero code; either
  // counts, so the test holds in any build type.
  QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
  const QString output = QString::fromLocal8Bit(child.readAllStandardError());
  // On failure, the child's whole standard error is printed.
  QVERIFY2(output.contains(message), qPrintable(output));
}

void WindowWiringTest::dofBindingNeedsOnlyItsWidgets() {
  // Two matching files in the scratch folder give `file1` exactly two entries for "add all".
  for (const char* name : {"A001.DAT", "A002.DAT"}) Touch(file(QLatin1String(name)));
  QWidget parent;
  kt::DofWidgets widgets;
  // Every widget is parented to `parent`, so all of them are deleted with it at the end of the
  // test.
  for (auto& box : widgets.text0) box = new QLineEdit(&parent);
  for (auto& bar : widgets.hScroll1) {
    bar = new QScrollBar(Qt::Horizontal, &parent);
    // Each bar uses the model's scroll bounds, the same range the binding works within.
    bar->setRange(kt::DofLabelling::kScrollMin, kt::DofLabelling::kScrollMax);
  }
  // The group makes the radio buttons exclusive, as they are in the window.
  widgets.option1Group = new QButtonGroup(&parent);
  for (auto& option : widgets.option1) {
    option = new QRadioButton(&parent);
    widgets.option1Group->addButton(option);
  }
  widgets.file1 = new kt::FileList(&parent);
  widgets.file1->setPattern(QStringLiteral("*.DAT"));
  // With pattern "*.DAT" on `root_`, the list shows A001.DAT and A002.DAT.
  widgets.file1->setPath(root_);
  widgets.list1 = new QListWidget(&parent);
  widgets.list2 = new QListWidget(&parent);
  for (auto& button : widgets.cmd0) button = new QPushButton(&parent);

  kt::DofLabelling model;
  // The lambda reads `idle` by reference at each call, so the changes below take effect without
  // rebuilding the binding.
  bool idle = true;
  std::vector<std::pair<kt::Command, bool>> wanted;
  // The binding gets the model, the bare widgets, a test for whether work may be queued, and a
  // callback that receives each command's enabled state.
  kt::DofBinding binding(model, widgets, [&idle] { return idle; },
                         [&wanted](kt::Command c, bool on) { wanted.emplace_back(c, on); });
  // The widgets show the model from the start, and the queue buttons hear its rules.
  QCOMPARE(widgets.text0[kt::IndexOf(kt::DofBox::Directions)]->text(), QStringLiteral("XYZ"));
  // The constructor already pushed the model's enable rules at least once through the callback.
  QVERIFY(!wanted.empty());

  // Clicking a button runs its slot, as a real click would.
  widgets.cmd0[kt::IndexOf(kt::Command::AddAll)]->click();
  QCOMPARE(model.list1(), (Lines{"A001.DAT", "A002.DAT"}));
  QCOMPARE(widgets.list1->count(), 2);
  QCOMPARE(widgets.list2->count(), 8);

  // Typing reaches the model; a double-click queues only while idle.
  widgets.text0[kt::IndexOf(kt::DofBox::ChannelA)]->setText(QStringLiteral("5Y"));
  // `setText` emits `textChanged` but not `textEdited`, so the text reaches the model through
  // `textChanged`.
  QCOMPARE(model.text(kt::DofBox::ChannelA), std::string("5Y"));
  idle = false;
  // Emitting the signal directly stands in for a mouse double-click. While not idle, the queue
  // stays at two.
  emit widgets.list1->itemDoubleClicked(widgets.list1->item(0));
  QCOMPARE(model.list1().size(), 2u);
  idle = true;
  emit widgets.list1->itemDoubleClicked(widgets.list1->item(0));
  QCOMPARE(model.list1().size(), 4u);
}

void WindowWiringTest::dropPolicy_data() {
  QTest::addColumn<QStringList>("dropped");  // names under the scratch folder
  QTest::addColumn<bool>("queueEmpty");
  QTest::addColumn<kt::DropAction>("action");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("moveTo");  // under the scratch folder; empty: stays
  QTest::addColumn<bool>("replacesQueue");
  QTest::addColumn<bool>("message");

  using A = kt::DropAction;
  // The expected names for rows whose action queues nothing.
  const QStringList none;
  QTest::newRow("from the source folder, in the order dropped")
      << QStringList{"A002.DAT", "A001.DAT"} << false << A::Queue
      << QStringList{"A002.DAT", "A001.DAT"} << "" << false << false;
  // "notes.txt" does not match, "missing.DAT" is never created, and "other" is a folder, so only
  // A001.DAT is queued and a message names the rest.
  QTest::newRow("what does not match stays out, named")
      << QStringList{"A001.DAT", "notes.txt", "missing.DAT", "other"} << true << A::Queue
      << QStringList{"A001.DAT"} << "" << false << true;
  // Files from one other folder on an empty queue move the source folder to that folder.
  QTest::newRow("another folder, queue empty: the source moves there")
      << QStringList{"other/B001.DAT"} << true << A::Queue << QStringList{"B001.DAT"}
      << "other" << false << false;
  QTest::newRow("another folder, queue not empty")
      << QStringList{"other/B001.DAT"} << false << A::Refuse << none << "" << false << true;
  QTest::newRow("two folders") << QStringList{"other/B001.DAT", "A001.DAT"} << true << A::Refuse
                               << none << "" << false << true;
  QTest::newRow("one *.txt file: a setup file") << QStringList{"notes.txt"} << true
                                                << A::LoadSetup << none << "" << false << false;
  QTest::newRow("a picture is neither") << QStringList{"plot.png"} << false << A::Refuse << none
                                        << "" << false << true;
  QTest::newRow("a file without extension is neither")
      << QStringList{"README"} << true << A::Refuse << none << "" << false << true;
  // A setup file is still loaded over a non-empty queue, but the decision marks that it replaces
  // the queue.
  QTest::newRow("a setup file over a queue")
      << QStringList{"notes.txt"} << false << A::LoadSetup << none << "" << true << false;
  QTest::newRow("two other files") << QStringList{"notes.txt", "other/more.txt"} << true
                                   << A::Refuse << none << "" << false << true;
  // A lone folder is refused without a message.
  QTest::newRow("only a folder") << QStringList{"other"} << true << A::Refuse << none << ""
                                 << false << false;
}

void WindowWiringTest::dropPolicy() {
  QFETCH(QStringList, dropped);
  QFETCH(bool, queueEmpty);
  QFETCH(kt::DropAction, action);
  QFETCH(QStringList, names);
  QFETCH(QString, moveTo);
  QFETCH(bool, replacesQueue);
  QFETCH(bool, message);
  // The folder must exist before files are touched inside it.
  QVERIFY(QDir(root_).mkpath(QStringLiteral("other")));
  // "missing.DAT" is left out on purpose, so one row can drop a name that has no file.
  for (const char* name : {"A001.DAT", "A002.DAT", "notes.txt", "plot.png", "README",
                           "other/B001.DAT", "other/more.txt"})
    Touch(file(QLatin1String(name)));

  QStringList paths;
  // `file` maps each name under the scratch folder to its full path.
  for (const QString& name : dropped) paths << file(name);
  const kt::DropDecision decision =
      kt::DecideDrop(paths, QStringLiteral("*.DAT"), root_, queueEmpty);
  QCOMPARE(decision.action, action);
  QCOMPARE(decision.names, names);
  // An empty `moveTo` expects a null `QString`; otherwise it expects the folder's full path.
  QCOMPARE(decision.moveSourceTo, moveTo.isEmpty() ? QString() : file(moveTo));
  QCOMPARE(decision.replacesQueue, replacesQueue);
  QCOMPARE(!decision.message.isEmpty(), message);
  // The setup file is checked only when one is loaded, and it must be the first dropped path.
  if (action == kt::DropAction::LoadSetup) QCOMPARE(decision.setupFile, paths.front());
}

int main(int argc, char** argv) {
  // `QApplication` must exist before any widget is made, in the child run as well.
  QApplication app(argc, argv);
  const QString wrong = qEnvironmentVariable("KT_WRONG_CONTROL_TABLE");
  if (!wrong.isEmpty()) {
    MakeWrongTable(wrong);
    return 0;  // not reached when the table is caught
  }
  WindowWiringTest test;
  // `QTEST_SET_MAIN_SOURCE_PATH` records the source directory for test-data lookup, and then
  // `qExec` runs the private slots with their data rows.
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "window_wiring_test.moc"
