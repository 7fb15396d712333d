#include "core/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kt {
namespace {

using namespace std::string_literals;

TEST(ShownName, ControlBytesShowAsEscapesAndLongPartsAreShortened) {
  const std::string a300(300, 'a');
  const std::string head(126, 'a'), tail(126, 'a');
  const std::string e255 = "\xC3\xA9" + std::string(253, 'e');  // 255 bytes: shown whole
  struct Case {
    const char* what;
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"good name", "H01X.DAT", "H01X.DAT"},
      {"8-bit and UTF-8 bytes stay", "\xE9t\xC3\xA9.dat", "\xE9t\xC3\xA9.dat"},
      {"terminal title escape", "\x1b]0;X\x07.DAT", "\\x1b]0;X\\x07.DAT"},
      {"line breaks and tab", "A\r\nB\tC", "A\\r\\nB\\tC"},
      {"NUL and DEL", "A\0B\x7f"s, "A\\x00B\\x7f"},
      // U+009B is a terminal's one-byte CSI: "\xC2\x9B" "31m" turns the text red.
      {"C1 controls as their UTF-8 bytes", "a\xC2\x9B" "31m\xC2\x80\xC2\x9F.DAT",
       "a\\xc2\\x9b31m\\xc2\\x80\\xc2\\x9f.DAT"},
      {"U+00A0 and up stay, as does a C2 byte alone", "\xC2\xA0\xC2\xBF\xC2", "\xC2\xA0\xC2\xBF\xC2"},
      {"markup is text", "<b>x</b>.DAT", "<b>x</b>.DAT"},
      {"255 bytes whole", e255, e255},
      {"256 bytes shortened in the middle", a300.substr(0, 256),
       std::string(126, 'a') + "..." + std::string(126, 'a')},
      {"a long part of a path", "/data/" + a300 + "/x.dat",
       "/data/" + head + "..." + tail + "/x.dat"},
      {"a cut never splits a character", std::string(125, 'a') + "\xC3\xA9" + a300,
       std::string(125, 'a') + "..." + tail},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.what;

  // However it is divided, a huge name makes a bounded line.
  std::string huge;
  for (int i = 0; i < 100000; ++i) huge += "ab/";
  EXPECT_LE(ShownName(huge).size(), kShownPathMax);
  EXPECT_LE(ShownName(std::string(1 << 20, '\x1b')).size(), 4 * kShownNameMax);
}

TEST(ShownText, LineBreaksStayOnlyWhenAsked) {
  EXPECT_EQ(ShownText("a\rb\nc\x1b"), "a\\rb\\nc\\x1b");
  EXPECT_EQ(ShownText("a\rb\nc\x1b", true), "a\rb\nc\\x1b");
  EXPECT_EQ(ShownText(ShownText("\x1b")), "\\x1b");  // shown twice, shown the same
}

// What reaches a terminal: printable UTF-8 only. A name escaped for a listing reads back to
// one name: its backslashes are escaped too.
TEST(TerminalText, OnlyPrintableUtf8ReachesATerminal) {
  const struct {
    const char* what;
    std::string text;
    std::string terminal;  // TerminalText
    std::string name;      // EscapedName
  } cases[] = {
      {"plain", "H01X.DAT", "H01X.DAT", "H01X.DAT"},
      {"UTF-8 of two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a raw C1 byte", "a\x9b" "31m", "a\\x9b31m", "a\\x9b31m"},
      {"C1 as a character", "a\xC2\x9b", "a\\xc2\\x9b", "a\\xc2\\x9b"},
      {"8-bit text", "\xE9t\xE9", "\\xe9t\\xe9", "\\xe9t\\xe9"},
      {"a cut sequence, then ASCII", "\xE2\x82" "A", "\\xe2\\x82A", "\\xe2\\x82A"},
      {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", "\\xc0\\xaf\\xed\\xa0\\x80",
       "\\xc0\\xaf\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},
      {"C0 and DEL", "\x1b\x07\x7f\t", "\\x1b\\x07\\x7f\\t", "\\x1b\\x07\\x7f\\t"},
      {"a backslash", "a\\x1b", "a\\x1b", "a\\\\x1b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalText(c.text), c.terminal) << c.what;
    EXPECT_EQ(EscapedName(c.text), c.name) << c.what;
  }
  // Two names that differ are shown differently.
  EXPECT_NE(EscapedName("a\x1b"), EscapedName("a\\x1b"));
  EXPECT_EQ(TerminalText(TerminalText("\x9b")), "\\x9b");
}

}  // namespace
}  // namespace kt
