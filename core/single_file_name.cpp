/*
 * Checks a name for the single output file before a run and returns the first problem as text, or
 * nothing. In turn: it must be a plain name; its target in the destination folder (the current
 * folder when empty) must not be a setup file or a named input; and when the source and
 * destination folders agree, it must not match a queued source's name.
 */
#include "core/single_file_name.h"

#include <filesystem>
#include <system_error>

#include "core/atomic_file.h"
#include "core/file_problem.h"
#include "core/path.h"
#include "core/shown_text.h"
#include "core/text.h"
#include "core/texts.h"

namespace kt {

namespace {

// The same file: one file on disk, or for one not made yet the same absolute path.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // equivalent is false when either file is missing, so a target not yet made is compared by path
  // instead.
  if (fs::equivalent(a, b, ec)) return true;
  // weakly_canonical resolves the part of each path that exists, links included, and keeps the
  // rest as written.
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return !ec && ca.lexically_normal() == cb.lexically_normal();
}

}  // namespace

std::optional<std::string> SingleFileNameProblem(std::string_view name, std::string_view sourceDir,
                                                 std::string_view destDir, const DofList& list,
                                                 std::span<const std::filesystem::path> setupFiles,
                                                 std::span<const NamedInput> inputs) {
  if (const auto why = NotPlainNameReason(name))
    return FillText(texts::kSingleFileNotPlain, {ShownName(name), *why});
  const std::filesystem::path target =
      PathFromUtf8(AddBackslash(destDir.empty() ? std::string_view(".") : destDir) +
                   std::string(name));
  for (const std::filesystem::path& setup : setupFiles) {
    // Empty entries are skipped.
    if (!setup.empty() && SameFile(target, setup)) {
      const std::u8string u8 = setup.u8string();
      return FillText(texts::kSingleFileIsSetup,
                      {ShownName(name), ShownName(std::string(u8.begin(), u8.end()))});
    }
  }
  for (const NamedInput& input : inputs) {
    if (SameFile(target, PathFromUtf8(input.path)))
      return FillText(texts::kSingleFileIsInput,
                      {ShownName(name), FillText(input.what, {ShownName(input.path)})});
  }
  // A source can be replaced only when the output goes into the source folder.
  if (!SameFolder(sourceDir, destDir)) return std::nullopt;
  const std::string wanted = ToUpper(name);
  for (int group = 0; group < GroupCount(list); ++group) {
    // The first line of each group of four is the queued name, trimmed; both sides go through
    // ToUpper, so "h01x.dat" matches "H01X.DAT".
    const std::string queued = Trim(list[4 * static_cast<std::size_t>(group)]);
    if (ToUpper(queued) == wanted)
      return FillText(texts::kSingleFileIsSource, {ShownName(name), ShownName(queued)});
  }
  return std::nullopt;
}

}  // namespace kt
