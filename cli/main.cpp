// kt2710-translate: the translation without a window, on the same core as the desktop program.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/options.h"
#include "cli/terminal.h"
#include "core/atomic_file.h"
#include "core/dof_labelling.h"
#include "core/failure.h"
#include "core/file_problem.h"
#include "core/geometry_table.h"
#include "core/path.h"
#include "core/queue_check.h"
#include "core/reader.h"
#include "core/run_inputs.h"
#include "core/setup_file.h"
#include "core/shown_text.h"
#include "core/texts.h"
#include "core/translation_run.h"
#include "core/dof_table.h"
#include "export/exporter.h"
#include "export/mat_export.h"
#include "readback/listing.h"
#include "readback/verifier.h"
#include "kt2710/version.h"

namespace kt {
namespace {

// SIGINT or SIGTERM received, 0 for none. A signal handler may only set a flag of this type,
// so it lives at file scope; the run reads it after each measurement.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int number) {
  g_stopSignal = number;
  // A second one ends the program at once.
  std::signal(number, SIG_DFL);
}

// One line per message on stderr: the program's own text, then the file it concerns.
class QuietSink : public MessageSink {
 public:
  void Show(const Message&) override {}
};

// What the MATLAB file of the queue would leave out of its FRF matrix or cannot hold: each
// queued file converted as the run would, the matrix worked out as the writer does.
std::vector<std::string> MatFileProblems(const DofList& list, const ExportSettings& settings) {
  QuietSink quiet;  // unreadable files are the check's own problems already
  std::vector<MatMeasurement> queue;
  for (int g = 0; g < GroupCount(list); ++g) {
    Measurement m;
    if (ReadMeasurement(m, list, 4 * g, settings, quiet) != ReadOutcome::Read) continue;
    PreparedExport prepared;
    PrepareMatMeasurement(m, LineOf(list, 4 * g, 1), LineOf(list, 4 * g, 2), settings, prepared,
                          quiet);
    if (prepared.ready) queue.push_back(std::move(prepared.matMeasurement));
  }
  std::vector<std::string> problems;
  const std::string name = settings.matFileName;
  const MatNotes notes = MatNotesOf(queue);
  auto joined = [](const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
  };
  if (!notes.otherAxis.empty())
    problems.push_back(name + ": " + FillText(texts::kMatOtherAxis, {joined(notes.otherAxis)}));
  if (!notes.otherUnits.empty())
    problems.push_back(name + ": " + FillText(texts::kMatOtherUnits,
                                              {notes.frfUnit, joined(notes.otherUnits)}));
  for (const auto& r : notes.repeated)
    problems.push_back(name + ": " + FillText(texts::kMatRepeatedPair,
                                              {r.kind, r.response, r.reference, joined(r.sources)}));
  // The sizes: the matrix of the first axis, every measurement's values.
  std::uint64_t nf = 0, points = 0, complexPoints = 0;
  std::vector<std::int16_t> responses, references;
  const MatMeasurement* axis = nullptr;
  auto add = [](std::vector<std::int16_t>& codes, std::int16_t code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  };
  for (const MatMeasurement& m : queue) {
    points += m.points;
    if (m.complex) complexPoints += m.points;
    if (m.kind != MeasurementKind::Frf && m.kind != MeasurementKind::Coh) continue;
    if (!axis) {
      axis = &m;
      nf = m.points;
    }
    if (m.xStart != axis->xStart || m.xIncrement != axis->xIncrement || m.points != axis->points)
      continue;
    add(responses, m.dofCodeB);
    add(references, m.dofCodeA);
  }
  if (auto past = MatVariablePastLimit(nf, responses.size(), references.size(), points,
                                       complexPoints))
    problems.push_back(FillText(texts::kMatTooLarge,
                                {name, past->variable, std::to_string(past->bytes)}));
  return problems;
}

class StderrSink : public MessageSink {
 public:
  explicit StderrSink(bool terminal) : terminal_(terminal) {}
  void Show(const Message& m) override {
    ++count_;
    std::string line = m.text;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    if (!m.reason.empty())
      line += " " + m.reason;
    else if (!m.subject.empty() && line.find(ShownName(m.subject)) == std::string::npos)
      line += " (" + ShownName(m.subject) + ")";
    // No byte of a name reaches the terminal as a control code, nor cuts the line.
    line = TerminalText(line);
    // On a terminal the message replaces the progress line, which the next file redraws.
    std::fprintf(stderr, terminal_ ? "\r\033[K%s\n" : "%s\n", line.c_str());
  }
  int count() const { return count_; }

