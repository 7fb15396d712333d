/*
 * Keeps the files a run reads, meaning the inputs named in settings and the distinct source names
 * a DofList queues, so that a target can be checked against them by file identity. Use drops
 * cached identities when the folder or named inputs change. What resolves them lazily on its next
 * call. ReplacedInputReason turns a match into a reason text.
 */
#include "core/run_inputs.h"

#include <algorithm>
#include <unordered_set>

#include "core/file_problem.h"
#include "core/path.h"
#include "core/shown_text.h"
#include "core/text.h"
#include "core/texts.h"

namespace kt {

// Only non-empty paths are kept, in the fixed order setup, DOF table, node table, trace table.
std::vector<NamedInput> NamedInputsOf(const ExportSettings& settings) {
  std::vector<NamedInput> named;
  const std::pair<const std::string*, const char*> files[] = {
      {&settings.setupFile, texts::kInputSetupFile},
      {&settings.dofTableFile, texts::kInputDofTable},
      {&settings.nodesFile, texts::kInputNodeTable},
      {&settings.tracesFile, texts::kInputTraceTable}};
  for (const auto& [path, what] : files)
    if (!path->empty()) named.push_back({*path, what});
  return named;
}

RunInputs::RunInputs(const DofList& list) {
  std::unordered_set<std::string> seen;
  for (int group = 0; group < GroupCount(list); ++group) {
    // A group's name is its first of four lines, trimmed; seen keeps only its first occurrence.
    std::string name = Trim(list[4 * static_cast<std::size_t>(group)]);
    if (seen.insert(name).second) names_.push_back(std::move(name));
  }
}

void RunInputs::Use(const ExportSettings& settings) {
  if (settings.sourceDirectory != sourceFolder_) {
    sourceFolder_ = settings.sourceDirectory;
    sourcesKnown_ = false;
  }
  std::vector<NamedInput> named = NamedInputsOf(settings);
  const bool same = named.size() == named_.size() &&
                    std::equal(named.begin(), named.end(), named_.begin(),
                               [](const NamedInput& a, const NamedInput& b) {
                                 return a.path == b.path && a.what == b.what;
                               });
  if (!same) {
    named_ = std::move(named);
    namedKnown_ = false;
  }
}

bool RunInputs::Protects(const FileIdentity& file) {
  auto what = What(file);
  if (!what) return false;
  lastRefused_ = std::move(what);
  return true;
}

std::optional<std::string> RunInputs::What(const FileIdentity& file) {
  if (!namedKnown_) {
    namedIdentities_.clear();
    for (const NamedInput& input : named_)
      if (auto identity = IdentityOf(PathFromUtf8(input.path)))
        namedIdentities_.emplace_back(*identity, FillText(input.what, {ShownName(input.path)}));
    namedKnown_ = true;
  }
  // Named inputs are checked before sources, so a file that is both gets the named input's text.
  for (const auto& [identity, what] : namedIdentities_)
    if (identity == file) return what;
  if (!sourcesKnown_) {
    // Each source as the run finds it, looked at once: asked only when a target exists.
    sources_.clear();
    SourceLookup lookup(SourceLookup::Order::ListingFirst);
    for (const std::string& name : names_) {
      const auto path = lookup.Find(sourceFolder_, name);
      if (!path) continue;
      if (auto identity = IdentityOf(*path))
        sources_.try_emplace(*identity, FillText(texts::kInputSource, {ShownName(name)}));
    }
    sourcesKnown_ = true;
  }
  const auto source = sources_.find(file);
  if (source != sources_.end()) return source->second;
  return std::nullopt;
}

std::string ReplacedInputReason(std::string_view file, const std::filesystem::path& target,
                                ProtectedFiles* protectedFiles) {
  // With no protectedFiles, no identity for the target, or no match, the generic ReplacesInput
  // reason is returned.
  if (protectedFiles) {
    if (const auto identity = IdentityOf(target)) {
      if (auto what = protectedFiles->What(*identity)) {
        FileProblem problem{.kind = FileProblemKind::ReplacesInput, .file = std::string(file)};
        problem.detail = std::move(*what);
        return ReasonText(problem);
      }
    }
  }
  return FailureReason(file, Failure::ReplacesInput);
}

}  // namespace kt
