#pragma once
// The overview of a folder: one entry per analyser file, ORVA file or UFF dataset, from the
// first bytes of each file (a UFF file is read whole, its values not).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kt {

struct ListEntry {
  std::string file;         // as found under the folder given, "/" between folders
  std::string format;       // "analyser", "ORVA" or "UFF"; empty when nothing could be read
  int dataset = 0;          // UFF: its place in the file, from 1; 0 otherwise
  int datasets = 0;         // UFF: how many datasets the file holds
  std::string kind;         // "TIME", "APS", "CPS", "FRF", "COH", "dataset 151", ...
  std::string dataLength;   // DataLength (ORVA and UFF: as the writers had it)
  std::string points;       // points stored (ORVA) or NumPoints (UFF); analyser DataLength + 1
  std::string xStart, xEnd, xUnit;
  std::string dofA, dofB;   // DOF labels (outputs only)
  std::string headerText1, headerText2;  // trimmed, bytes that are not printable as "?"
  std::uint64_t size = 0;
  std::string problem;      // "ends before its data", "unknown kind", "not a regular file", ...
};

// The header row of the CSV form.
inline constexpr std::string_view kListCsvHeader =
    "file,format,dataset,datasets,kind,data_length,points,x_start,x_end,x_unit,dof_a,dof_b,"
    "header_text1,header_text2,size,problem";

// A text field as the listing shows it: blanks and NUL padding trimmed, every byte outside
// printable ASCII as "?".
std::string ListedText(std::string_view bytes);

// The entries of one file (a UFF file gives one per dataset). shownName is its name in the
// listing.
void ListFile(const std::filesystem::path& file, const std::string& shownName,
              const std::function<void(const ListEntry&)>& out);

// A folder a recursive listing did not enter: one that cannot be read (failed), or a link to
// a folder already listed (not followed, so that no folder is listed twice nor a loop for ever).
struct ListNote {
  std::string folder;  // as the entries name it, "/" between folders
  std::string reason;
  bool failed = false;
};

// Every entry of a folder, names in byte order; with recursive, the folders below it too (a
// folder is then entered, not listed), each folder once, whatever links lead to it again;
// note hears of each folder not entered. A file given in place of the folder is listed alone,
// by the name given. False, and why, when the folder cannot be read; false too when a folder
// below it cannot be.
bool ListFolder(const std::filesystem::path& dir, bool recursive,
                const std::function<void(const ListEntry&)>& out, std::string* why,
                const std::function<void(const ListNote&)>& note = {});

// A text cell as a spreadsheet takes it as text: one that begins with "=", "+", "-", "@", a
// tab or a carriage return (which a spreadsheet reads as a formula) gets a leading "'".
std::string SpreadsheetText(std::string_view text);

// A CSV row: the file name (escaped as EscapedName escapes it), header texts and problem as
// SpreadsheetText gives them, every other cell as it is.
std::string ListEntryCsv(const ListEntry& e);
// A text line: the file name escaped as EscapedName escapes it (names may hold any byte), the
// rest as TerminalText shows it.
std::string ListEntryText(const ListEntry& e);

// The counts that follow the text form: one line per kind, then the problems.
class KindCounter {
 public:
  void Add(const ListEntry& e);
  std::string Text() const;

 private:
  std::map<std::string, int> kinds_;
  int problems_ = 0;
  int entries_ = 0;
};

}  // namespace kt
