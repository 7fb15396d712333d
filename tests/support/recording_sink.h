#pragma once
// A message sink for tests: keeps every message, shows nothing.

#include <vector>

#include "core/message_sink.h"

namespace kt::test {

class RecordingSink : public MessageSink {
 public:
  void Show(const Message& message) override { messages.push_back(message); }
  void clear() { messages.clear(); }
  int count() const { return static_cast<int>(messages.size()); }

  std::vector<Message> messages;
};

}  // namespace kt::test
