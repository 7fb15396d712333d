// The main window's DOF labelling widgets bound to the model: typing, option buttons, arrow
// clicks and drags on the scroll bars, and the queue with its buttons and double-click
// shortcuts, driven through the real widgets found by their names. The rules themselves are
// the model's and are tested there.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "tests/ui/support/window_fixture.h"
#include "ui/controls/file_list.h"
#include "ui/main/main_window.h"

using kt::FileList;
using kt::test::Touch;

namespace {

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int row = 0; row < list->count(); ++row) items.append(list->item(row)->text());
  return items;
}

QStringList Group(const QString& name, const QString& a, const QString& b) {
  return {name, QStringLiteral("Chan.A:") + a, QStringLiteral("Chan.B:") + b, QString()};
}

}  // namespace

class DofBindingTest : public QObject, private kt::test::WindowFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void typingIntoAChannelBoxFeedsFixedBoxAndScrollBar();
  void typedTextsAreKeptAsTheModelHoldsThem_data();
  void typedTextsAreKeptAsTheModelHoldsThem();
  void aCharacterBeyondLatin1ShowsAsTheByteKept();
  void optionButtonsChooseTheFixedChannel();
  void arrowClicksStepTheLabel();
  void incrementBoxSetsTheArrowStep();
  void dragPreviewsThenStepsOnce();
  void mouseDragOnTheThumb();

  void addingFourFilesAdvancesTheRovingChannel();
  void aTypedLabelIsWhereTheRovingChannelGoesOn();
  void anAddHeldAtPoint3000SaysSoOncePerClick();
  void removingSelectedAndAll();
  void doubleClickShortcuts();
  void emptyFileListDisablesAddingUntilTheNextUpdate();
  void runInProgressKeepsTheQueueDisabled();
  void loadedListsShowInTheWidgets();

 private:
  QLineEdit* text0(int k) const { return control<QLineEdit>(QStringLiteral("Text0(%1)").arg(k)); }
  QScrollBar* hScroll1(int i) const {
    return control<QScrollBar>(QStringLiteral("HScroll1(%1)").arg(i));
  }
  QRadioButton* option1(int j) const {
    return control<QRadioButton>(QStringLiteral("Option1(%1)").arg(j));
  }
  QPushButton* cmd0(int c) const { return control<QPushButton>(QStringLiteral("Cmd0(%1)").arg(c)); }
  FileList* file1() const { return control<FileList>(QStringLiteral("File1")); }
  QListWidget* list1() const { return control<QListWidget>(QStringLiteral("List1")); }
  QListWidget* list2() const { return control<QListWidget>(QStringLiteral("List2")); }

  // Enabled states of Cmd0(1) to Cmd0(4), as "1100".
  QString queueButtons() const {
    QString states;
    for (int c = 1; c <= 4; ++c)
      states += cmd0(c)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
  }
  static QRect subControl(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
  }
  static void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys,
                      list->visualItemRect(list->item(row)).center());
  }
  static void doubleClickRow(QListWidget* list, int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  static void retype(QLineEdit* box, const QString& keys) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    for (QChar c : keys) {
      if (c.unicode() < 128)
        QTest::keyClick(box, c.toLatin1());
      else  // a key the keyboard map does not know, with its text
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  // Selects every source file with a click on the first and a shift-click on the last.
  void selectAllSourceFiles() const {
    clickRow(file1(), 0);
    clickRow(file1(), file1()->count() - 1, Qt::ShiftModifier);
  }
};

void DofBindingTest::init() {
  enterScratchFolder();
  for (const char* name : {"a1.dat", "B2.DAT", "c3.dat", "d4.dat", "notes.txt"})
    Touch(file(QLatin1String(name)));
  openWindow();
  QCOMPARE(file1()->entries(), QStringList({"a1.dat", "B2.DAT", "c3.dat", "d4.dat"}));
}

void DofBindingTest::cleanup() {
  leaveScratchFolder();
  QCOMPARE(sink_.count(), 0);
}

void DofBindingTest::typingIntoAChannelBoxFeedsFixedBoxAndScrollBar() {
  QTest::mouseClick(option1(0), Qt::LeftButton);
  QVERIFY(window_->currentSettings().channelAFixed);

  retype(text0(3), QStringLiteral("12y "));
  QCOMPARE(text0(3)->text(), QStringLiteral("12Y"));
  QCOMPARE(text0(3)->cursorPosition(), 3);
  QCOMPARE(hScroll1(0)->value(), 12);
  QCOMPARE(text0(0)->text(), QStringLiteral("12Y"));
  QCOMPARE(text0(4)->text(), QStringLiteral("1X"));
  QCOMPARE(hScroll1(1)->value(), 1);

  // A keystroke that needs no rewriting still puts the caret at the end.
  QTest::keyClick(text0(3), Qt::Key_Home);
  QTest::keyClick(text0(3), Qt::Key_Minus);
  QCOMPARE(text0(3)->text(), QStringLiteral("-12Y"));
  QCOMPARE(text0(3)->cursorPosition(), 4);
  QCOMPARE(text0(0)->text(), QStringLiteral("-12Y"));

  // The fixed box feeds channel A's box, whose scroll bar follows.
  retype(text0(0), QStringLiteral("4r"));
  QCOMPARE(text0(0)->text(), QStringLiteral("4R"));
  QCOMPARE(text0(3)->text(), QStringLiteral("4R"));
  QCOMPARE(hScroll1(0)->value(), 4);
}

void DofBindingTest::typedTextsAreKeptAsTheModelHoldsThem_data() {
  QTest::addColumn<int>("box");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("scrollA");

  QTest::newRow("no letter: kept, nothing follows") << 3 << "12" << "12" << 1;
  QTest::newRow("blanks only: kept as typed") << 3 << "  " << "  " << 1;
  QTest::newRow("past 3000: bar at its end") << 3 << "5000x" << "5000X" << 3000;
  QTest::newRow("directions upper-cased") << 2 << "x-yz" << "X-YZ" << 1;
  QTest::newRow("directions hold six") << 2 << "xyzrtpxyz" << "XYZRTP" << 1;
  const QString e = QString::fromLatin1("\xe9");
  QTest::newRow("Latin-1 survives") << 0 << e << e << 1;
}

void DofBindingTest::typedTextsAreKeptAsTheModelHoldsThem() {
  QFETCH(int, box);
  QFETCH(QString, keys);
  QFETCH(QString, shown);
  QFETCH(int, scrollA);

  retype(text0(box), keys);
  QCOMPARE(text0(box)->text(), shown);
  QCOMPARE(QString::fromLatin1(window_->dofLabelling().text(static_cast<kt::DofBox>(box))), shown);
  QCOMPARE(hScroll1(0)->value(), scrollA);
}

void DofBindingTest::aCharacterBeyondLatin1ShowsAsTheByteKept() {
  QLineEdit* box = text0(2);
  retype(box, QString(QChar(0x20ac)));
  QCOMPARE(box->text(), QStringLiteral("?"));
  // Typed over its own stand-in the model's text does not change, and the box follows anyway.
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(QChar(0x20ac)), Qt::NoModifier);
  QCOMPARE(box->text(), QStringLiteral("?"));
}