 private:
  bool terminal_;
  int count_ = 0;
};

// Warnings never go through the sink: they leave the exit status as it is.
void PrintWarning(const std::string& text) {
  std::fprintf(stderr, "%s%s\n", texts::kWarningPrefix, TerminalText(text).c_str());
}

// The signal's name for the line that tells how a run ended.
const char* SignalName(int number) { return number == SIGINT ? "SIGINT" : "SIGTERM"; }

// Progress on one terminal line, rewritten after each file.
class CliHost : public RunHost {
 public:
  CliHost(const ExportSettings& settings, bool progress, bool quiet, bool noWait)
      : settings_(settings), progress_(progress), quiet_(quiet), noWait_(noWait) {}
  ~CliHost() override {
    if (shown_) std::fputc('\n', stderr);
  }
  ExportSettings Settings() override { return settings_; }
  RunStep AfterMeasurement(const RunProgress& p) override {
    // Interrupted: the run ends as the window's Abort ends it, after the file just written.
    if (g_stopSignal != 0) return RunStep::Abort;
    if (progress_) {
      std::fprintf(stderr, "\r[%d/%d] %s -> %s\033[K", p.groupIndex / 4 + 1, p.groupCount,
                   TerminalText(ShownName(p.sourceName)).c_str(),
                   p.exported ? TerminalText(ShownName(p.outputName)).c_str() : "(skipped)");
      std::fflush(stderr);
      shown_ = true;
    }
    return RunStep::Continue;
  }
  // Waits for the other translation, trying again every tenth of a second, unless --no-wait
  // or a signal says to end.
  BusyStep DestinationBusy(const std::string& directory) override {
    if (noWait_ || g_stopSignal != 0) return BusyStep::GiveUp;
    if (!toldWaiting_ && !quiet_) {
      std::fprintf(stderr, "%s\n",
                   TerminalText(FillText(texts::kWaitingForDestination, {directory})).c_str());
      std::fflush(stderr);
    }
    toldWaiting_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return g_stopSignal != 0 ? BusyStep::GiveUp : BusyStep::Wait;
  }

 private:
  ExportSettings settings_;
  bool progress_;
  bool quiet_;
  bool noWait_;
  bool shown_ = false;
  bool toldWaiting_ = false;
};

// The user's steps in the window, in order: directions, increment, the fixed channel's
// option, the fixed DOF, the current DOFs; then "Add->" for every file. Only the boxes given
// are typed, so an unset current DOF never overwrites the fixed DOF it was fed.
DofList QueueFiles(const CliOptions& o) {
  DofLabelling model;
  model.setText(DofBox::Directions, o.directions);
  model.setText(DofBox::Increment, o.pointIncrement);
  if (o.fixedChannel) model.clickOption(*o.fixedChannel);
  if (o.fixedDof) model.setText(DofBox::Fixed, *o.fixedDof);
  if (o.dofA) model.setText(DofBox::ChannelA, *o.dofA);
  if (o.dofB) model.setText(DofBox::ChannelB, *o.dofB);
  bool told = false;
  for (const auto& file : o.files) {
    const std::optional<PointHold> hold = model.addSourceFile(file);
    // Said once: from the first hold on, every further label comes round again.
    if (hold && !told) PrintWarning(PointHoldText(*hold));
    told = told || hold.has_value();
  }
  return model.list2();
}

// --list: one line per file of every folder, then the counts (text) or nothing more (CSV).
int ListFolders(const CliOptions& o) {
  std::string out;
  KindCounter counter;
  if (o.csv) {
#ifdef _WIN32
    // The rows end in CR LF already; a text-mode stdout would make that CR CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    out = std::string(kListCsvHeader) + "\r\n";
  }
  int status = 0;
  for (const auto& dir : o.files) {
    std::string why;
    const bool ok = ListFolder(
        PathFromUtf8(dir), o.recursive,
        [&](const ListEntry& e) {
          out += o.csv ? ListEntryCsv(e) : ListEntryText(e);
          counter.Add(e);
          // Written as it grows, so that a large folder shows its first lines at once.
          if (out.size() > 65536) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
          }
        },
        &why,
        [&](const ListNote& note) {
          // Named by the folder given and the path below it, as the entries are.
          std::fprintf(stderr, "kt2710-translate: %s: %s\n",
                       TerminalText(ShownName(AddBackslash(dir) + note.folder)).c_str(),
                       TerminalText(note.reason).c_str());
        });
    if (!ok) {
      // A folder below the one given has been named already.
      if (!why.empty())
        std::fprintf(stderr, "kt2710-translate: %s: %s\n", TerminalText(ShownName(dir)).c_str(),
                     TerminalText(why).c_str());
      status = 1;
    }
  }
  if (!o.csv) out += counter.Text();
  std::fwrite(out.data(), 1, out.size(), stdout);
  return status;
}

