#include "ui/controls/message_box_sink.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include "core/shown_text.h"
#include "ui/controls/display_text.h"

namespace kt {

QString MessageDisplayText(const std::string& text) {
  QString decoded = DisplayText(text);
  decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  while (decoded.endsWith(QLatin1Char('\n'))) decoded.chop(1);
  return decoded;
}

namespace {

// The dialog the user acts in, so that its answer sits over it rather than behind it.
QWidget* BoxParent(QWidget* fallback) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeWindow())) return dialog;
  return fallback;
}

}  // namespace

void MessageBoxSink::Show(const Message& message) {
  QMessageBox box(
      message.icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
      MessageDisplayText(ShownText(TitleOf(message))),
      MessageDisplayText(ShownText(message.text, true)), QMessageBox::Ok,
      BoxParent(parent_));
  box.setTextFormat(Qt::PlainText);
  // The file and the reason, beneath the program's own text.
  if (!message.reason.empty())
    box.setInformativeText(MessageDisplayText(ShownText(message.reason, true)));
  box.exec();
}

}  // namespace kt