void DofBindingTest::optionButtonsChooseTheFixedChannel() {
  // Neither selected at start: channel B is fixed and the fixed box feeds it.
  QVERIFY(!option1(0)->isChecked());
  QVERIFY(!option1(1)->isChecked());
  QVERIFY(!window_->currentSettings().channelAFixed);
  retype(text0(0), QStringLiteral("7z"));
  QCOMPARE(text0(4)->text(), QStringLiteral("7Z"));
  QCOMPARE(hScroll1(1)->value(), 7);

  retype(text0(3), QStringLiteral("3y"));
  QTest::mouseClick(option1(0), Qt::LeftButton);
  QVERIFY(option1(0)->isChecked());
  QCOMPARE(text0(3)->text(), QStringLiteral("7Z"));  // the fixed DOF goes to channel A
  QCOMPARE(hScroll1(0)->value(), 7);
  QVERIFY(window_->currentSettings().channelAFixed);

  // A click on the selected button keeps it selected and copies the fixed DOF again.
  retype(text0(3), QStringLiteral("9x"));
  QCOMPARE(text0(0)->text(), QStringLiteral("9X"));
  retype(text0(0), QStringLiteral("2"));
  QTest::mouseClick(option1(0), Qt::LeftButton);
  QVERIFY(option1(0)->isChecked());
  QVERIFY(!option1(1)->isChecked());
  QCOMPARE(text0(3)->text(), QStringLiteral("2"));

  QTest::mouseClick(option1(1), Qt::LeftButton);
  QVERIFY(option1(1)->isChecked());
  QVERIFY(!option1(0)->isChecked());
  QVERIFY(!window_->currentSettings().channelAFixed);
  QCOMPARE(text0(4)->text(), QStringLiteral("2"));
}

