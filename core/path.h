#pragma once
// Joining a directory and a file name, and finding a queued file in its source directory.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// The file a queued name stands for in dir (UTF-8): the exact name when it exists, otherwise
// the entry of dir whose name equals it ignoring ASCII case (names are queued upper-cased;
// the first in byte order when several do). Directories never match. Nothing for a name that
// is not a plain file name, an empty dir, or no match.
std::optional<std::filesystem::path> FindSourceFile(std::string_view dir,
                                                    std::string_view queuedName);

}  // namespace kt
