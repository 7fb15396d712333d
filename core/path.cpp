#include "core/path.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/atomic_file.h"
#include "core/text.h"
#include "core/texts.h"

namespace kt {

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

}  // namespace

std::string AddBackslash(std::string_view dir) {
  if (dir.empty()) return {};
  std::size_t end = dir.size();
  while (end > 0 && IsSeparator(dir[end - 1])) --end;
  std::string joined(dir.substr(0, end));
  joined += kPathSeparator;
  return joined;
}

std::optional<std::string_view> NotPlainNameReason(std::string_view name) {
  if (name.empty()) return texts::kNameEmpty;
  if (name.find('\0') != std::string_view::npos) return texts::kNameHoldsNul;
#ifdef _WIN32
  if (IsSeparator(name.front()) || (name.size() > 1 && name[1] == ':'))
    return texts::kNameAbsolute;
  if (name.find(':') != std::string_view::npos) return texts::kNameHoldsColon;
#else
  if (IsSeparator(name.front())) return texts::kNameAbsolute;
#endif
  // Either platform's separator: a name from a setup file may come from the other one.
  if (name.find_first_of("/\\") != std::string_view::npos) return texts::kNameHoldsSeparator;
  if (name.find("..") != std::string_view::npos) return texts::kNameHoldsDots;
  if (name == ".") return texts::kNameIsDot;
  return std::nullopt;
}

bool IsPlainFileName(std::string_view name) { return !NotPlainNameReason(name); }

bool SameFolder(std::string_view a, std::string_view b) {
  namespace fs = std::filesystem;
  const fs::path pa = PathFromUtf8(a.empty() ? std::string_view(".") : a);
  const fs::path pb = PathFromUtf8(b.empty() ? std::string_view(".") : b);
  std::error_code ec;
  if (fs::equivalent(pa, pb, ec)) return true;
  // A folder not made yet is the same as another only by its spelling.
  const fs::path ca = fs::weakly_canonical(fs::absolute(pa, ec), ec);
  const fs::path cb = fs::weakly_canonical(fs::absolute(pb, ec), ec);
  return !ec && ca.lexically_normal() == cb.lexically_normal();
}

std::optional<std::filesystem::path> FindSourceFile(std::string_view dir,
                                                    std::string_view queuedName) {
  SourceLookup lookup;
  return lookup.Find(dir, queuedName);
}

void SourceLookup::List(const std::filesystem::path& directory, Folder& folder) {
  namespace fs = std::filesystem;
  using namespace std::chrono_literals;
  std::error_code ec;
  // The time is taken before the listing, so that a change during it shows as a new time.
  folder.modified = fs::last_write_time(directory, ec);
  if (ec) folder.modified = fs::file_time_type::min();
  // Folder times may be coarse: a change in the same tick as the listing would keep the
  // time, so such a listing is taken again when a name is not in it.
  folder.racy = ec || fs::file_time_type::clock::now() - folder.modified < 2s;
  folder.byUpperName.clear();
  folder.upperFolderNames.clear();
  folder.listed = true;
  fs::directory_iterator it(directory, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::u8string u8 = it->path().filename().u8string();
    std::string name(u8.begin(), u8.end());
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      folder.upperFolderNames.insert(ToUpper(name));
      continue;
    }
    auto [entry, added] = folder.byUpperName.try_emplace(ToUpper(name), Names{name, {}});
    if (added) continue;
    Names& names = entry->second;
    if (name < names.first) std::swap(name, names.first);
    names.others.push_back(std::move(name));
  }
}

std::vector<std::string> SourceLookup::CaseVariants(std::string_view dir,
                                                   std::string_view queuedName) {
  if (dir.empty()) return {};
  const std::string folderText = AddBackslash(dir);
  Folder& folder = folders_[folderText];
  if (!folder.listed) List(PathFromUtf8(folderText), folder);
  const auto found = folder.byUpperName.find(ToUpper(queuedName));
  if (found == folder.byUpperName.end() || found->second.others.empty()) return {};
  std::vector<std::string> variants = found->second.others;
  variants.push_back(found->second.first);
  std::sort(variants.begin(), variants.end());
  return variants;
}

bool SourceLookup::FromListing(const std::string& folderText, std::string_view queuedName,
                               const std::string& wanted, SourceMatch& result) {
  Folder& folder = folders_[folderText];
  // A short queue looks its few names up on disk: a large folder's listing would cost more.
  constexpr int kLookedAtFirst = 64;
  if (!folder.listed && ++folder.looked > kLookedAtFirst) List(PathFromUtf8(folderText), folder);
  if (!folder.listed) return false;
  const auto found = folder.byUpperName.find(wanted);
  if (found == folder.byUpperName.end()) return false;
  const Names& names = found->second;
  // The one spelling, or none when several match (even with one spelled as queued).
#ifdef _WIN32
  // Names ignore case here: the queued spelling opens the one file, as a look on disk finds it.
  const bool asQueued = true;
#else
  const bool asQueued = names.first == queuedName;
#endif
  if (names.others.empty()) {
    result.path = PathFromUtf8(folderText + (asQueued ? std::string(queuedName) : names.first));
  } else {
    result.caseVariants = names.others;
    result.caseVariants.push_back(names.first);
    std::sort(result.caseVariants.begin(), result.caseVariants.end());
  }
  return true;
}

SourceMatch SourceLookup::Match(std::string_view dir, std::string_view queuedName,
                                bool exactMissing) {
  namespace fs = std::filesystem;
  SourceMatch result;
  if (dir.empty() || !IsPlainFileName(queuedName)) return result;
  const std::string folderText = AddBackslash(dir);
  const std::string wanted = ToUpper(queuedName);
  if (order_ == Order::ListingFirst && FromListing(folderText, queuedName, wanted, result))
    return result;
  std::error_code ec;
  fs::path exact = PathFromUtf8(folderText + std::string(queuedName));
  const fs::file_status status =
      exactMissing ? fs::file_status(fs::file_type::not_found) : fs::status(exact, ec);
  if (fs::exists(status) && !fs::is_directory(status)) {
    result.caseVariants = CaseVariants(dir, queuedName);
    if (result.caseVariants.empty()) result.path = std::move(exact);
    return result;
  }

  const fs::path directory = PathFromUtf8(folderText);
  Folder& folder = folders_[folderText];
  auto match = [&]() {
    const auto found = folder.byUpperName.find(wanted);
    if (found == folder.byUpperName.end()) {
      result.folder = fs::is_directory(status) || folder.upperFolderNames.contains(wanted);
      return found != folder.byUpperName.end();
    }
    const Names& names = found->second;
    if (names.others.empty()) {
      result.path = PathFromUtf8(folderText + names.first);
    } else {
      result.caseVariants = names.others;
      result.caseVariants.push_back(names.first);
      std::sort(result.caseVariants.begin(), result.caseVariants.end());
    }
    return true;
  };
  if (!folder.listed) {
    List(directory, folder);
    match();
    return result;
  }
  if (match()) return result;
  const fs::file_time_type modified = fs::last_write_time(directory, ec);
  if (folder.racy || ec || modified != folder.modified) {
    List(directory, folder);
    match();
  }
  return result;
}

}  // namespace kt
