#pragma once
// The files a run reads, which none of its outputs may replace: the queued sources, the setup
// file or DOF table the queue came from, the node and trace tables. Judged by identity, so that
// a link or another spelling of one is caught as well.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/atomic_file.h"
#include "core/dof_list.h"
#include "core/settings.h"

namespace kt {

// A file named to the run, and what it is to it ("the node table").
struct NamedInput {
  std::string path;  // UTF-8
  const char* what;  // texts::kInputNodeTable, ...
};

// The setup file or DOF table, node and trace tables settings name (those that are set).
std::vector<NamedInput> NamedInputsOf(const ExportSettings& settings);

class RunInputs : public ProtectedFiles {
 public:
  // The queue's sources are its first lines, looked up in the settings' source folder when
  // they are first needed: only a target that exists is asked about.
  explicit RunInputs(const DofList& list);

  // The settings in force: the source folder and the files they name.
  void Use(const ExportSettings& settings);

  bool Protects(const FileIdentity& file) override;
  // What the file is to the run ("queued source H1.DAT", "the node table nodes.csv"); nothing
  // when the run does not read it.
  std::optional<std::string> What(const FileIdentity& file) override;
  // What the last file Protects refused is to the run: the words of the writer's refusal.
  const std::optional<std::string>& LastRefused() const { return lastRefused_; }

 private:
  std::vector<std::string> names_;  // the queued names, each once
  std::string sourceFolder_;
  std::vector<NamedInput> named_;
  bool namedKnown_ = false;
  std::vector<std::pair<FileIdentity, std::string>> namedIdentities_;
  bool sourcesKnown_ = false;
  std::unordered_map<FileIdentity, std::string, FileIdentityHash> sources_;
  std::optional<std::string> lastRefused_;
};

// The reason an output at target (shown as file) is refused for replacing a file protected
// holds: "h01x.dat: would replace queued source H01X.DAT, which the run reads", naming it
// where protected has words for it.
std::string ReplacedInputReason(std::string_view file, const std::filesystem::path& target,
                                ProtectedFiles* protectedFiles);

}  // namespace kt
