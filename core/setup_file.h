#pragma once
// Setup files: the lines of the DOF list as a text file, each line ended by CR LF.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomic_file.h"
#include "core/dof_list.h"
#include "core/message_sink.h"

namespace kt {

// Files larger than this are refused instead of read: no DOF list comes near it (16 MiB hold
// some 400,000 queued files), and a file of empty lines costs a list entry per byte or two.
inline constexpr std::uintmax_t kMaxSetupFileBytes = 16u * 1024u * 1024u;

// The byte order mark a text editor may put before UTF-8 text: skipped when a file is loaded.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True for UTF-16 text: a byte order mark of either order (FF FE, FE FF) first, or a NUL
// byte in the first line. Such a setup file is refused in one message saying so.
bool IsUtf16Text(std::string_view bytes);

// The lines of a file's bytes. A line ends at CR LF, at CR or at LF; the last line needs no
// end; no bytes give no lines. Every other byte stays as it is.
std::vector<std::string> SplitSetupLines(std::string_view bytes);

struct SetupLists {
  DofList list1;  // the first line of every group
  DofList list2;  // every line
};

// The first line of every group of lines: the line after a line that is empty or holds only
// blanks, and the first line of all.
DofList FirstLinesOfGroups(const DofList& lines);

// Rebuilds both lists from a file's lines. A line that is empty or holds only blanks ends a
// group; the line after it starts the next one and goes to list1 as well.
SetupLists GroupSetupLines(const std::vector<std::string>& lines);

// Takes the groups of four lines as the run reads them and says, one text per finding, what
// the load could not take as it looks (fileName names the file in the texts):
//  - a last group that lacks only its blank fourth line gets it and is whole;
//  - a shorter trailing group is dropped from both lists (list1 is rebuilt unless it is
//    empty, as it is when not wanted), named by its first line;
//  - a group whose fourth line is not blank is named with that line's number and kept as it
//    stands; the groups after it that stay out of step are not named again, and any later
//    group that falls out of step again is counted in the same text.
// So a file gives at most one text per kind of finding, however many groups it holds.
std::vector<std::string> TidySetupGroups(SetupLists& lists, std::string_view fileName);

// The bytes of a setup file for list2.
std::string SetupFileBytes(const DofList& list2);

// Replaces both lists with the file's content (after a UTF-8 mark), tidied by TidySetupGroups,
// and returns true; notes, when given, receives its findings. On failure (UTF-16 text
// included) shows "File Open error." and the failure number once and leaves both lists as
// they were.
bool LoadSetupFile(const std::filesystem::path& file, DofList& list1, DofList& list2,
                   MessageSink& sink, std::vector<std::string>* notes = nullptr);

// The same for a caller that needs only list2 (the batch translator): a file of empty lines
// then costs half the memory, as every empty line would also be an entry of list1.
bool LoadSetupFile(const std::filesystem::path& file, DofList& list2, MessageSink& sink,
                   std::vector<std::string>* notes = nullptr);

// Writes list2 whole or not at all. On failure shows "File Close erorr." and the failure
// number once and returns the failure; an earlier file of that name stays intact. A file
// protectedFiles holds (a file the run reads) is never replaced: ReplacesInput, the message
// naming what the file is.
std::optional<Failure> WriteSetupFile(const std::filesystem::path& file, const DofList& list2,
                                      MessageSink& sink,
                                      const std::shared_ptr<ProtectedFiles>& protectedFiles = nullptr);
// The same, true when written.
bool SaveSetupFile(const std::filesystem::path& file, const DofList& list2, MessageSink& sink,
                   const std::shared_ptr<ProtectedFiles>& protectedFiles = nullptr);

}  // namespace kt
