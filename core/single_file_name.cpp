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

}  // namespace

std::optional<std::string> SingleFileNameProblem(std::string_view name, std::string_view sourceDir,
                                                 std::string_view destDir, const DofList& list) {
  if (!IsPlainFileName(name))
    return FillText(texts::kSingleFileNotPlain, {ShownName(name)});
  if (!SameFolder(sourceDir, destDir)) return std::nullopt;
  const std::string wanted = ToUpper(name);
  for (int group = 0; group < GroupCount(list); ++group) {
    const std::string queued = Trim(list[4 * static_cast<std::size_t>(group)]);
    if (ToUpper(queued) == wanted)
      return FillText(texts::kSingleFileIsSource, {ShownName(name), ShownName(queued)});
  }
  return std::nullopt;
}

}  // namespace kt
