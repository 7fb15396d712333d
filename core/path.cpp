#include "core/path.h"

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
  namespace fs = std::filesystem;
  if (dir.empty() || !IsPlainFileName(queuedName)) return std::nullopt;
  const fs::path directory = PathFromUtf8(AddBackslash(dir));
  std::error_code ec;
  fs::path exact = PathFromUtf8(AddBackslash(dir) + std::string(queuedName));
  const fs::file_status status = fs::status(exact, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return exact;

  const std::string wanted = ToUpper(queuedName);
  std::optional<fs::path> found;
  std::string foundName;
  fs::directory_iterator it(directory, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    const std::u8string u8 = it->path().filename().u8string();
    std::string name(u8.begin(), u8.end());
    if (ToUpper(name) != wanted) continue;
    if (!found || name < foundName) {
      found = it->path();
      foundName = std::move(name);
    }
  }
  return found;
}

}  // namespace kt
