#include "core/queue_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_set>

#include "core/atomic_file.h"
#include "core/dof_code.h"
#include "core/geometry_table.h"
#include "core/output_names.h"
#include "core/path.h"
#include "core/reader.h"
#include "core/run_inputs.h"
#include "core/shown_text.h"
#include "core/single_file_name.h"
#include "core/text.h"
#include "core/texts.h"

namespace kt {

namespace {

namespace fs = std::filesystem;

// Names and positions listed in full up to this many; a label repeated through a long queue
// would otherwise fill the screen.
constexpr std::size_t kListedAtMost = 8;

std::optional<FileProblem> DestinationProblem(const std::string& directory,
                                              bool makesDestination) {
  FileProblem problem{.kind = FileProblemKind::Destination, .file = directory};
  if (directory.empty()) {
    problem.detail = texts::kNoDestination;
    return problem;
  }
  // The nearest directory that exists is where a file (or the missing folders) would go.
  fs::path existing = PathFromUtf8(directory);
  std::error_code ec;
  const bool missing = !fs::exists(existing, ec);
  if (missing && !makesDestination) {
    problem.detail = texts::kDestinationMissing;
    return problem;
  }
  while (!fs::exists(existing, ec) && existing.has_relative_path())
    existing = existing.parent_path();
  if (existing.empty()) existing = fs::current_path(ec);
  if (!fs::is_directory(existing, ec)) {
    // A file where a folder of the path should be: named, as the user must move it.
    const auto u8 = existing.u8string();
    problem.detail = missing ? texts::kDestinationNotMade +
                                   ShownName(std::string(u8.begin(), u8.end())) + " " +
                                   FailureDescription(Failure::NotAFolder)
                             : FailureDescription(Failure::NotAFolder);
    return problem;
  }
  // The run's own way of writing, tried and discarded: a temporary file beside the target.
  AtomicFile probe;
  const auto u8 = existing.u8string();
  if (auto failure = probe.Open(PathFromUtf8(
          AddBackslash(std::string(u8.begin(), u8.end())) + "kt2710-check.tmp"))) {
    problem.detail = std::string(missing ? texts::kDestinationNotMade
                                         : texts::kDestinationNotWritable) +
                     FailureDescription(*failure);
    return problem;
  }
  probe.Discard();
  if (missing) return std::nullopt;
  // Another translation writing there now would mix its files with this run's.
  FolderLock lock;
  if (lock.TryLock(existing) == FolderLock::Outcome::Busy) {
    return FileProblem{.kind = FileProblemKind::DestinationBusy, .detail = directory};
  }
  return std::nullopt;
}

// An existing file at path that the run could not or must not replace: a folder of that
// name, a write-protected file, or a file the run reads.
std::optional<FileProblem> BlockedOutput(const std::string& directory, const std::string& name,
                                         RunInputs& inputs) {
  if (directory.empty()) return std::nullopt;
  const FileLook look = LookAt(PathFromUtf8(AddBackslash(directory) + name));
  if (auto failure = ReplaceProblem(look.status)) {
    FileProblem problem{.kind = FileProblemKind::OutputBlocked, .file = name};
    problem.failure = *failure;
    return problem;
  }
  if (!look.identity) return std::nullopt;
  if (auto what = inputs.What(*look.identity)) {
    FileProblem problem{.kind = FileProblemKind::ReplacesInput, .file = name};
    problem.detail = std::move(*what);
    return problem;
  }
  return std::nullopt;
}

// Past its first outputs, the destination listed once, so that an output is looked at on
// disk only where something of its name, ignoring case, is there: a long queue into a fresh
// destination costs one listing. A name with other than ASCII letters is always looked at,
// as a folder may fold more cases than ASCII's.
class DestinationNames {
 public:
  DestinationNames(const std::string& directory, RunInputs& inputs)
      : directory_(directory), inputs_(inputs) {}
  std::optional<FileProblem> Blocked(const std::string& name) {
    if (directory_.empty()) return std::nullopt;
    // A short queue looks at its few names: a large folder's listing would cost more.
    constexpr int kLookedAtFirst = 64;
    if (looked_ < kLookedAtFirst) {
      ++looked_;
      return BlockedOutput(directory_, name, inputs_);
    }
    if (!listed_) List();
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (complete_ && ascii && !upperNames_.contains(ToUpper(name))) return std::nullopt;
    return BlockedOutput(directory_, name, inputs_);
  }