void DofBindingTest::arrowClicksStepTheLabel() {
  QScrollBar* bar = hScroll1(1);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(text0(4)->text(), QStringLiteral("1Y"));
  QCOMPARE(bar->value(), 1);  // back at the label's point

  // The right arrow, clicked with the mouse.
  const QRect addLine = subControl(bar, QStyle::SC_ScrollBarAddLine);
  QVERIFY(addLine.isValid());
  QTest::mouseClick(bar, Qt::LeftButton, {}, addLine.center());
  QCOMPARE(text0(4)->text(), QStringLiteral("1Z"));
  QTest::mouseClick(bar, Qt::LeftButton, {}, addLine.center());
  QCOMPARE(text0(4)->text(), QStringLiteral("2X"));
  QCOMPARE(bar->value(), 2);

  // Back: the value is not above the last stepped point.
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  QCOMPARE(text0(4)->text(), QStringLiteral("1Z"));
  QCOMPARE(bar->value(), 1);
  QCOMPARE(hScroll1(0)->value(), 1);
  QCOMPARE(text0(3)->text(), QStringLiteral("1X"));
}

void DofBindingTest::incrementBoxSetsTheArrowStep() {
  retype(text0(1), QStringLiteral("3"));
  QCOMPARE(hScroll1(0)->singleStep(), 3);
  QCOMPARE(hScroll1(1)->singleStep(), 3);
  QCOMPARE(hScroll1(0)->pageStep(), 1);
  retype(text0(1), QStringLiteral("0"));
  QCOMPARE(hScroll1(0)->singleStep(), 1);
}

void DofBindingTest::dragPreviewsThenStepsOnce() {
  QTest::mouseClick(option1(0), Qt::LeftButton);
  QScrollBar* bar = hScroll1(0);
  bar->setSliderDown(true);
  bar->setSliderPosition(10);
  QCOMPARE(text0(3)->text(), QStringLiteral("10X"));
  QCOMPARE(text0(0)->text(), QStringLiteral("10X"));
  bar->setSliderPosition(20);
  QCOMPARE(text0(3)->text(), QStringLiteral("20X"));
  QCOMPARE(bar->sliderPosition(), 20);

  // The release is one step back from where the thumb stands (not above the last point).
  bar->setSliderDown(false);
  QCOMPARE(text0(3)->text(), QStringLiteral("19Z"));
  QCOMPARE(text0(0)->text(), QStringLiteral("19Z"));
  QCOMPARE(bar->value(), 19);
  QCOMPARE(bar->sliderPosition(), 19);
  QCOMPARE(window_->dofLabelling().directionPosition(), 2);

  // Past the end the preview shows the end point and the thumb comes back to it.
  bar->setSliderDown(true);
  bar->setSliderPosition(0);
  QCOMPARE(text0(3)->text(), QStringLiteral("1Z"));
  QCOMPARE(bar->sliderPosition(), 1);
  bar->setSliderDown(false);
  QCOMPARE(text0(3)->text(), QStringLiteral("1Y"));
  QCOMPARE(bar->value(), 1);
}

