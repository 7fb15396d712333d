/*
 * Reads a setup file whole within kMaxSetupFileBytes, splits it into lines, takes the first line
 * of each group and tidies the groups of four, and writes list2 back as CR LF lines through
 * WriteFileAtomically. Both LoadSetupFile overloads go through LoadLists: ReadWholeFile, then the
 * UTF-8 mark is dropped or UTF-16 text refused, then SplitSetupLines, FirstLinesOfGroups when
 * list1 is wanted, and TidySetupGroups, whose findings become the notes. Each failure is shown to
 * the sink once, as the title text followed by the failure number, with the file name and a
 * reason.
 */
#include "core/setup_file.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

#include "core/atomic_file.h"
#include "core/failure.h"
#include "core/file_problem.h"
#include "core/run_inputs.h"
#include "core/shown_text.h"
#include "core/texts.h"

namespace kt {

namespace {

// Only spaces count as blank: a line holding a tab is not blank, and an empty line is.
bool IsBlankLine(std::string_view line) { return line.find_first_not_of(' ') == line.npos; }

// Only the last part of the path is checked, so a '*' or '?' in a folder name passes.
bool HasWildCard(const std::filesystem::path& file) {
  const auto name = file.filename().native();
  for (auto c : name)
    if (c == '*' || c == '?') return true;
  return false;
}

// u8string holds char8_t, so its bytes are copied into a plain std::string unchanged.
std::string Utf8(const std::filesystem::path& p) {
  const auto text = p.u8string();
  return std::string(text.begin(), text.end());
}

void Report(MessageSink& sink, const char* text, Failure failure,
            const std::filesystem::path& file) {
  sink.Show({text + std::to_string(FailureNumber(failure)), texts::kErrorTitle,
             MessageIcon::Exclamation, Utf8(file),
             FailureReason(Utf8(file), failure)});
}


// The whole file, or the first failure. Never holds more than the size limit.
std::optional<Failure> ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
  // A wild card is refused before the disk is touched.
  if (HasWildCard(file)) return Failure::BadFileName;
  std::error_code ec;
  // Taken with an error code so that a missing file does not throw; it then fails at OpenFile,
  // which gives the real reason.
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::is_directory(status)) return Failure::IsFolder;
  // A size is known only for a regular file; when it cannot be read, neither the early refusal nor
  // the reservation happens, and the read loop still keeps the limit.
  if (std::filesystem::is_regular_file(status)) {
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxSetupFileBytes) return Failure::Overflow;
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
  }

  // Cleared so that an open that fails without setting errno is reported as ENOENT and not as a
  // leftover error.
  errno = 0;
  std::FILE* f = OpenFile(file, "rb");
  if (!f) return FailureFromErrno(errno ? errno : ENOENT);
  std::optional<Failure> failure;
  char chunk[65536];
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, f);
    // Checked before appending, so bytes never exceed the limit: a file of exactly 16 MiB reads
    // whole (the last fread gets 0 bytes), while one more byte gives Overflow.
    if (bytes.size() + got > kMaxSetupFileBytes) {
      failure = Failure::Overflow;  // the file grew while it was read
      break;
    }
    bytes.append(chunk, got);
    // A short read is end of file or an error; ferror tells them apart, and an error without errno
    // becomes EIO.
    if (got < sizeof chunk) {
      if (std::ferror(f)) failure = FailureFromErrno(errno ? errno : EIO);
      break;
    }
  }
  std::fclose(f);
  return failure;
}

}  // namespace

bool IsUtf16Text(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  const auto firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
  return firstLine.find('\0') != std::string_view::npos;
}

