/*
 * Renders a Geometry as UFF text: dataset 2411 for its nodes when there are any, then one dataset
 * 82 per trace line, each between "    -1" delimiters. Each record is built by appending
 * right-aligned fields, then padding from the record's start offset to 80 columns before CR LF.
 * Callers only pass the string to append to.
 */
#include "export/uff_geometry.h"

#include <charconv>
#include <cstdio>

namespace kt {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kNodeColour = 1;
constexpr std::size_t kRecordWidth = 80;

// Never cuts: text longer than width is appended whole and widens the field.
void AppendRight(std::string& out, std::size_t width, std::string_view text) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

void AppendI10(std::string& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // A long long has at most 20 characters with its sign, so the 24-byte buffer always suffices.
  AppendRight(out, 10, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void AppendLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append(kLineEnd);
}

// A record's fields end short of column 80: blanks fill it, as in every other record of the
// file.
void EndRecord(std::string& out, std::size_t recordStart) {
  const std::size_t used = out.size() - recordStart;
  if (used < kRecordWidth) out.append(kRecordWidth - used, ' ');
  out.append(kLineEnd);
}

}  // namespace

std::string FormatE25_16(double value) {
  char digits[40];
  // to_chars, not printf: the decimal point never follows the locale.
  const auto end = std::to_chars(digits, digits + sizeof digits, value,
                                 std::chars_format::scientific, 16)
                       .ptr;
  // For 1.0 to_chars gives "1.0000000000000000e+00": 22 characters, 'e' at index 18, two exponent
  // digits, so nothing is inserted and three blanks pad it to 25.
  std::string text(digits, end);
  const auto e = text.find('e');
  text[e] = 'E';
  // Two exponent digits at least; a third fits in the field beside the letter, which readers
  // of E fields need.
  if (text.size() - e - 2 < 2) text.insert(e + 2, "0");
  std::string out;
  AppendRight(out, 25, text);
  return out;
}

void AppendUff2411(const Geometry& geometry, std::string& out) {
  AppendLine(out, "    -1");
  AppendLine(out, "  2411");
  // Record 1 takes 40 columns and gets 40 blanks; record 2 takes 75 and gets 5.
  for (const GeometryNode& node : geometry.nodes) {
    std::size_t start = out.size();
    AppendI10(out, node.label);
    AppendI10(out, 0);
    AppendI10(out, 0);
    AppendI10(out, kNodeColour);
    EndRecord(out, start);
    start = out.size();
    for (double c : {node.x, node.y, node.z}) out += FormatE25_16(c);
    EndRecord(out, start);
  }
  AppendLine(out, "    -1");
}

void AppendUff82(const TraceLine& line, std::string& out) {
  AppendLine(out, "    -1");
  AppendLine(out, "    82");
  std::size_t start = out.size();
  AppendI10(out, line.number);
  AppendI10(out, static_cast<long long>(line.nodes.size()));
  AppendI10(out, line.colour);
  EndRecord(out, start);
  start = out.size();
  out += "Trace line " + std::to_string(line.number);
  EndRecord(out, start);
  for (std::size_t i = 0; i < line.nodes.size(); ++i) {
    // Eight labels per record: with 10 nodes, i = 0 and 8 start records, and i = 7 and i = 9 (the
    // last) end them. A line with no nodes writes no label record at all.
    if (i % 8 == 0) start = out.size();
    AppendI10(out, line.nodes[i]);
    if (i % 8 == 7 || i + 1 == line.nodes.size()) EndRecord(out, start);
  }
  AppendLine(out, "    -1");
}

void AppendUffGeometry(const Geometry& geometry, std::string& out) {
  if (!geometry.nodes.empty()) AppendUff2411(geometry, out);
  for (const TraceLine& line : geometry.traces) AppendUff82(line, out);
}

}  // namespace kt
