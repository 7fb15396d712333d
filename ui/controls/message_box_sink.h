#pragma once

#include "core/message_sink.h"

class QWidget;

namespace kt {

// Shows each message as a modal box: exclamation icon (or none), an OK button, the title.
class MessageBoxSink : public MessageSink {
 public:
  explicit MessageBoxSink(QWidget* parent = nullptr) : parent_(parent) {}
  void Show(const Message& message) override;

 private:
  QWidget* parent_;
};

}  // namespace kt
