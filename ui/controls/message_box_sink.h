#pragma once

#include <QString>
#include <string>

#include "core/message_sink.h"

class QWidget;

namespace kt {

// Shows each message as a modal box: exclamation icon (or none), an OK button, the title
// ("KT2710 Disk Translator" when the message has none).
class MessageBoxSink : public MessageSink {
 public:
  explicit MessageBoxSink(QWidget* parent = nullptr) : parent_(parent) {}
  void Show(const Message& message) override;

  // The window the boxes are centred on; the sink exists before the window does.
  void setParentWidget(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* parent_;
};

// A message's bytes as the box shows them: UTF-8 when they are valid UTF-8 (paths), Latin-1
// otherwise (texts from analyser files); every CR, CR LF or LF is one line break, and the
// breaks that end the text are dropped.
QString MessageDisplayText(const std::string& text);

}  // namespace kt
