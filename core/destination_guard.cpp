/*
 * Guards a run's destination folders, its queued sources and its per-file outputs. Folder keys
 * come from KeyOf, so an empty destination and "." share one entry. Enter retries TryEnter, which
 * takes the FolderLock and clears stale temporaries once the lock is held. ReplacedSource caches
 * the last folder comparison, and Written indexes outputs by folder and name so that Replaced can
 * list repeats.
 */
#include "core/destination_guard.h"

#include "core/failure.h"
#include "core/file_problem.h"
#include "core/path.h"
#include "core/shown_text.h"
#include "core/text.h"
#include "core/texts.h"

namespace kt {

DestinationGuard::DestinationGuard(const DofList& list)
    : inputs_(std::make_shared<RunInputs>(list)) {
  // Each group takes four entries of list, and the queued name is its first.
  for (int group = GroupCount(list); group-- > 0;) {
    const std::string name = Trim(list[4 * static_cast<std::size_t>(group)]);
    sources_[ToUpper(name)] = name;  // the first as queued, since groups go backwards
  }
}

ExportSettings DestinationGuard::Guarded(ExportSettings settings) const {
  inputs_->Use(settings);
  // The same RunInputs both sees settings and is handed to them as protectedFiles, so
  // LastRefusedInput reads what the writers' refusals recorded.
  settings.protectedFiles = inputs_;
  return settings;
}

std::string DestinationGuard::KeyOf(const std::string& directory) {
  return AddBackslash(directory.empty() ? std::string(".") : directory);
}

std::optional<bool> DestinationGuard::TryEnter(const std::string& key) {
  auto lock = std::make_unique<FolderLock>();
  const std::filesystem::path folder = PathFromUtf8(key);
  switch (lock->TryLock(folder)) {
    case FolderLock::Outcome::Busy: return std::nullopt;
    case FolderLock::Outcome::Held:
      // Any temporary file of this program there now belongs to a writer that died.
      RemoveStaleTemporaries(folder);
      break;
    // A folder that cannot be locked is still recorded as entered, with a null lock, so later
    // Enter calls for it return at once instead of retrying.
    case FolderLock::Outcome::Unsupported: lock.reset(); break;
  }
  // A held lock stays in entered_ until the guard is destroyed, and its destructor then unlocks
  // the folder.
  entered_.emplace(key, std::move(lock));
  return true;
}

void DestinationGuard::ReportBusy(const std::string& directory, MessageSink& sink) {
  FileProblem busy{.kind = FileProblemKind::DestinationBusy};
  busy.detail = directory;
  sink.Show({ReasonText(busy), texts::kErrorTitle, MessageIcon::Exclamation, directory});
}

std::optional<std::string> DestinationGuard::ReplacedSource(const std::string& output,
                                                            const ExportSettings& settings) {
  // The comparison is redone only when either folder differs from the last pair compared.
  if (!compared_ || settings.sourceDirectory != sourceFolder_ ||
      settings.DestinationPath != destinationFolder_) {
    sourceFolder_ = settings.sourceDirectory;
    destinationFolder_ = settings.DestinationPath;
    // An empty folder on either side never counts as the same folder, so no source is matched
    // then.
    sameFolder_ = !sourceFolder_.empty() && !destinationFolder_.empty() &&
                  SameFolder(sourceFolder_, destinationFolder_);
    compared_ = true;
  }
  if (!sameFolder_) return std::nullopt;
  const auto source = sources_.find(ToUpper(output));
  if (source == sources_.end()) return std::nullopt;
  return source->second;
}

void DestinationGuard::ReportReplacedSource(const std::string& output, const std::string& source,
                                            MessageSink& sink) {
  FileProblem problem{.kind = FileProblemKind::ReplacesSource, .file = output};
  problem.detail = source;
  sink.Show({texts::kFileIoError + std::to_string(FailureNumber(Failure::PathFileAccess)),
             texts::kErrorTitle, MessageIcon::Exclamation, output, ReasonText(problem)});
}

void DestinationGuard::Written(int position, const ExportSettings& settings,
                               const std::string& output) {
  const std::string key = KeyOf(settings.DestinationPath) + output;
  // try_emplace adds the next index only for a new folder-and-name key, and a repeat finds the
  // first entry. Example: name.uff written for positions 2 and 5 gives one entry with positions
  // {2, 5}.
  const auto [at, added] = writtenIndex_.try_emplace(key, written_.size());
  if (added) written_.push_back({output, {}});
  written_[at->second].positions.push_back(position);
}

std::vector<ReplacedOutput> DestinationGuard::Replaced() const {
  std::vector<ReplacedOutput> replaced;
  for (const ReplacedOutput& output : written_)
    if (output.positions.size() > 1) replaced.push_back(output);
  return replaced;
}

}  // namespace kt
