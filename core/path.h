#pragma once
// Joining a directory and a file name, and finding a queued file in its source directory.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kt {

// The platform's own separator: "\" on Windows, "/" elsewhere.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// dir with exactly one of the platform's separators at its end, so that a file name can be
// appended: "/data" and "/data//" give "/data/", "/" stays "/" (on Windows "C:\DATA" gives
// "C:\DATA\", "C:\" stays "C:\"). An empty dir stays empty, so that a name appended to it
// stays relative instead of becoming a name in the root directory.
std::string AddBackslash(std::string_view dir);

// True when a queued name may be opened: not empty, no directory separator of any platform
// ("/" or "\"), no "..", no NUL byte, and on Windows no drive colon.
bool IsPlainFileName(std::string_view name);
// Why it is not, in plain words after "the name" ("holds a folder separator", "is an absolute
// path"); nothing for a plain file name.
std::optional<std::string_view> NotPlainNameReason(std::string_view name);

// True when the two folders (UTF-8; empty is the current folder) are one: the same folder on
// disk, or for a folder not made yet the same path once made absolute and normal.
bool SameFolder(std::string_view a, std::string_view b);

// What a queued name finds in dir (UTF-8): the exact name when it exists, otherwise the entry
// of dir whose name equals it ignoring ASCII case (names are queued upper-cased). Several
// such entries find nothing, even when one is spelled exactly as queued (the queue holds
// names upper-cased, so the exact one may not be the file meant): they are listed, in byte
// order, as caseVariants. Directories are never found; one that has the name (exactly or ignoring case)
// while no file does sets folder.
struct SourceMatch {
  std::optional<std::filesystem::path> path;
  std::vector<std::string> caseVariants;
  bool folder = false;
};

// The file a queued name stands for in dir, as SourceMatch says: nothing for a name that is
// not a plain file name, an empty dir, no match or several. Lists dir on every call that
// misses the exact name: a run looks files up through one SourceLookup instead.
std::optional<std::filesystem::path> FindSourceFile(std::string_view dir,
                                                    std::string_view queuedName);

// FindSourceFile's answers in constant time per name, for the length of one run (or one
// check of a queue). Each folder is listed once, at its first name that is not found by its
// exact spelling; a name missing from that listing lists the folder again only when the
// folder has been modified since (or was modified so shortly before the listing that a later
// change might not show in its time), so a queue of missing files stays linear too. Folders
// are kept apart, as the source folder may change during a run.
// Once a folder is listed, a run (ExactFirst) still tries each name's exact spelling on disk
// first, as its own outputs may add names; a check or a verification, which writes nothing
// and takes moments, answers from the listing alone where it holds the name
// (ListingFirst), and looks on disk only for the names it lacks; past its first names in a
// folder it lists the folder even when every name was found as spelled.
class SourceLookup {
 public:
  enum class Order { ExactFirst, ListingFirst };
  explicit SourceLookup(Order order = Order::ExactFirst) : order_(order) {}
  Order order() const { return order_; }
  std::optional<std::filesystem::path> Find(std::string_view dir, std::string_view queuedName) {
    return Match(dir, queuedName).path;
  }
  // exactMissing: the caller has just found nothing at the exact name; it is not looked at
  // again.
  SourceMatch Match(std::string_view dir, std::string_view queuedName, bool exactMissing = false);
  // Every file of dir whose name equals queuedName ignoring ASCII case, in byte order, when
  // there are several (for a name the caller found as spelled); none otherwise. The folder is
  // listed once for this.
  std::vector<std::string> CaseVariants(std::string_view dir, std::string_view queuedName);

 private:
  // The names of one upper-cased spelling: the first in byte order and any others.
  struct Names {
    std::string first;
    std::vector<std::string> others;
  };
  struct Folder {
    bool listed = false;
    bool racy = false;  // modified within a moment of the listing
    int looked = 0;     // names looked for on disk before any listing (ListingFirst)
    std::filesystem::file_time_type modified{};
    std::unordered_map<std::string, Names> byUpperName;  // directories left out
    std::unordered_set<std::string> upperFolderNames;   // the directories
  };
  static void List(const std::filesystem::path& directory, Folder& folder);
  // ListingFirst's answer: false when the folder is not listed or its listing lacks the name.
  bool FromListing(const std::string& folderText, std::string_view queuedName,
                   const std::string& wanted, SourceMatch& result);

  Order order_;
  std::unordered_map<std::string, Folder> folders_;  // by dir with one trailing separator
};

}  // namespace kt
