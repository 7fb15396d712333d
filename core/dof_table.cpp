/*
 * Reads and writes DOF tables, which are CSV rows of a file name and two channel labels, turning
 * them into DOF list groups and back. Each group is four lines: the name, "Chan.A:" plus its
 * label, "Chan.B:" plus its label, and an empty line. ParseDofTable turns bytes into a list or the
 * first problem. DofTableProblem applies the same rules to a list before DofTableBytes writes it,
 * so a saved table parses back. LoadDofTable and SaveDofTable add the file reading and the atomic
 * writing, and show one message through the sink when either fails.
 */
#include "core/dof_table.h"

#include "core/atomic_file.h"
#include "core/csv_table.h"
#include "core/dof_code.h"
#include "core/dof_labelling.h"
#include "core/failure.h"
#include "core/file_problem.h"
#include "core/path.h"
#include "core/setup_file.h"
#include "core/text.h"
#include "core/texts.h"

namespace kt {

namespace {

// The path's UTF-8 text, copied into a char string because u8string yields char8_t text in C++20.
std::string Utf8(const std::filesystem::path& p) {
  const auto text = p.u8string();
  return std::string(text.begin(), text.end());
}

// Indexed by channel number, 0 for A and 1 for B, as the loops over c below pass it.
constexpr const char* kChannelColumn[2] = {"channel A", "channel B"};

// The row counts data rows from 1, and the label is quoted as TypedLabel shows it, trimmed and
// upper-cased.
std::string NotALabel(std::size_t row, int channel, std::string_view label) {
  return "row " + std::to_string(row) + ", " + kChannelColumn[channel] + ": " +
         ShownField(label) + " is not a DOF label (" + texts::kStrictLabelRule + ")";
}

// An entry of the queue that a saved table could not give back, named by its place and file.
std::string NotForATable(std::size_t entry, std::string_view name, std::string_view what) {
  return "entry " + std::to_string(entry) + " (" + ShownField(name) + "), " + std::string(what);
}

// The header row a saved table starts with, as a person may retype it: case and blanks aside.
bool IsDofTableHeader(const std::vector<std::string>& fields) {
  // Each field is compared after removing spaces and tabs and lowering ASCII A to Z, so "File,
  // Channel A DOF ,CHANNEL B DOF" folds to these three and matches.
  static constexpr std::string_view kHeaderFields[3] = {"file", "channeladof", "channelbdof"};
  if (fields.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    std::string folded;
    for (const char c : fields[i])
      if (c != ' ' && c != '\t') folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (folded != kHeaderFields[i]) return false;
  }
  return true;
}

}  // namespace

std::string TypedLabel(std::string_view text) { return ToUpper(Trim(text)); }

DofTableRead ParseDofTable(std::string_view bytes) {
  const std::vector<TableRow> rows = ReadTableRows(bytes);
  if (rows.empty()) return {std::nullopt, texts::kTableEmpty};
  // Only a matching first row is skipped, so a first row such as "a.dat,1X+,2Y-" is read as data.
  const std::size_t first = IsDofTableHeader(rows[0].fields) ? 1 : 0;
  // A header with no rows after it is refused with its own text, apart from a table with no rows
  // at all.
  if (first == rows.size()) return {std::nullopt, texts::kTableHeaderOnly};
  DofList list;
  for (std::size_t r = first; r < rows.size(); ++r) {
    const auto& row = rows[r].fields;
    // Numbers count from the first data row: with a header, rows[1] is row 1; without one, rows[0]
    // is row 1.
    const std::size_t number = r - first + 1;
    if (row.size() != 3)
      return {std::nullopt, "row " + std::to_string(number) + ": " +
                                std::to_string(row.size()) +
                                " columns, not 3 (file, channel A DOF, channel B DOF)"};
    // The name is trimmed before the check, and a field of blanks alone is reported as empty.
    const std::string name = Trim(row[0]);
    if (!IsPlainFileName(name))
      return {std::nullopt, "row " + std::to_string(number) + ", file: " +
                                (name.empty() ? std::string("the field is empty")
                                              : ShownField(name) + " is not a file name")};
    std::string labels[2];
    for (int c = 0; c < 2; ++c) {
      const std::string& field = row[static_cast<std::size_t>(c) + 1];
      // StrictDofLabel judges the field as read, while the message quotes TypedLabel(field) so the
      // user sees the label in its typed form.
      auto label = StrictDofLabel(field);
      if (!label) return {std::nullopt, NotALabel(number, c, TypedLabel(field))};
      labels[c] = std::move(*label);
    }
    // The empty fourth line keeps every group four lines long, as DofTableProblem and
    // DofTableBytes index them by g * 4.
    list.insert(list.end(), {name, "Chan.A:" + labels[0], "Chan.B:" + labels[1], ""});
  }
  // The first bad row returns at once with no list, so a table never loads in part.
  return {std::move(list), {}};
}

std::optional<std::string> DofTableProblem(const DofList& list2) {
  // Judged as ParseDofTable judges the rows DofTableBytes writes, so a saved table loads.
  if (GroupCount(list2) == 0) return std::string(texts::kTableEmpty);
  for (int g = 0; g < GroupCount(list2); ++g) {
    // i is the group's first line (the file name), and entry numbers groups from 1.
    const auto i = static_cast<std::size_t>(g) * 4;
    const auto entry = static_cast<std::size_t>(g) + 1;
    const std::string name = Trim(list2[i]);
    if (!IsPlainFileName(name)) return NotForATable(entry, name, "file: not a file name");
    for (int c = 0; c < 2; ++c) {
      // LabelOfLine gives the same text DofTableBytes writes into that column, so the check sees
      // what will be saved.
      const std::string label = LabelOfLine(list2[i + 1 + static_cast<std::size_t>(c)]);
      if (!StrictDofLabel(label))
        return NotForATable(entry, name,
                            std::string(kChannelColumn[c]) + ": " + ShownField(label) +
                                " is not a DOF label (" + texts::kStrictLabelRule + ")");
    }
  }
  return std::nullopt;
}

std::string DofTableBytes(const DofList& list2) {
  // The header is always written, and ParseDofTable recognises and skips it on reading.
  std::string out(kDofTableHeader);
  out += "\r\n";
  for (int g = 0; g < GroupCount(list2); ++g) {
    const auto i = static_cast<std::size_t>(g) * 4;
    out += CsvField(Trim(list2[i])) + ',' + CsvField(LabelOfLine(list2[i + 1])) + ',' +
           CsvField(LabelOfLine(list2[i + 2])) + "\r\n";
  }
  return out;
}

bool LoadDofTable(const std::filesystem::path& file, DofList& list2, MessageSink& sink) {
  std::string bytes;
  // A read failure shows its number after the open-error text, with the file's failure reason as
  // detail.
  if (const auto failure = ReadTableFile(file, bytes)) {
    sink.Show({texts::kFileOpenError + std::to_string(FailureNumber(*failure)),
               texts::kErrorTitle, MessageIcon::Exclamation, Utf8(file),
               FailureReason(Utf8(file), *failure)});
    return false;
  }
  DofTableRead read = ParseDofTable(bytes);
  if (!read.list2) {
    // A table that reads but does not parse shows the first problem under the DOF table title.
    sink.Show({read.problem, texts::kDofTableTitle, MessageIcon::Exclamation, Utf8(file), {}});
    return false;
  }
  // list2 is replaced only after the whole table has parsed.
  list2 = std::move(*read.list2);
  return true;
}

bool SaveDofTable(const std::filesystem::path& file, const DofList& list2, MessageSink& sink) {
  // The list is checked before any file is touched, so a list that could not be loaded back is
  // never written.
  if (auto problem = DofTableProblem(list2)) {
    sink.Show({*problem, texts::kDofTableTitle, MessageIcon::Exclamation, Utf8(file), {}});
    return false;
  }
  // The file is written whole or not at all, and a write failure shows its number after the
  // close-error text.
  if (auto failure = WriteFileAtomically(file, DofTableBytes(list2))) {
    sink.Show({texts::kFileCloseError + std::to_string(FailureNumber(*failure)),
               texts::kErrorTitle, MessageIcon::Exclamation, Utf8(file),
               FailureReason(Utf8(file), *failure)});
    return false;
  }
  return true;
}

}  // namespace kt