void DofBindingTest::mouseDragOnTheThumb() {
  QScrollBar* bar = hScroll1(0);
  const QRect thumb = subControl(bar, QStyle::SC_ScrollBarSlider);
  QVERIFY(thumb.isValid());
  const QPoint from = thumb.center();
  QTest::mousePress(bar, Qt::LeftButton, {}, from);
  QVERIFY(bar->isSliderDown());
  QTest::mouseMove(bar, from + QPoint(bar->width() / 2, 0));
  const int preview = bar->sliderPosition();
  QVERIFY(preview > 1);
  QCOMPARE(text0(3)->text(), QStringLiteral("%1X").arg(preview));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(bar->width() / 2, 0));
  QVERIFY(!bar->isSliderDown());
  QCOMPARE(text0(3)->text(), QStringLiteral("%1Z").arg(preview - 1));
  QCOMPARE(bar->value(), preview - 1);
  QCOMPARE(bar->sliderPosition(), preview - 1);
}

void DofBindingTest::addingFourFilesAdvancesTheRovingChannel() {
  QTest::mouseClick(option1(0), Qt::LeftButton);
  QCOMPARE(queueButtons(), QStringLiteral("1100"));
  selectAllSourceFiles();
  QCOMPARE(file1()->selectedEntries().size(), 4);
  QTest::mouseClick(cmd0(1), Qt::LeftButton);

  const QStringList names{"A1.DAT", "B2.DAT", "C3.DAT", "D4.DAT"};
  QCOMPARE(Items(list1()), names);
  const QStringList lines = Group("A1.DAT", "1X", "1X") + Group("B2.DAT", "1X", "1Y") +
                            Group("C3.DAT", "1X", "1Z") + Group("D4.DAT", "1X", "2X");
  QCOMPARE(Items(list2()), lines);
  QCOMPARE(text0(3)->text(), QStringLiteral("1X"));
  QCOMPARE(text0(4)->text(), QStringLiteral("2Y"));
  QCOMPARE(hScroll1(1)->value(), 2);
  QCOMPARE(queueButtons(), QStringLiteral("1101"));

  // "Add All->" queues every source file with the labels as they go on.
  QTest::mouseClick(cmd0(2), Qt::LeftButton);
  QCOMPARE(list1()->count(), 8);
  QCOMPARE(list2()->count(), 32);
  QCOMPARE(list2()->item(4 * 4 + 2)->text(), QStringLiteral("Chan.B:2Y"));
  QCOMPARE(list2()->item(7 * 4 + 2)->text(), QStringLiteral("Chan.B:3Y"));
  QCOMPARE(text0(4)->text(), QStringLiteral("3Z"));
}

// Typed with the keys into the roving channel's box, 1Y is recorded and the next Adds go on
// from it: 1Y, 1Z, 2X, not 1Y twice.
void DofBindingTest::aTypedLabelIsWhereTheRovingChannelGoesOn() {
  retype(text0(0), QStringLiteral("1Z"));  // neither option: B is fixed and takes it
  retype(text0(3), QStringLiteral("1y"));
  QTest::mouseClick(cmd0(2), Qt::LeftButton);
  const QStringList lines = Group("A1.DAT", "1Y", "1Z") + Group("B2.DAT", "1Z", "1Z") +
                            Group("C3.DAT", "2X", "1Z") + Group("D4.DAT", "2Y", "1Z");
  QCOMPARE(Items(list2()), lines);
  QCOMPARE(text0(3)->text(), QStringLiteral("2Z"));
}

