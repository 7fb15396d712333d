#pragma once
// The one reader of the program's CSV tables (the DOF table, the node and trace tables): rows
// of fields as RFC 4180 has them, whatever the line ends, and the file read whole or refused.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"

namespace kt {

struct TableRow {
  int line = 0;  // the line the row starts on (1 = the file's first)
  std::vector<std::string> fields;

  bool operator==(const TableRow&) const = default;
};

// The rows of a table's bytes: quoted fields may hold commas, quotes ("") and line ends; a
// line ends at CR LF, CR or LF; a UTF-8 byte order mark at the start is skipped; rows without
// any field text (empty lines) are left out.
std::vector<TableRow> ReadTableRows(std::string_view bytes);

// The most a table file may hold; a larger one is refused (Overflow).
inline constexpr std::size_t kMaxTableBytes = 64u * 1024u * 1024u;

// A regular file's bytes, whole, or the failure that stopped the read.
std::optional<Failure> ReadTableFile(const std::filesystem::path& file, std::string& bytes);

// The longest part of a field a message quotes.
inline constexpr std::size_t kQuotedFieldMax = 60;

// A field as a message shows it: at most kQuotedFieldMax characters (then "..."), control
// characters escaped.
std::string ShownField(std::string_view field);

// A field quoted for a CSV row when it needs to be (a comma, a quote or a line end in it).
std::string CsvField(std::string_view text);

}  // namespace kt