 private:
  void List() {
    listed_ = true;
    std::error_code ec;
    fs::directory_iterator it(PathFromUtf8(directory_), ec);
    // A destination not made yet holds nothing; one that cannot be listed is looked at per name.
    if (ec) {
      complete_ = ec == std::errc::no_such_file_or_directory;
      return;
    }
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::u8string u8 = it->path().filename().u8string();
      upperNames_.insert(ToUpper(std::string(u8.begin(), u8.end())));
    }
    complete_ = !ec;
  }

  const std::string& directory_;
  RunInputs& inputs_;
  int looked_ = 0;
  bool listed_ = false;
  bool complete_ = false;
  std::unordered_set<std::string> upperNames_;
};

std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < kListedAtMost; ++i)
    text += (i ? ", " : "") + items[i];
  if (items.size() > kListedAtMost)
    text += " and " + std::to_string(items.size() - kListedAtMost) + " more";
  return text;
}

}  // namespace

std::vector<QueueProblem> CheckQueue(const DofList& list, const ExportSettings& settings,
                                     bool makesDestination,
                                     const std::function<bool(int, int)>& progress) {
  std::vector<QueueProblem> problems;
  if (GroupCount(list) == 0) return problems;
  if (auto problem = DestinationProblem(settings.DestinationPath, makesDestination))
    problems.push_back({{}, std::move(*problem)});

  // A MATLAB file holds the whole queue, as the single UFF file does: no output of its own.
  const bool perFile = !settings.exportMat && (settings.exportOrva || !settings.uffSingleFile);
  // The files the run reads, which no output may replace.
  RunInputs inputs(list);
  inputs.Use(settings);
  if (!perFile) {
    const std::string& file =
        settings.exportMat ? settings.matFileName : settings.uffSingleFileName;
    if (auto blocked = BlockedOutput(settings.DestinationPath, file, inputs))
      problems.push_back({{}, std::move(*blocked)});
  } else if (settings.WritesGeometry()) {
    const std::string geometry = GeometryFileName(settings.UffExtension);
    if (auto blocked = BlockedOutput(settings.DestinationPath, geometry, inputs))
      problems.push_back({{}, std::move(*blocked)});
  }
  // Outputs land among the sources: one named like a queued file would replace it.
  const bool amongSources = SameFolder(settings.sourceDirectory, settings.DestinationPath);
  std::map<std::string, std::string> queuedNames;  // upper-cased, to the first as queued
  if (amongSources) {
    for (int group = GroupCount(list); group-- > 0;) {
      const std::string name = Trim(list[4 * static_cast<std::size_t>(group)]);
      queuedNames[ToUpper(name)] = name;
    }
  }
  struct Writers {
    std::vector<int> positions;
    std::vector<std::string> sources;
  };
  std::map<std::string, Writers> outputs;
  std::vector<std::string> order;  // outputs in the order of their first writer
  DestinationNames destination(settings.DestinationPath, inputs);
  std::unordered_set<int> definedNodes;  // the node table's, looked up by a hash
  // Each source folder listed once for the whole check, and trusted: the check writes nothing.
  SourceLookup lookup(SourceLookup::Order::ListingFirst);
  const int groups = GroupCount(list);
  for (int group = 0; group < groups; ++group) {
    if (progress && !progress(group, groups)) return problems;
    const std::size_t first = 4 * static_cast<std::size_t>(group);
    const int position = group + 1;
    const std::string name = Trim(list[first]);
    const std::string_view lineA = LineOf(list, 4 * group, 1), lineB = LineOf(list, 4 * group, 2);

    MeasurementHeader header;
    const std::optional<FileProblem> fileProblem =
        SourceFileProblem(name, settings, header, lookup);
    if (fileProblem) problems.push_back({{position}, *fileProblem});
    std::vector<FileProblem> labelProblems = LabelProblems(lineA, lineB);
    for (FileProblem& p : labelProblems) {
      p.file = name;
      problems.push_back({{position}, std::move(p)});
    }
    if (settings.WritesGeometry() && labelProblems.empty()) {
      if (definedNodes.empty())
        for (const GeometryNode& n : settings.geometry->nodes) definedNodes.insert(n.label);
      // A response or reference node that no node dataset defines: a modal tool refuses it.
      std::optional<int> named;
      for (const std::string_view line : {lineA, lineB}) {
        const auto node = LabelNode(line);
        if (!node || node == named || definedNodes.contains(*node)) continue;
        named = node;
        FileProblem problem{.kind = FileProblemKind::NodeNotInTable, .file = name};
        problem.number = *node;
        problems.push_back({{position}, std::move(problem)});
      }
    }
    if (fileProblem || !labelProblems.empty() || !perFile) continue;

    const std::string output = OutputFileName(header, lineA, lineB, settings);
    // Named for each writer, as the run refuses each; such an output replaces nothing.
    if (const auto source = queuedNames.find(ToUpper(output)); source != queuedNames.end()) {
      FileProblem problem{.kind = FileProblemKind::ReplacesSource, .file = output};
      problem.detail = source->second;
      problems.push_back({{position}, std::move(problem)});
      continue;
    }
    Writers& writers = outputs[output];
    if (writers.positions.empty()) {
      order.push_back(output);
      // Named once, by its first writer.
      if (auto blocked = destination.Blocked(output))
        problems.push_back({{position}, std::move(*blocked)});
    }
    writers.positions.push_back(position);
    writers.sources.push_back(ShownName(name));
  }
  for (const std::string& output : order) {
    const Writers& writers = outputs[output];
    if (writers.positions.size() < 2) continue;
    FileProblem problem{.kind = FileProblemKind::RepeatedOutput, .file = output};
    problem.detail = Listed(writers.sources);
    problems.push_back({writers.positions, std::move(problem)});
  }
  return problems;
}

