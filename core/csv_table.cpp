/*
 * Splits CSV bytes into rows, reads table files whole within kMaxTableBytes, and formats fields
 * for messages and output rows. ReadTableRows is a single pass whose quoted state and line count
 * carry across fields, so a quoted line end neither ends the row nor loses the count.
 */
#include "core/csv_table.h"

#include <cerrno>

#include "core/atomic_file.h"
#include "core/shown_text.h"

namespace kt {

std::vector<TableRow> ReadTableRows(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
  std::vector<TableRow> rows;
  TableRow row;
  std::string field;
  int line = 1;
  row.line = line;
  bool quoted = false;   // inside a quoted field
  bool anyText = false;  // the row holds a character or a quoted field
  auto endField = [&] {
    row.fields.push_back(std::move(field));
    field.clear();
  };
  auto endRow = [&] {
    endField();
    // A lone empty field is an empty line and is dropped, but a row of only commas such as ",,"
    // has several fields and is kept.
    if (anyText || row.fields.size() > 1) rows.push_back(std::move(row));
    row = TableRow{};
    row.line = line;
    anyText = false;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const bool crLf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    if (quoted) {
      if (c != '"') {
        field += c;
        // A line end inside quotes stays in the field but still advances the line count. A CR LF
        // counts once, at its LF.
        if (c == '\n' || (c == '\r' && !crLf)) ++line;
      } else if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        // A closing quote only ends quoting, so characters after it join the same field: "ab"c
        // gives abc.
        quoted = false;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      anyText = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\r' || c == '\n') {
      // The line is counted before endRow, so the new row records the line after the break.
      if (crLf) ++i;
      ++line;
      endRow();
    } else {
      field += c;
      anyText = true;
    }
  }
  // Text with no final line end still becomes a row, and an unterminated quoted field ends here as
  // read.
  if (anyText || !row.fields.empty() || !field.empty()) endRow();
  return rows;
}

std::optional<Failure> ReadTableFile(const std::filesystem::path& file, std::string& bytes) {
  RegularFileReader reader;
  if (const int e = reader.Open(file)) return FailureFromErrno(e);
  if (reader.Size() > kMaxTableBytes) return Failure::Overflow;
  // Read up to one byte past the limit, so that a file grown since its size was taken shows.
  bytes.resize(static_cast<std::size_t>(reader.Size()) + 1);
  std::size_t got = 0;
  if (!reader.Read(bytes.data(), bytes.size(), got)) {
    bytes.clear();
    // A failing read that left errno at 0 is reported as EIO.
    return FailureFromErrno(errno ? errno : EIO);
  }
  bytes.resize(got);
  // Reads on in 64 KiB blocks until a read returns nothing or the limit is passed. Example: a
  // 100-byte file fills the 101-byte buffer with 100 bytes, the next block read gets 0, and the
  // loop ends.
  while (got != 0 && bytes.size() <= kMaxTableBytes) {
    const std::size_t have = bytes.size();
    bytes.resize(have + 65536);
    if (!reader.Read(bytes.data() + have, 65536, got)) {
      bytes.clear();
      return FailureFromErrno(errno ? errno : EIO);
    }
    bytes.resize(have + got);
  }
  if (bytes.size() > kMaxTableBytes) {
    bytes.clear();
    return Failure::Overflow;
  }
  return std::nullopt;
}

std::string ShownField(std::string_view field) {
  std::size_t cut = 0;
  std::size_t characters = 0;
  // Characters, not bytes: a cut never splits a UTF-8 character.
  while (cut < field.size() && characters < kQuotedFieldMax) {
    ++cut;
    while (cut < field.size() && (static_cast<unsigned char>(field[cut]) & 0xC0u) == 0x80u) ++cut;
    ++characters;
  }
  if (cut >= field.size()) return ShownText(field);
  return ShownText(field.substr(0, cut)) + "...";
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // Quotes are doubled inside the surrounding quotes, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

}  // namespace kt