// The click whose roving step stays at point 3000 says once that labels repeat from there.
void DofBindingTest::anAddHeldAtPoint3000SaysSoOncePerClick() {
  QTest::mouseClick(option1(0), Qt::LeftButton);
  retype(text0(4), QStringLiteral("3000y"));
  QTest::mouseClick(cmd0(2), Qt::LeftButton);  // 3000Y, 3000Z, 3000X (held), 3000Y
  QCOMPARE(sink_.count(), 1);
  QCOMPARE(QString::fromStdString(sink_.messages[0].title), QStringLiteral("Labels repeat"));
  QCOMPARE(QString::fromStdString(sink_.messages[0].text),
           QStringLiteral("Channel B is held at point 3000, the end of the point range: its "
                          "labels repeat from 3000X on, and files given the same labels write "
                          "the same output file."));
  QCOMPARE(list2()->item(4 * 3 + 2)->text(), QStringLiteral("Chan.B:3000Y"));
  sink_.clear();
  clickRow(file1(), 0);
  QTest::mouseClick(cmd0(1), Qt::LeftButton);  // 3000Z, and the step back to 3000X is held
  QCOMPARE(sink_.count(), 1);
  sink_.clear();
  QTest::mouseClick(cmd0(1), Qt::LeftButton);  // 3000X, then 3000Y: no hold
  QCOMPARE(sink_.count(), 0);
}

void DofBindingTest::removingSelectedAndAll() {
  QTest::mouseClick(option1(0), Qt::LeftButton);
  QTest::mouseClick(cmd0(2), Qt::LeftButton);
  QCOMPARE(list1()->count(), 4);
  QCOMPARE(queueButtons(), QStringLiteral("1101"));

  clickRow(list1(), 1);
  QCOMPARE(queueButtons(), QStringLiteral("1111"));
  QTest::mouseClick(cmd0(3), Qt::LeftButton);
  QCOMPARE(Items(list1()), QStringList({"A1.DAT", "C3.DAT", "D4.DAT"}));
  QCOMPARE(Items(list2()), Group("A1.DAT", "1X", "1X") + Group("C3.DAT", "1X", "1Z") +
                               Group("D4.DAT", "1X", "2X"));
  QVERIFY(list1()->selectedItems().isEmpty());
  QCOMPARE(queueButtons(), QStringLiteral("1111"));  // "<-Remove" keeps its state

  // First and third, with a control-click.
  clickRow(list1(), 0);
  clickRow(list1(), 2, Qt::ControlModifier);
  QTest::mouseClick(cmd0(3), Qt::LeftButton);
  QCOMPARE(Items(list1()), QStringList({"C3.DAT"}));
  QCOMPARE(Items(list2()), Group("C3.DAT", "1X", "1Z"));

  // A click that deselects leaves the selection empty: nothing is removed.
  clickRow(list1(), 0);
  clickRow(list1(), 0, Qt::ControlModifier);
  QVERIFY(list1()->selectedItems().isEmpty());
  QTest::mouseClick(cmd0(3), Qt::LeftButton);
  QCOMPARE(list1()->count(), 1);

  QTest::mouseClick(cmd0(4), Qt::LeftButton);
  QCOMPARE(list1()->count(), 0);
  QCOMPARE(list2()->count(), 0);
  QCOMPARE(queueButtons(), QStringLiteral("1100"));
  QCOMPARE(text0(4)->text(), QStringLiteral("2Y"));  // the current DOFs stay
  QCOMPARE(window_->dofLabelling().groupCount(), 0);
}

void DofBindingTest::doubleClickShortcuts() {
  QTest::mouseClick(option1(0), Qt::LeftButton);
  doubleClickRow(file1(), 2);
  QCOMPARE(Items(list1()), QStringList({"C3.DAT"}));
  QCOMPARE(Items(list2()), Group("C3.DAT", "1X", "1X"));
  QCOMPARE(queueButtons(), QStringLiteral("1101"));

  // In List1 a double-click is "Add All->", not "<-Remove".
  doubleClickRow(list1(), 0);
  QCOMPARE(Items(list1()), QStringList({"C3.DAT", "A1.DAT", "B2.DAT", "C3.DAT", "D4.DAT"}));
  QCOMPARE(list2()->count(), 20);
  QCOMPARE(list2()->item(4 * 4 + 2)->text(), QStringLiteral("Chan.B:2Y"));
}

