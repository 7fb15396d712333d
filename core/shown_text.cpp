/*
 * Makes bytes fit to show: Escaped walks the text once, and ShownText, TerminalText and
 * EscapedName choose how much of it is escaped. ShownName first shortens each part between
 * separators and then the whole, and only then escapes, so an escaped name can still grow past the
 * limits, as each escaped byte becomes up to four.
 */
#include "core/shown_text.h"

namespace kt {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// Head and tail of text in at most limit bytes, "..." between them.
std::string Shortened(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  constexpr std::string_view kGap = "...";
  // Limit 255 and 300 bytes give head 126, and tail starts at 174, so 126 + 3 + 126 = 255; moving
  // head back and tail forward off continuation bytes only shortens the result, never lengthens
  // it.
  std::size_t head = (limit - kGap.size()) / 2;
  std::size_t tail = text.size() - (limit - kGap.size() - head);
  while (head > 0 && IsContinuation(text[head])) --head;
  while (tail < text.size() && IsContinuation(text[tail])) ++tail;
  std::string shown(text.substr(0, head));
  shown += kGap;
  shown += text.substr(tail);
  return shown;
}

}  // namespace

namespace {

// The length of the valid UTF-8 sequence that starts at text[at], 0 when none does.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  // A byte past the end reads as 0, which fails every continuation test, so a cut sequence gives
  // 0.
  const auto byte = [&text](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the second byte's range
  // Leads 80 to C1 (stray continuations and overlong two-byte leads) and F5 to FF have no valid
  // sequence.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  else return 0;
  // Narrowed second-byte ranges: ED A0 80, a surrogate, fails since A0 is above 9F.
  if (lead == 0xE0) low = 0xA0;          // overlong
  else if (lead == 0xED) high = 0x9F;    // surrogates
  else if (lead == 0xF0) low = 0x90;     // overlong
  else if (lead == 0xF4) high = 0x8F;    // past U+10FFFF
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
  return length;
}

enum class Escapes { Controls, Utf8, Utf8AndBackslash };

std::string Escaped(std::string_view text, bool keepLineBreaks, Escapes escapes) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto hex = [](std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0Fu];
  };
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    // U+0080 to U+009F in UTF-8: C1 control codes, which a terminal acts on as it does on C0.
    if (byte == 0xC2 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xE0u) == 0x80u) {
      hex(shown, byte);
      hex(shown, static_cast<unsigned char>(text[++i]));
      continue;
    }
    // In Controls mode bytes of 128 and above fall through and stay as they are; otherwise a valid
    // sequence is copied whole and each byte that starts none is escaped alone.
    if (byte >= 0x80 && escapes != Escapes::Controls) {
      const std::size_t length = Utf8Length(text, i);
      if (length == 0) {
        hex(shown, byte);
      } else {
        shown += text.substr(i, length);
        i += length - 1;
      }
      continue;
    }
    // Doubled only for EscapedName, so "\\x1b" cannot be read back as an escape.
    if (c == '\\' && escapes == Escapes::Utf8AndBackslash) {
      shown += "\\\\";
    } else if ((byte >= 32 && byte != 127) || (keepLineBreaks && (c == '\r' || c == '\n'))) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      hex(shown, byte);
    }
  }
  return shown;
}

}  // namespace

std::string ShownText(std::string_view text, bool keepLineBreaks) {
  return Escaped(text, keepLineBreaks, Escapes::Controls);
}

std::string TerminalText(std::string_view text, bool keepLineBreaks) {
  return Escaped(text, keepLineBreaks, Escapes::Utf8);
}

std::string EscapedName(std::string_view name) {
  return Escaped(name, false, Escapes::Utf8AndBackslash);
}

std::string ShownName(std::string_view name) {
  std::string parts;
  parts.reserve(name.size() < kShownPathMax ? name.size() : kShownPathMax);
  std::size_t start = 0;
  // Using <= lets a trailing separator end in an empty last part and an empty name give one empty
  // part; each separator is kept as it was.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    parts += Shortened(name.substr(start, end - start), kShownNameMax);
    if (end == name.size()) break;
    parts += name[end];
    start = end + 1;
  }
  // Escaped in Controls mode, so bytes that are not valid UTF-8 stay as they are.
  return ShownText(Shortened(parts, kShownPathMax));
}

}  // namespace kt