std::optional<std::string> SingleFileProblemOf(const DofList& list,
                                               const ExportSettings& settings,
                                               std::span<const std::filesystem::path> setupFiles) {
  if (settings.exportMat) {
    // The MATLAB file's name follows the single UFF file's rules, and says whose name it is.
    auto problem = SingleFileNameProblem(settings.matFileName, settings.sourceDirectory,
                                         settings.DestinationPath, list, setupFiles,
                                         NamedInputsOf(settings));
    constexpr std::string_view kUff = "the single UFF file's name";
    if (problem && problem->starts_with(kUff))
      problem->replace(0, kUff.size(), "the MATLAB file's name");
    return problem;
  }
  if (settings.exportOrva || !settings.uffSingleFile) return std::nullopt;
  return SingleFileNameProblem(settings.uffSingleFileName, settings.sourceDirectory,
                               settings.DestinationPath, list, setupFiles,
                               NamedInputsOf(settings));
}

QueueCheck CheckBeforeRun(const DofList& list, const ExportSettings& settings,
                          std::span<const std::filesystem::path> setupFiles,
                          bool makesDestination,
                          const std::function<bool(int, int)>& progress) {
  QueueCheck check;
  check.singleFileProblem = SingleFileProblemOf(list, settings, setupFiles);
  if (!check.singleFileProblem)
    check.problems = CheckQueue(list, settings, makesDestination, progress);
  return check;
}

std::optional<FileProblem> SavedSetupProblem(const std::string& file, const DofList& list,
                                             const ExportSettings& settings) {
  const FileLook look = LookAt(PathFromUtf8(file));
  if (auto failure = ReplaceProblem(look.status)) {
    FileProblem problem{.kind = FileProblemKind::OutputBlocked, .file = file};
    problem.failure = *failure;
    return problem;
  }
  if (!look.identity) return std::nullopt;
  RunInputs inputs(list);
  inputs.Use(settings);
  if (auto what = inputs.What(*look.identity)) {
    FileProblem problem{.kind = FileProblemKind::ReplacesInput, .file = file};
    problem.detail = std::move(*what);
    return problem;
  }
  return std::nullopt;
}

std::string QueueProblemText(const QueueProblem& problem) {
  std::vector<std::string> positions;
  for (int p : problem.positions) positions.push_back("#" + std::to_string(p));
  const std::string reason = ReasonText(problem.problem);
  return positions.empty() ? reason : Listed(positions) + " " + reason;
}

}  // namespace kt