void DofBindingTest::emptyFileListDisablesAddingUntilTheNextUpdate() {
  QLineEdit* filter = control<QLineEdit>(QStringLiteral("Text3"));
  retype(filter, QStringLiteral("*.none"));
  QCOMPARE(file1()->count(), 0);
  QTest::mouseClick(cmd0(2), Qt::LeftButton);
  QCOMPARE(list1()->count(), 0);
  QCOMPARE(queueButtons(), QStringLiteral("0000"));

  // Files appear, but the buttons wait for the next Cmd0 click ("Translate" included).
  retype(filter, QStringLiteral("*.dat"));
  QCOMPARE(file1()->count(), 4);
  QCOMPARE(queueButtons(), QStringLiteral("0000"));
  window_->updateQueueButtons();
  QCOMPARE(queueButtons(), QStringLiteral("0100"));

  // Moving through File1 with the keys is a click there.
  file1()->setFocus();
  QTest::keyClick(file1(), Qt::Key_Down);
  QVERIFY(file1()->currentRow() >= 0);
  QCOMPARE(queueButtons(), QStringLiteral("1100"));
}

void DofBindingTest::runInProgressKeepsTheQueueDisabled() {
  QTest::mouseClick(option1(0), Qt::LeftButton);
  QTest::mouseClick(cmd0(2), Qt::LeftButton);
  QCOMPARE(queueButtons(), QStringLiteral("1101"));

  window_->setRunInProgress(true);
  QCOMPARE(queueButtons(), QStringLiteral("0000"));
  QVERIFY(!cmd0(0)->isEnabled());

  // Clicks that would enable a button, and the double-click shortcuts, change nothing now.
  clickRow(list1(), 1);
  clickRow(file1(), 0);
  window_->updateQueueButtons();
  QCOMPARE(queueButtons(), QStringLiteral("0000"));
  doubleClickRow(file1(), 0);
  doubleClickRow(list1(), 0);
  QTest::mouseClick(cmd0(3), Qt::LeftButton);
  QTest::mouseClick(cmd0(4), Qt::LeftButton);
  QCOMPARE(list1()->count(), 4);
  QCOMPARE(list2()->count(), 16);
  QCOMPARE(queueButtons(), QStringLiteral("0000"));

  // The labelling boxes stay usable; the queue is as the run found it.
  retype(text0(4), QStringLiteral("5x"));
  QCOMPARE(hScroll1(1)->value(), 5);

  window_->setRunInProgress(false);
  QCOMPARE(queueButtons(), QStringLiteral("1111"));
  QVERIFY(cmd0(0)->isEnabled());
}

void DofBindingTest::loadedListsShowInTheWidgets() {
  clickRow(file1(), 0);
  QTest::mouseClick(cmd0(1), Qt::LeftButton);
  clickRow(list1(), 0);
  QCOMPARE(queueButtons(), QStringLiteral("1111"));

  // A setup file replaces both lists through the model, as the menu will.
  // The first entry keeps its name: its row stays, its selection does not.
  window_->dofLabelling().replaceLists({"A1.DAT", "X2.DAT"},
                                       {"A1.DAT", "Chan.A:5X", "Chan.B:6Y", "", "X2.DAT",
                                        "Chan.A:5X", "Chan.B:-6Z", ""});
  QCOMPARE(Items(list1()), QStringList({"A1.DAT", "X2.DAT"}));
  QCOMPARE(Items(list2()), Group("A1.DAT", "5X", "6Y") + Group("X2.DAT", "5X", "-6Z"));
  QVERIFY(list1()->selectedItems().isEmpty());

  clickRow(list1(), 1);
  QTest::mouseClick(cmd0(3), Qt::LeftButton);
  QCOMPARE(Items(list2()), Group("A1.DAT", "5X", "6Y"));
  QCOMPARE(queueButtons(), QStringLiteral("1111"));
}

QTEST_MAIN(DofBindingTest)
#include "dof_binding_test.moc"
