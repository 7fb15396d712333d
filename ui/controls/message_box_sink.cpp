#include "ui/controls/message_box_sink.h"

#include <QMessageBox>
#include <QString>

namespace kt {

void MessageBoxSink::Show(const Message& message) {
  QMessageBox box(message.icon == MessageIcon::Exclamation ? QMessageBox::Warning
                                                            : QMessageBox::NoIcon,
                  QString::fromLatin1(TitleOf(message)), QString::fromLatin1(message.text),
                  QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace kt
