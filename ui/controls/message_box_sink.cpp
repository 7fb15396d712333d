#include "ui/controls/message_box_sink.h"

#include <QMessageBox>
#include <QStringDecoder>

namespace kt {

QString MessageDisplayText(const std::string& text) {
  const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless);  // a cut-off sequence is an error
  QString decoded = utf8.decode(bytes);
  if (utf8.hasError()) decoded = QString::fromLatin1(bytes);

  decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  while (decoded.endsWith(QLatin1Char('\n'))) decoded.chop(1);
  return decoded;
}

void MessageBoxSink::Show(const Message& message) {
  QMessageBox box(
      message.icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
      MessageDisplayText(TitleOf(message)), MessageDisplayText(message.text), QMessageBox::Ok,
      parent_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace kt
