// Names in the windows: plain text, control bytes as visible escapes, huge names shortened.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <string>

#include "core/message_sink.h"
#include "core/program_state.h"
#include "ui/controls/message_box_sink.h"
#include "ui/views/progress_window.h"

using namespace std::string_literals;

namespace {

struct ShownBox {
  QString title, text, informative;
};

// Shows message through the window's sink and reads the box before closing it.
ShownBox ShowAndRead(const kt::Message& message) {
  ShownBox shown;
  QTimer::singleShot(0, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown = {box->windowTitle(), box->text(), box->informativeText()};
    QCOMPARE(box->textFormat(), Qt::PlainText);
    box->done(QMessageBox::Ok);
  });
  kt::MessageBoxSink sink;
  sink.Show(message);
  return shown;
}

}  // namespace

class ShownNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void progressLabelsShowNamesAsPlainText_data();
  void progressLabelsShowNamesAsPlainText();
  void messageBoxesShowEscapesAndKeepTheirOwnLineBreaks();
};

void ShownNamesTest::progressLabelsShowNamesAsPlainText_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QString>("shown");
  QTest::newRow("good name") << QByteArray("H01X.DAT") << "H01X.DAT";
  QTest::newRow("markup") << QByteArray("<b>H</b><img src=x>.DAT") << "<b>H</b><img src=x>.DAT";
  QTest::newRow("terminal escape") << QByteArray("\x1b]0;X\x07.DAT") << "\\x1b]0;X\\x07.DAT";
  QTest::newRow("line break") << QByteArray("A\nB.DAT") << "A\\nB.DAT";
  QTest::newRow("huge") << QByteArray(1000, 'X')
                        << QString(126, 'X') + "..." + QString(126, 'X');
}

void ShownNamesTest::progressLabelsShowNamesAsPlainText() {
  QFETCH(QByteArray, name);
  QFETCH(QString, shown);
  kt::RunState state = kt::RunState::Running;
  kt::ProgressWindow window(state);
  window.showProgress(name.toStdString(), 0, 1, name.toStdString());
  for (int i : {1, 5}) {
    auto* label = window.findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(i));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), shown);
  }
}

void ShownNamesTest::messageBoxesShowEscapesAndKeepTheirOwnLineBreaks() {
  const ShownBox box = ShowAndRead({"Line one\rLine\x1b[2J two\r", "T\x07itle",
                                    kt::MessageIcon::Exclamation, "A\0.DAT"s,
                                    "A\0\n.DAT: file not found"s});
  QCOMPARE(box.title, QStringLiteral("T\\x07itle"));
  QCOMPARE(box.text, QStringLiteral("Line one\nLine\\x1b[2J two"));
  QCOMPARE(box.informative, QStringLiteral("A\\x00\n.DAT: file not found"));
}

QTEST_MAIN(ShownNamesTest)
#include "shown_names_test.moc"
