#pragma once
// Where the core hands its messages: the desktop program shows a modal box, the batch
// translator prints to stderr, tests record. Nothing in the core shows or prints anything.

#include <string>

namespace kt {

inline constexpr const char* kProgramName = "KT2710 Disk Translator";

enum class MessageIcon { None, Exclamation };

struct Message {
  std::string text;
  std::string title;  // empty: the message has no title of its own (the program's name)
  MessageIcon icon = MessageIcon::Exclamation;
  std::string subject;  // the file the message concerns, if any (the batch translator names it)
  std::string reason{};  // the file and why, in plain words, shown after the text; may be empty
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Show(const Message& message) = 0;
};

// The title a message is shown with.
inline std::string TitleOf(const Message& m) { return m.title.empty() ? kProgramName : m.title; }

}  // namespace kt
