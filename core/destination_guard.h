#pragma once
// What a translation run guards in the folders it writes into: each is locked against another
// translation from the run's first write there to its end (the leftovers of a run that died
// removed once the lock is held), no output replaces a file the run reads, and outputs that a
// later entry of the run replaced are named for its summary.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/atomic_file.h"
#include "core/dof_list.h"
#include "core/message_sink.h"
#include "core/problem_list.h"
#include "core/run_inputs.h"
#include "core/settings.h"

namespace kt {

// The run's answer while another translation holds a destination folder: Wait tries again
// (the caller has let a moment pass), GiveUp ends the run before anything is written there.
enum class BusyStep { Wait, GiveUp };

class DestinationGuard {
 public:
  // The queued names (the first line of each group of list) are the run's sources.
  explicit DestinationGuard(const DofList& list);
  DestinationGuard(const DestinationGuard&) = delete;
  DestinationGuard& operator=(const DestinationGuard&) = delete;

  // Before an output is written into settings.DestinationPath: the folder's lock, taken at
  // the first write there and kept until the guard goes. While another translation holds it,
  // busy is asked after each try; when it gives up, one message ("another translation is
  // writing to DIR") goes to sink and the answer is false. A folder that cannot be locked
  // (missing, or no locks on its file system) is written unguarded, as before.
  template <typename Busy>
  bool Enter(const ExportSettings& settings, Busy&& busy, MessageSink& sink) {
    const std::string key = KeyOf(settings.DestinationPath);
    if (entered_.contains(key)) return true;
    for (;;) {
      const std::optional<bool> taken = TryEnter(key);
      if (taken) return *taken;
      if (busy(settings.DestinationPath) == BusyStep::GiveUp) {
        ReportBusy(settings.DestinationPath, sink);
        return false;
      }
    }
  }

  // settings with the run's inputs (RunInputs) as the files its writers never replace.
  ExportSettings Guarded(ExportSettings settings) const;

  // The queued source an output of that name (in settings.DestinationPath) would replace:
  // when the outputs land among the sources, any file queued in the run, compared ignoring
  // ASCII case as the run finds its files. Nothing otherwise. The refusal is reported to sink
  // as the writers report a file that fails ("File I/O Error.75", the reason in plain words).
  std::optional<std::string> ReplacedSource(const std::string& output,
                                            const ExportSettings& settings);
  static void ReportReplacedSource(const std::string& output, const std::string& source,
                                   MessageSink& sink);

  // What the last output the guard refused for replacing a file the run reads would have
  // replaced ("the node table nodes.csv").
  const std::optional<std::string>& LastRefusedInput() const { return inputs_->LastRefused(); }

  // A per-file output written for the entry at position (1 = first).
  void Written(int position, const ExportSettings& settings, const std::string& output);
  // Those written more than once, in the order of their first writing.
  std::vector<ReplacedOutput> Replaced() const;

 private:
  static std::string KeyOf(const std::string& directory);
  // true: entered (locked or unguarded); nothing: busy.
  std::optional<bool> TryEnter(const std::string& key);
  static void ReportBusy(const std::string& directory, MessageSink& sink);

  std::unordered_map<std::string, std::string> sources_;  // upper-cased to the name as queued
  std::shared_ptr<RunInputs> inputs_;
  std::unordered_map<std::string, std::unique_ptr<FolderLock>> entered_;  // by KeyOf
  // The last pair of folders compared, and whether they are one.
  std::string sourceFolder_, destinationFolder_;
  bool sameFolder_ = false;
  bool compared_ = false;
  // Per-file outputs by folder and name, in the order first written.
  std::map<std::string, std::size_t> writtenIndex_;
  std::vector<ReplacedOutput> written_;
};

}  // namespace kt
