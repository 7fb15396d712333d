#include "core/shown_text.h"

namespace kt {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// Head and tail of text in at most limit bytes, "..." between them.
std::string Shortened(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  constexpr std::string_view kGap = "...";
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

std::string ShownText(std::string_view text, bool keepLineBreaks) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    // U+0080 to U+009F in UTF-8: C1 control codes, which a terminal acts on as it does on C0.
    if (byte == 0xC2 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xE0u) == 0x80u) {
      const auto next = static_cast<unsigned char>(text[++i]);
      shown += "\\xc2\\x";
      shown += kHex[next >> 4];
      shown += kHex[next & 0x0Fu];
      continue;
    }
    if ((byte >= 32 && byte != 127) || (keepLineBreaks && (c == '\r' || c == '\n'))) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0Fu];
    }
  }
  return shown;
}

std::string ShownName(std::string_view name) {
  std::string parts;
  parts.reserve(name.size() < kShownPathMax ? name.size() : kShownPathMax);
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    parts += Shortened(name.substr(start, end - start), kShownNameMax);
    if (end == name.size()) break;
    parts += name[end];
    start = end + 1;
  }
  return ShownText(Shortened(parts, kShownPathMax));
}

}  // namespace kt