std::vector<std::string> SplitSetupLines(std::string_view bytes) {
  // Counted first, so that the list is allocated once at its exact size.
  std::size_t count = 0;
  // Mirrors the splitting loop below line for line: "a\r\nb\rc\n" counts 3 (CR LF is one end, the
  // bare CR and LF one each, and the final end starts no empty line).
  for (std::size_t at = 0; at < bytes.size(); ++count) {
    const auto end = bytes.find_first_of("\r\n", at);
    if (end == bytes.npos) at = bytes.size();
    else at = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  std::vector<std::string> lines;
  lines.reserve(count);
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto end = bytes.find_first_of("\r\n", start);
    if (end == bytes.npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
    // CR LF is consumed as one end; LF then CR is two ends, so "a\n\rb" gives "a", "" and "b".
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

// One walk is used twice, first to count and then to fill. Every line after a blank one starts a
// group, so "A", "", "", "B" gives "A", "", "B"; a trailing blank line adds nothing.
DofList FirstLinesOfGroups(const DofList& lines) {
  const auto starts = [&lines](auto&& take) {
    bool groupStart = true;
    for (const auto& line : lines) {
      if (groupStart) take(line);
      groupStart = IsBlankLine(line);
    }
  };
  std::size_t count = 0;
  starts([&count](const std::string&) { ++count; });
  DofList list1;
  list1.reserve(count);
  starts([&list1](const std::string& line) { list1.push_back(line); });
  return list1;
}

SetupLists GroupSetupLines(const std::vector<std::string>& lines) {
  return {FirstLinesOfGroups(lines), lines};
}

std::vector<std::string> TidySetupGroups(SetupLists& lists, std::string_view fileName) {
  constexpr std::size_t kGroup = 4;
  std::vector<std::string> notes;
  DofList& lines = lists.list2;
  // Lines rounded down to whole groups: 11 lines give whole 8 and left 3.
  const std::size_t whole = lines.size() - lines.size() % kGroup;
  const std::size_t left = lines.size() - whole;
  std::string shortGroup;
  // Three trailing lines get the missing blank fourth; list1 needs no rebuild, as a trailing blank
  // line starts no group. Three trailing lines whose third is blank fall to the next branch and
  // are dropped.
  if (left == kGroup - 1 && !IsBlankLine(lines.back())) {
    lines.emplace_back();
  } else if (left > 0) {
    shortGroup = FillText(texts::kShortLastGroup, {ShownName(fileName), ShownName(lines[whole]),
                                                   std::to_string(whole + 1),
                                                   std::to_string(left)});
    lines.resize(whole);
    if (!lists.list1.empty()) {  // an empty one was not asked for (see LoadSetupFile)
      DofList().swap(lists.list1);  // let go first: never two name lists at once
      lists.list1 = FirstLinesOfGroups(lines);
    }
  }
  // One note for the whole file, however often the groups fall out of step.
  std::string firstShift;
  std::size_t moreShifts = 0, lastShiftLine = 0;
  bool outOfStep = false;
  for (std::size_t first = 0; first + kGroup <= lines.size(); first += kGroup) {
    const bool blank = IsBlankLine(lines[first + kGroup - 1]);
    if (!blank && !outOfStep) {
      if (firstShift.empty()) {
        firstShift = FillText(texts::kFourthLineNotBlank,
                              {ShownName(fileName), std::to_string(first + kGroup),
                               ShownName(lines[first])});
      } else {
        ++moreShifts;
        lastShiftLine = first + kGroup;
      }
    }
    outOfStep = !blank;
  }
  if (moreShifts > 0)
    firstShift += FillText(texts::kMoreLinesNotBlank,
                           {std::to_string(moreShifts), std::to_string(lastShiftLine)});
  // The shift note comes before the short group note.
  if (!firstShift.empty()) notes.push_back(std::move(firstShift));
  if (!shortGroup.empty()) notes.push_back(std::move(shortGroup));
  return notes;
}

// Every line gets CR LF, the last included, so SplitSetupLines gives the same list back for lines
// without CR or LF; an empty list gives no bytes.
std::string SetupFileBytes(const DofList& list2) {
  std::size_t size = 0;
  for (const auto& line : list2) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const auto& line : list2) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

namespace {

std::optional<SetupLists> LoadLists(const std::filesystem::path& file, bool withList1,
                                    MessageSink& sink, std::vector<std::string>* notes) {
  std::string bytes;
  if (auto failure = ReadWholeFile(file, bytes)) {
    Report(sink, texts::kFileOpenError, *failure, file);
    return std::nullopt;
  }
  // A mark of UTF-8 (a text editor's) is no part of the first name; UTF-16 text would be read
  // as names of single bytes between NULs.
  if (bytes.starts_with(kUtf8Mark)) {
    bytes.erase(0, kUtf8Mark.size());
  } else if (IsUtf16Text(bytes)) {
    const std::string name = Utf8(file);
    sink.Show({texts::kFileOpenError + std::to_string(FailureNumber(Failure::InvalidArgument)),
               texts::kErrorTitle, MessageIcon::Exclamation, name,
               ShownName(name) + ": " + texts::kSetupUtf16});
    return std::nullopt;
  }
  // Built in place, the bytes let go before the second list: no line is held twice over.
  SetupLists lists;
  lists.list2 = SplitSetupLines(bytes);
  // Swapping with an empty string frees the buffer, which clear alone need not do.
  std::string().swap(bytes);
  // Left empty when not wanted, which also tells TidySetupGroups not to rebuild it.
  if (withList1) lists.list1 = FirstLinesOfGroups(lists.list2);
  // Only the file's name, not its folder, goes into the notes.
  std::vector<std::string> found = TidySetupGroups(lists, Utf8(file.filename()));
  if (notes) *notes = std::move(found);
  return lists;
}

}  // namespace

bool LoadSetupFile(const std::filesystem::path& file, DofList& list1, DofList& list2,
                   MessageSink& sink, std::vector<std::string>* notes) {
  auto lists = LoadLists(file, true, sink, notes);
  if (!lists) return false;
  // The caller's lists are replaced only after a load succeeds; a failure leaves them as they
  // were.
  list1 = std::move(lists->list1);
  list2 = std::move(lists->list2);
  return true;
}

bool LoadSetupFile(const std::filesystem::path& file, DofList& list2, MessageSink& sink,
                   std::vector<std::string>* notes) {
  auto lists = LoadLists(file, false, sink, notes);
  if (!lists) return false;
  list2 = std::move(lists->list2);
  return true;
}

std::optional<Failure> WriteSetupFile(const std::filesystem::path& file, const DofList& list2,
                                      MessageSink& sink,
                                      const std::shared_ptr<ProtectedFiles>& protectedFiles) {
  std::optional<Failure> failure;
  // A wild card is refused before anything is written.
  if (HasWildCard(file))
    failure = Failure::BadFileName;
  else
    failure = WriteFileAtomically(file, SetupFileBytes(list2), protectedFiles);
  // A refusal for replacing an input is worded by ReplacedInputReason, naming what the file is to
  // the run; every other failure by Report.
  if (failure == Failure::ReplacesInput) {
    sink.Show({texts::kFileCloseError + std::to_string(FailureNumber(*failure)),
               texts::kErrorTitle, MessageIcon::Exclamation, Utf8(file),
               ReplacedInputReason(Utf8(file), file, protectedFiles.get())});
  } else if (failure) {
    Report(sink, texts::kFileCloseError, *failure, file);
  }
  return failure;
}

bool SaveSetupFile(const std::filesystem::path& file, const DofList& list2, MessageSink& sink,
                   const std::shared_ptr<ProtectedFiles>& protectedFiles) {
  return !WriteSetupFile(file, list2, sink, protectedFiles);
}

}  // namespace kt
