#include "core/path.h"

#include <chrono>
#include <system_error>

#include "core/atomic_file.h"
#include "core/text.h"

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

bool IsPlainFileName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  if (name == ".") return false;
#ifdef _WIN32
  if (name.find(':') != std::string_view::npos) return false;
#endif
  return true;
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
  folder.listed = true;
  fs::directory_iterator it(directory, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    const std::u8string u8 = it->path().filename().u8string();
    std::string name(u8.begin(), u8.end());
    auto [entry, added] = folder.byUpperName.try_emplace(ToUpper(name), name);
    if (!added && name < entry->second) entry->second = std::move(name);
  }
}

std::optional<std::filesystem::path> SourceLookup::Find(std::string_view dir,
                                                       std::string_view queuedName) {
  namespace fs = std::filesystem;
  if (dir.empty() || !IsPlainFileName(queuedName)) return std::nullopt;
  const std::string folderText = AddBackslash(dir);
  std::error_code ec;
  fs::path exact = PathFromUtf8(folderText + std::string(queuedName));
  const fs::file_status status = fs::status(exact, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return exact;

  const fs::path directory = PathFromUtf8(folderText);
  Folder& folder = folders_[folderText];
  const std::string wanted = ToUpper(queuedName);
  auto match = [&]() -> std::optional<fs::path> {
    const auto found = folder.byUpperName.find(wanted);
    if (found == folder.byUpperName.end()) return std::nullopt;
    return PathFromUtf8(folderText + found->second);
  };
  if (!folder.listed) {
    List(directory, folder);
    return match();
  }
  if (auto found = match()) return found;
  const fs::file_time_type modified = fs::last_write_time(directory, ec);
  if (folder.racy || ec || modified != folder.modified) {
    List(directory, folder);
    return match();
  }
  return std::nullopt;
}

}  // namespace kt
