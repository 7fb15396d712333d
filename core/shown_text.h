#pragma once
// Names and messages as they may be shown on a terminal or in a window: no byte of a name can
// act as a control code or make a line without end. Only what is shown; files keep every byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace kt {

// Longest name part shown whole: a longer one keeps its head and tail around "...".
inline constexpr std::size_t kShownNameMax = 255;
// Longest name shown whole, however it is divided by separators.
inline constexpr std::size_t kShownPathMax = 4096;

// text with the bytes 0 to 31 and 127 as visible escapes ("\n", "\r", "\t", "\x1b", "\x00"),
// and the C1 control characters U+0080 to U+009F as their UTF-8 bytes ("\xc2\x9b"); every
// other byte as it is (bytes of 128 and above stay, so UTF-8 and 8-bit names show).
// With keepLineBreaks, CR and LF stay as they are (the program's own texts break lines so).
std::string ShownText(std::string_view text, bool keepLineBreaks = false);

// text as ShownText shows it, and besides every byte that is not part of valid UTF-8 (a raw
// C1 byte such as 0x9b, which an 8-bit terminal takes as CSI; a stray continuation byte; an
// overlong or cut sequence) as "\x9b": what a terminal receives is printable UTF-8 only.
std::string TerminalText(std::string_view text, bool keepLineBreaks = false);

// A file name as TerminalText shows it, with a backslash in it as "\\", so that the shown name
// reads back to exactly that name ("\x1b" is ESC, "\\x1b" the four bytes). Never shortened:
// for a listing, where "/" alone separates folders.
std::string EscapedName(std::string_view name);

// A file name or path as ShownText shows it, after shortening in the middle each part between
// separators ("/" or "\") longer than kShownNameMax bytes and the whole when it is longer than
// kShownPathMax; a cut never splits a UTF-8 character. Names of good input show unchanged.
std::string ShownName(std::string_view name);

}  // namespace kt
