/*
 * Reads, checks and writes a CSV table that assigns two DOF labels to each measurement file.
 * SplitCsvRows breaks the bytes into rows and fields, and ParseDofTable turns each row into a
 * four-line group of the DofList. DofTableProblem and DofTableBytes go the other way, from such a
 * list to the table's text. LoadDofTable and SaveDofTable add file access around these steps and
 * report any failure to the sink, leaving the caller's list unchanged when loading fails.
 */
#include "export/dof_table.h"

#include <cerrno>
#include <cstdio>

#include "core/atomic_file.h"
#include "core/dof_labelling.h"
#include "core/failure.h"
#include "core/file_problem.h"
#include "core/path.h"
#include "core/setup_file.h"
#include "core/text.h"
#include "core/texts.h"
#include "export/format.h"

namespace kt {

namespace {

// Copies the path's UTF-8 code units byte for byte, so messages show the path as text.
std::string Utf8(const std::filesystem::path& p) {
  const auto text = p.u8string();
  return std::string(text.begin(), text.end());
}

// Indexed by the channel loop's c, 0 for A and 1 for B.
constexpr const char* kChannelColumn[2] = {"channel A", "channel B"};

std::string NotALabel(std::size_t row, int channel, std::string_view label) {
  return "row " + std::to_string(row) + ", " + kChannelColumn[channel] + ": " +
         std::string(label) + " is not a DOF label";
}

// Reads in 64 KiB chunks and stops with Overflow once the bytes exceed kMaxSetupFileBytes. A short
// read ends the loop, and ferror tells an error from end of file. When errno is zero, ENOENT or
// EIO is used instead so the failure still carries a number.
bool ReadTable(const std::filesystem::path& file, std::string& bytes, Failure& failure) {
  std::FILE* f = OpenRegularFileForReading(file);
  if (!f) {
    failure = FailureFromErrno(errno ? errno : ENOENT);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    bytes.append(buffer, n);
    if (bytes.size() > kMaxSetupFileBytes) {
      failure = Failure::Overflow;
      ok = false;
      break;
    }
    if (n < sizeof buffer) {
      if (std::ferror(f)) {
        failure = FailureFromErrno(errno ? errno : EIO);
        ok = false;
      }
      break;
    }
  }
  std::fclose(f);
  return ok;
}

}  // namespace

// Quoted fields may hold commas and line breaks, and a doubled quote inside them stands for one
// quote. CR, LF or CRLF ends a row. A row is kept only if it held text, a quoted field or a comma,
// so "a,,\n\n" yields the single row {"a","",""}.
std::vector<std::vector<std::string>> SplitCsvRows(std::string_view bytes) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;      // inside a quoted field
  bool anyText = false;     // the row holds a character or a quoted field
  auto endField = [&] {
    row.push_back(std::move(field));
    field.clear();
  };
  auto endRow = [&] {
    endField();
    if (anyText || row.size() > 1) rows.push_back(std::move(row));
    row.clear();
    anyText = false;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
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
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      endRow();
    } else {
      field += c;
      anyText = true;
    }
  }
  // Ends a last row that has no line break; after a final break everything is empty, so no extra
  // row is added.
  if (anyText || !row.empty() || !field.empty()) endRow();
  return rows;
}

// Quotes only when needed, doubling inner quotes, so a"b becomes "a""b".
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string TypedLabel(std::string_view text) { return ToUpper(Trim(text)); }

bool IsEncodableDofLabel(std::string_view label) {
  const auto code = EncodeDofLabel(label);
  return code && SplitDofCode(*code).point >= 1;
}

// The first row counts as a header when it has fewer than two fields or its second field is not a
// label. Row numbers in messages count from the first data row. Parsing stops at the first bad row
// and returns only the problem.
DofTableRead ParseDofTable(std::string_view bytes) {
  const auto rows = SplitCsvRows(bytes);
  std::size_t first = 0;
  if (!rows.empty() &&
      (rows[0].size() < 2 || !IsEncodableDofLabel(TypedLabel(rows[0][1]))))
    first = 1;
  DofList list;
  for (std::size_t r = first; r < rows.size(); ++r) {
    const auto& row = rows[r];
    const std::size_t number = r - first + 1;
    if (row.size() != 3)
      return {std::nullopt, "row " + std::to_string(number) + ": " +
                                std::to_string(row.size()) +
                                " columns, not 3 (file, channel A DOF, channel B DOF)"};
    const std::string name = Trim(row[0]);
    if (!IsPlainFileName(name))
      return {std::nullopt, "row " + std::to_string(number) + ", file: " +
                                (name.empty() ? std::string("the field is empty")
                                              : name + " is not a file name")};
    std::string labels[2];
    for (int c = 0; c < 2; ++c) {
      labels[c] = TypedLabel(row[static_cast<std::size_t>(c) + 1]);
      if (!IsEncodableDofLabel(labels[c])) return {std::nullopt, NotALabel(number, c, labels[c])};
    }
    // The group's fourth line is left empty.
    list.insert(list.end(), {name, "Chan.A:" + labels[0], "Chan.B:" + labels[1], ""});
  }
  return {std::move(list), {}};
}

// Checks the two label lines of each group and reports the first bad one, in the same words the
// parser uses.
std::optional<std::string> DofTableProblem(const DofList& list2) {
  for (int g = 0; g < GroupCount(list2); ++g) {
    const auto i = static_cast<std::size_t>(g) * 4;
    for (int c = 0; c < 2; ++c) {
      const std::string label = LabelOfLine(list2[i + 1 + static_cast<std::size_t>(c)]);
      if (!IsEncodableDofLabel(label))
        return NotALabel(static_cast<std::size_t>(g) + 1, c, label);
    }
  }
  return std::nullopt;
}

// The file name and both labels are written, each quoted only if needed; the group's fourth line
// is not written.
std::string DofTableBytes(const DofList& list2) {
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
  Failure failure{};
  if (!ReadTable(file, bytes, failure)) {
    sink.Show({texts::kFileOpenError + std::to_string(FailureNumber(failure)),
               texts::kErrorTitle, MessageIcon::Exclamation, Utf8(file),
               FailureReason(Utf8(file), failure)});
    return false;
  }
  DofTableRead read = ParseDofTable(bytes);
  if (!read.list2) {
    sink.Show({read.problem, texts::kDofTableTitle, MessageIcon::Exclamation, Utf8(file), {}});
    return false;
  }
  list2 = std::move(*read.list2);
  return true;
}

// Checks the labels before writing, so an invalid list never replaces the file on disk.
bool SaveDofTable(const std::filesystem::path& file, const DofList& list2, MessageSink& sink) {
  if (auto problem = DofTableProblem(list2)) {
    sink.Show({*problem, texts::kDofTableTitle, MessageIcon::Exclamation, Utf8(file), {}});
    return false;
  }
  if (auto failure = WriteFileAtomically(file, DofTableBytes(list2))) {
    sink.Show({texts::kFileCloseError + std::to_string(FailureNumber(*failure)),
               texts::kErrorTitle, MessageIcon::Exclamation, Utf8(file),
               FailureReason(Utf8(file), *failure)});
    return false;
  }
  return true;
}

}  // namespace kt