int Main(const std::vector<std::string>& args) {
  CliParse parse = ParseCommandLine(args);
  if (!parse.options) {
    std::fprintf(stderr, "kt2710-translate: %s\n%s", TerminalText(parse.error).c_str(), UsageText());
    return 2;
  }
  const CliOptions& o = *parse.options;
  if (o.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (o.version) {
    std::puts("kt2710-translate " KT2710_VERSION);
    return 0;
  }
  if (o.list) return ListFolders(o);
  for (const auto& f : o.files) {
    if (!IsPlainFileName(f)) {
      std::fprintf(stderr,
                   "kt2710-translate: '%s': give file names only, and their folder with "
                   "--source DIR\n%s",
                   TerminalText(ShownName(f)).c_str(), UsageText());
      return 2;
    }
  }

  if (!o.settings.nodesFile.empty() || !o.settings.tracesFile.empty()) {
    // A bad table writes nothing: the run does not start.
    GeometryLoad load = LoadGeometry(o.settings.nodesFile, o.settings.tracesFile);
    if (load.problem) {
      std::fprintf(stderr, "kt2710-translate: %s\n",
                   TerminalText(TableProblemText(*load.problem)).c_str());
      return 1;
    }
    parse.options->settings.geometry = std::move(load.geometry);
  }

  StderrSink sink(IsTerminal(stderr));
  DofList list;
  if (!o.setupFile.empty()) {
    std::vector<std::string> notes;
    if (!LoadSetupFile(PathFromUtf8(o.setupFile), list, sink, &notes)) return 1;
    for (const auto& note : notes) PrintWarning(note);
    if (GroupCount(list) == 0) PrintWarning(texts::kSetupQueuesNothing);
  } else if (!o.dofTable.empty()) {
    if (!LoadDofTable(PathFromUtf8(o.dofTable), list, sink)) return 1;
  } else {
    list = QueueFiles(o);
  }
  // The file the queue came from is read by the run as its sources are: never replaced.
  parse.options->settings.setupFile = o.setupFile;
  if (o.setupFile.empty()) parse.options->settings.dofTableFile = o.dofTable;
  // Refused before anything is written: the single file must not replace a file the run
  // reads, nor the setup file it was given or saves. A check lists it as a problem.
  std::vector<std::filesystem::path> setupFiles;
  for (const std::string* file : {&o.setupFile, &o.saveSetup})
    if (!file->empty()) setupFiles.push_back(PathFromUtf8(*file));
  if (auto problem = SingleFileProblemOf(list, o.settings, setupFiles)) {
    std::fprintf(stderr, "kt2710-translate: %s\n%s", problem->c_str(), o.check ? "" : UsageText());
    return o.check ? 1 : 2;
  }
  if (o.verifyOnly) {
    // A file given as the destination holds no outputs: said once, not per output.
    std::error_code ec;
    const auto where = std::filesystem::status(PathFromUtf8(o.settings.DestinationPath), ec);
    if (std::filesystem::exists(where) && !std::filesystem::is_directory(where)) {
      std::fprintf(stderr, "kt2710-translate: %s\n",
                   TerminalText(FillText(texts::kVerifyDestinationNotAFolder,
                                         {ShownName(o.settings.DestinationPath)}))
                       .c_str());
      return 1;
    }
    // Nothing is written: the outputs already in the destination are read back.
    const VerifyOnlySummary verified = VerifyOutputsInPlace(list, o.settings, sink);
    if (!o.quiet && IsTerminal(stderr))
      std::fprintf(stderr, "%d of %d verified\n", verified.verified, verified.groups);
    return verified.failed == 0 && sink.count() == 0 ? 0 : 1;
  }
  if (o.check) {
    // The saved setup file first: it is written before the run starts.
    std::vector<QueueProblem> problems;
    if (!o.saveSetup.empty())
      if (auto saved = SavedSetupProblem(o.saveSetup, list, o.settings))
        problems.push_back({{}, std::move(*saved)});
    // A destination named on the command line would be made, so a missing one is no problem.
    QueueCheck found = CheckBeforeRun(list, o.settings, setupFiles, true);
    problems.insert(problems.end(), found.problems.begin(), found.problems.end());
    for (const auto& problem : problems)
      std::fprintf(stderr, "%s\n", TerminalText(QueueProblemText(problem)).c_str());
    const std::vector<std::string> matProblems =
        o.settings.exportMat ? MatFileProblems(list, o.settings) : std::vector<std::string>{};
    for (const auto& problem : matProblems)
      std::fprintf(stderr, "%s\n", TerminalText(problem).c_str());
    return problems.empty() && matProblems.empty() ? 0 : 1;
  }
  if (!o.saveSetup.empty()) {
    // Guarded as the run's outputs are: a refused setup file is one refused output, and the
    // run goes on; any other failure to save ends it before it starts.
    auto inputs = std::make_shared<RunInputs>(list);
    inputs->Use(o.settings);
    const auto failure = WriteSetupFile(PathFromUtf8(o.saveSetup), list, sink, inputs);
    if (failure && *failure != Failure::ReplacesInput) return 1;
  }
  if (o.dryRun) {
    // Shown as every message shows names: no byte of a setup file acts on the terminal.
    for (const auto& line : list) std::printf("%s\n", TerminalText(line).c_str());
    return sink.count() == 0 ? 0 : 1;
  }

  // A destination folder named on the command line is made when it is missing.
  const auto destination = PathFromUtf8(o.settings.DestinationPath);
  std::error_code statusError;
  const auto destinationStatus = std::filesystem::status(destination, statusError);
  if (!std::filesystem::is_directory(destinationStatus)) {
    std::optional<Failure> failure;
    if (std::filesystem::exists(destinationStatus)) {
      failure = Failure::NotAFolder;
    } else {
      std::error_code made;
      std::filesystem::create_directories(destination, made);
      if (made) failure = FailureFromError(made);
    }
    if (failure) {
      sink.Show({texts::kCannotCreateDestination, texts::kErrorTitle,
                 MessageIcon::Exclamation, o.settings.DestinationPath,
                 FailureReason(o.settings.DestinationPath, *failure)});
      return 1;
    }
  }

  // A signal the caller ignores (SIGINT for a script's background job) stays ignored.
  // Taken from here on: the check below already makes a temporary file in the destination.
  for (int number : {SIGINT, SIGTERM})
    if (std::signal(number, OnStopSignal) == SIG_IGN) std::signal(number, SIG_IGN);

  // The problems the run does not report itself, told before it starts; warnings only. Only
  // outputs of their own can be written twice: a run into the single UFF file has none, and
  // without geometry its files are then read by the run alone; nor has a run into the MATLAB file.
  if (!o.settings.exportMat &&
      (o.settings.exportOrva || !o.settings.uffSingleFile || o.settings.WritesGeometry())) {
    for (const auto& problem : CheckBeforeRun(list, o.settings, setupFiles, true).problems)
      if (problem.problem.kind == FileProblemKind::RepeatedOutput ||
          problem.problem.kind == FileProblemKind::NodeNotInTable)
        PrintWarning(QueueProblemText(problem));
  }

  ProgramState state;
  const bool progress = !o.quiet && IsTerminal(stderr);
  RunSummary summary;
  {
    CliHost host(o.settings, progress, o.quiet, o.noWait);
    FileExporter exporter;
    // With --verify every output is read back once it is in place.
    VerifyingExporter verifying(exporter);
    StagedExporter& used = o.verify ? static_cast<StagedExporter&>(verifying) : exporter;
    // Several threads read and build ahead; the files are written in queue order.
    summary = RunTranslationAhead(state, list, host, used, sink, JobsInForce(o));
  }
  // The shell's convention for a program ended by a signal: 130 for SIGINT, 143 for SIGTERM.
  // How far it came is told even under -q: a script's log shows why the outputs stop there.
  if (g_stopSignal != 0) {
    std::fprintf(stderr, "%s\n",
                 FillText(texts::kEndedBySignal,
                          {SignalName(g_stopSignal),
                           std::to_string(summary.exported + summary.skipped),
                           std::to_string(summary.groups)})
                     .c_str());
    return 128 + g_stopSignal;
  }
  if (progress) std::fprintf(stderr, "%d of %d translated\n", summary.exported, summary.groups);
  return summary.skipped == 0 && !summary.aborted && sink.count() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kt

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kt::Main(args);
}
