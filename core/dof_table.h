#pragma once
// DOF tables: a queue as CSV rows of file, channel A DOF and channel B DOF, read into and
// written from the DOF list. Labels must be labels as written (StrictDofLabel), so that a
// table never queues a typo read leniently, nor a file the writers would refuse.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv_table.h"
#include "core/dof_list.h"
#include "core/message_sink.h"

namespace kt {

// The header row a saved table starts with.
inline constexpr std::string_view kDofTableHeader = "file,channel A DOF,channel B DOF";

// The label as the labelling rules take a typed one: blanks trimmed, upper-cased.
std::string TypedLabel(std::string_view text);

struct DofTableRead {
  std::optional<DofList> list2;  // nothing: the table queues nothing
  std::string problem;           // "row 3, channel A: 1Q is not a DOF label"
};

// The DOF list of a table's bytes (read as ReadTableRows reads a table). The first row is a
// header only when it is kDofTableHeader, case and blanks aside; otherwise it is data. Rows
// count from the first data row; a table without data rows is refused.
DofTableRead ParseDofTable(std::string_view bytes);

// The first entry of list2 that a saved table could not give back (a name that is not a
// file name, a label StrictDofLabel refuses), named by its place and file; an empty list too.
// Nothing when ParseDofTable reads DofTableBytes(list2) back.
std::optional<std::string> DofTableProblem(const DofList& list2);

// The table's bytes for list2: the header row, then one row per group, CR LF line ends.
std::string DofTableBytes(const DofList& list2);

// Reads a table; on failure shows one message (the file's failure, or the bad row) and leaves
// list2 as it was.
bool LoadDofTable(const std::filesystem::path& file, DofList& list2, MessageSink& sink);

// Writes list2 as a table whole or not at all; a label that cannot be encoded refuses the
// save with the row's words, a failing file with "File Close erorr." and its number.
bool SaveDofTable(const std::filesystem::path& file, const DofList& list2, MessageSink& sink);

}  // namespace kt
