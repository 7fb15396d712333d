#pragma once
// The files a run reads, which none of its outputs may replace: the queued sources, the setup
// file or DOF table the queue came from, the node and trace tables. Judged by identity, so that
// a link or another spelling of one is caught as well.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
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

  bool Protects(const FileIdentity& file) override { return What(file).has_value(); }
  // What the file is to the run ("queued source H1.DAT", "the node table nodes.csv"); nothing
  // when the run does not read it.
  std::optional<std::string> What(const FileIdentity& file);

 private:
  std::vector<std::string> names_;  // the queued names, each once
  std::string sourceFolder_;
  std::vector<NamedInput> named_;
  bool namedKnown_ = false;
  std::vector<std::pair<FileIdentity, std::string>> namedIdentities_;
  bool sourcesKnown_ = false;
  std::unordered_map<FileIdentity, std::string, FileIdentityHash> sources_;
};

}  // namespace kt
