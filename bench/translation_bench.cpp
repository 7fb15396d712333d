// kt2710-bench: throughput of the batch translator's code path against a plain copy of the
// same byte volumes, on generated FRF files in a temporary folder.
//
//   kt2710-bench [--reps N]
//
// Where the desktop program is built, also the window's run against the batch translator's
// --jobs 1 on the same files (offscreen), and how late a timer of the window's thread fires
// meanwhile.
//
// Then the aims it is held to, peak memory, and a queue of lowercase files queued upper-cased
// (as the window and the batch translator queue them) at two lengths, where time per file
// and memory must stay flat. Last, kt2710-translate itself (beside this program): the system
// calls it makes per queued file (counted by strace, where installed) and what a second job
// gains on per-file UFF outputs.
//
// Each figure is the best of N runs (default 5); output folders are emptied before every run,
// untimed, so that translations and copies both write new files.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <time.h>
#endif

#ifdef KT_BENCH_WINDOW
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include "core/queue_check.h"
#include "ui/controls/dir_list.h"
#include "ui/main/main_window.h"
#include "ui/main/translate_flow.h"
#endif

#include "core/dof_list.h"
#include "core/path.h"
#include "core/reader.h"
#include "core/translation_run.h"
#include "export/exporter.h"
#include "export/format_e13.h"
#include "readback/listing.h"
#include "readback/verifier.h"
#include "tools/sample_data.h"

namespace kt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMB = 1e6;

class CountingSink : public MessageSink {
 public:
  void Show(const Message& m) override {
    if (count++ == 0)
      std::fprintf(stderr, "kt2710-bench: %s (%s)\n", m.text.c_str(), m.subject.c_str());
  }
  int count = 0;
};

// What kt2710-translate's host does without a terminal: hands out fixed settings and builds
// the progress line it would show.
class BenchHost : public RunHost {
 public:
  explicit BenchHost(const ExportSettings& s) : settings_(s) {}
  ExportSettings Settings() override { return settings_; }
  RunStep AfterMeasurement(const RunProgress& p) override {
    char line[256];
    std::snprintf(line, sizeof line, "[%d/%d] %s -> %s", p.groupIndex / 4 + 1, p.groupCount,
                  p.sourceName.c_str(), p.outputName.c_str());
    lineBytes_ += std::strlen(line);
    return RunStep::Continue;
  }

 private:
  ExportSettings settings_;
  std::size_t lineBytes_ = 0;
};

// Deterministic noise (splitmix64).
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  double Uniform() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_;
};

// A value as FRF data spread it: a random sign and a magnitude over twelve decades.
float MeasuredValue(Noise& noise) {
  const double magnitude = std::pow(10.0, 12 * noise.Uniform() - 6);
  return static_cast<float>(noise.Uniform() < 0.5 ? -magnitude : magnitude);
}

bool WriteWhole(const fs::path& p, const char* bytes, std::size_t size) {
  std::FILE* f = std::fopen(p.string().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

bool ReadWhole(const fs::path& p, std::vector<char>& buffer, std::size_t& size) {
  std::FILE* f = std::fopen(p.string().c_str(), "rb");
  if (!f) return false;
  size = 0;
  for (;;) {
    if (size == buffer.size()) buffer.resize(std::max<std::size_t>(buffer.size() * 2, 65536));
    const std::size_t n = std::fread(buffer.data() + size, 1, buffer.size() - size, f);
    size += n;
    if (n == 0) break;
  }
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

void EmptyFolder(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

std::uintmax_t FolderBytes(const fs::path& dir, std::size_t* count = nullptr) {
  std::uintmax_t total = 0;
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    total += e.file_size();
    ++n;
  }
  if (count) *count = n;
  return total;
}

double Seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double BestSeconds(int reps, const std::function<void()>& work) {
  double best = 1e300;
  for (int r = 0; r < reps; ++r) best = std::min(best, Seconds(work));
  return best;
}

// The processor time of this thread where the system keeps it (wall time elsewhere): the
// formatter does no I/O, so what other processes take of the processors stays out of it.
double ThreadSeconds() {
#ifdef __linux__
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#else
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
#endif
}

double BestThreadSeconds(int reps, const std::function<void()>& work) {
  double best = 1e300;
  for (int r = 0; r < reps; ++r) {
    const double start = ThreadSeconds();
    work();
    best = std::min(best, ThreadSeconds() - start);
  }
  return best;
}

struct Set {
  int files;
  int dataLength;
  fs::path src;
  DofList list;
  std::vector<std::string> names;
  std::uintmax_t inputBytes = 0;
};

Set MakeSet(const fs::path& root, int files, int dataLength) {
  Set set{files, dataLength, root / ("in-" + std::to_string(dataLength)), {}, {}, 0};
  fs::create_directories(set.src);
  Noise noise(static_cast<std::uint64_t>(dataLength));
  SampleFile f;
  f.typeCode = 131;
  f.dataLength = dataLength;
  f.abscissaEnd = 0.125 * dataLength;
  f.headerText1 = "BENCH FRF";
  f.headerText2 = "GENERATED";
  f.re.resize(static_cast<std::size_t>(dataLength) + 1);
  f.im.resize(f.re.size());
  for (int k = 1; k <= files; ++k) {
    for (std::size_t i = 0; i < f.re.size(); ++i) {
      f.re[i] = MeasuredValue(noise);
      f.im[i] = MeasuredValue(noise);
    }
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.DAT", k);
    const std::string bytes = MakeAnalyserFile(f);
    if (!WriteWhole(set.src / name, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "kt2710-bench: cannot write %s\n", (set.src / name).string().c_str());
      std::exit(1);
    }
    set.inputBytes += bytes.size();
    set.names.push_back(name);
    // Distinct DOFs, so that every file has an output of its own.
    set.list.insert(set.list.end(), {name, "Chan.A:" + std::to_string(k) + "X", "Chan.B:1Z", ""});
  }
  return set;
}

struct Figures {
  double translation = 1e300;  // best seconds
  double copy = 1e300;
  std::uintmax_t outputBytes = 0;
  double peakMB = 0;  // the process's peak resident memory during the translations
  double cpu = 0;     // processor seconds (user and system, all threads) of the fastest one
};

// Processor time the process has used so far, all threads; 0 where it is not known.
double CpuSeconds() {
#ifdef _WIN32
  return 0;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#endif
}

// Peak resident memory counted from now on, where the system can start the count again
// (Linux); elsewhere the count keeps the process's peak so far.
void RestartPeakMemory() {
#ifdef __linux__
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
#endif
}

double PeakMegabytes();
double PeakSinceRestartMegabytes();

// The jobs kt2710-translate uses by default: one per core.
int DefaultJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// The translation through the batch translator's code path, then a plain copy of the same
// volumes: read every input whole and write as many bytes per file as the translation did,
// the practical limit. The two alternate, so that background write-back burdens both alike.
Figures TranslateAndCopy(const Set& set, const fs::path& out, const fs::path& copy, bool orva,
                         int reps, int jobs = 1, UffProfile profile = UffProfile::Classic,
                         bool binary = false, bool verify = false) {
  ExportSettings settings;
  settings.sourceDirectory = set.src.string();
  settings.DestinationPath = out.string();
  settings.exportOrva = orva;
  settings.uffProfile = profile;
  settings.uffBinary = binary;
  Figures fig;
  std::vector<char> buffer, output;
  for (int r = 0; r < reps; ++r) {
    EmptyFolder(out);
    int failures = 0;
    RestartPeakMemory();
    const double cpuBefore = CpuSeconds();
    const double seconds = Seconds([&] {
      ProgramState state;
      BenchHost host(settings);
      FileExporter exporter;
      VerifyingExporter verifying(exporter);
      StagedExporter& used = verify ? static_cast<StagedExporter&>(verifying) : exporter;
      CountingSink sink;
      const RunSummary s = RunTranslationAhead(state, set.list, host, used, sink, jobs);
      failures += sink.count + s.skipped;
    });
    if (seconds < fig.translation) {
      fig.translation = seconds;
      fig.cpu = CpuSeconds() - cpuBefore;
    }
    fig.peakMB = std::max(fig.peakMB, PeakSinceRestartMegabytes());
    std::size_t count = 0;
    fig.outputBytes = FolderBytes(out, &count);
    if (failures != 0 || count != set.names.size()) {
      std::fprintf(stderr, "kt2710-bench: the translation failed (%zu outputs)\n", count);
      std::exit(1);
    }

    output.assign(static_cast<std::size_t>(fig.outputBytes / set.names.size()), ' ');
    EmptyFolder(copy);
    fig.copy = std::min(fig.copy, Seconds([&] {
      std::size_t size = 0;
      for (const auto& name : set.names) {
        if (!ReadWhole(set.src / name, buffer, size) ||
            !WriteWhole(copy / (name + ".out"), output.data(), output.size())) {
          std::fprintf(stderr, "kt2710-bench: copy of %s failed\n", name.c_str());
          std::exit(1);
        }
      }
    }));
  }
  return fig;
}

// The whole set as one MATLAB file, then a plain copy of the same volume: every input read
// whole and the file's bytes written as one file.
struct MatFigures {
  double seconds = 1e300;
  double copy = 1e300;
  double peakMB = 0;
  double fileMB = 0;
};

MatFigures MatAndCopy(const fs::path& root, int reps) {
  const Set set = MakeSet(root, 2000, 800);
  const fs::path out = root / "mat-out", copy = root / "mat-copy";
  fs::create_directories(out);
  fs::create_directories(copy);
  ExportSettings settings;
  settings.sourceDirectory = set.src.string();
  settings.DestinationPath = out.string();
  settings.exportMat = true;
  settings.matFileName = "set.mat";
  MatFigures fig;
  std::vector<char> buffer, output;
  for (int r = 0; r < reps; ++r) {
    EmptyFolder(out);
    int failures = 0;
    RestartPeakMemory();
    fig.seconds = std::min(fig.seconds, Seconds([&] {
      ProgramState state;
      BenchHost host(settings);
      FileExporter exporter;
      CountingSink sink;
      const RunSummary s = RunTranslationAhead(state, set.list, host, exporter, sink, 1);
      failures += sink.count + s.skipped;
    }));
    fig.peakMB = std::max(fig.peakMB, PeakSinceRestartMegabytes());
    std::error_code ec;
    const auto bytes = fs::file_size(out / "set.mat", ec);
    if (failures != 0 || ec) {
      std::fprintf(stderr, "kt2710-bench: the MATLAB file was not written\n");
      std::exit(1);
    }
    fig.fileMB = static_cast<double>(bytes) / kMB;
    output.assign(static_cast<std::size_t>(bytes), ' ');
    EmptyFolder(copy);
    fig.copy = std::min(fig.copy, Seconds([&] {
      std::size_t size = 0;
      for (const auto& name : set.names)
        if (!ReadWhole(set.src / name, buffer, size)) std::exit(1);
      if (!WriteWhole(copy / "set.mat", output.data(), output.size())) std::exit(1);
    }));
  }
  fs::remove_all(out);
  fs::remove_all(copy);
  return fig;
}

double ReaderAlone(const Set& set, int reps) {
  ExportSettings settings;
  settings.sourceDirectory = set.src.string();
  int failures = 0;
  const double s = BestSeconds(reps, [&] {
    Measurement m;
    CountingSink sink;
    for (int g = 0; g < GroupCount(set.list); ++g)
      if (ReadMeasurement(m, set.list, 4 * g, settings, sink) != ReadOutcome::Read) ++failures;
  });
  if (failures) {
    std::fprintf(stderr, "kt2710-bench: %d reads failed\n", failures);
    std::exit(1);
  }
  return s;
}

void Row(const char* what, double seconds, const Set& set, std::uintmax_t in,
         std::uintmax_t out, double copySeconds) {
  std::printf("  %-22s %8.3f s %9.0f %10.1f", what, seconds,
              static_cast<double>(set.names.size()) / seconds,
              static_cast<double>(in) / kMB / seconds);
  if (out)
    std::printf(" %10.1f", static_cast<double>(out) / kMB / seconds);
  else
    std::printf(" %10s", "-");
  if (copySeconds > 0)
    std::printf(" %8.2fx", seconds / copySeconds);
  std::printf("\n");
}

#ifdef KT_BENCH_WINDOW
// What kt2710-translate does for a run with --jobs 1: the check, then the run.
double BatchJobsOne(const Set& set, const fs::path& out, bool orva, int reps) {
  ExportSettings settings;
  settings.sourceDirectory = set.src.string();
  settings.DestinationPath = out.string();
  settings.exportOrva = orva;
  double best = 1e300;
  for (int r = 0; r < reps; ++r) {
    EmptyFolder(out);
    best = std::min(best, Seconds([&] {
      if (!CheckQueue(set.list, settings, true).empty()) std::exit(1);
      ProgramState state;
      BenchHost host(settings);
      FileExporter exporter;
      CountingSink sink;
      RunTranslationAhead(state, set.list, host, exporter, sink, 1);
    }));
  }
  return best;
}

struct WindowFigures {
  double seconds = 1e300;   // best, from the click on "Translate" to the run's end
  double lateMs = 0;        // the latest a 10 ms timer of the window's thread fired
  double lateFirstMs = 0;   // the same within the first second of the run
};

// The window's run over the same queue: "Translate" clicked, the window's event loop left
// to itself until the flow is idle again, with a 10 ms timer on the window's thread.
WindowFigures WindowRun(const Set& set, const fs::path& out, bool orva, bool display,
                        int reps) {
  ProgramState state;
  CountingSink sink;
  MainWindow window(state, sink);
  window.show();
  if (!window.dir1(Side::Source)->setPath(QString::fromStdString(set.src.string())) ||
      !window.dir1(Side::Destination)->setPath(QString::fromStdString(out.string()))) {
    std::fprintf(stderr, "kt2710-bench: the window cannot go to the folders\n");
    std::exit(1);
  }
  if (!orva) window.m2item(OptionsMenuItem::ExportUff)->trigger();
  if (display) window.m2item(OptionsMenuItem::Display)->trigger();
  window.dofLabelling().replaceLists(set.names, set.list);
  {
    // The queue's 10,000 list lines are laid out first, as they would be long before a click.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
  }

  WindowFigures fig;
  for (int r = 0; r < reps; ++r) {
    EmptyFolder(out);
    QEventLoop loop;
    QObject::connect(&window.translateFlow(), &TranslateFlow::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock, since;
    double late = 0, lateFirst = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const double ms = static_cast<double>(since.nsecsElapsed()) / 1e6 - 10.0;
      since.start();
      late = std::max(late, ms);
      if (clock.elapsed() <= 1000) lateFirst = std::max(lateFirst, ms);
    });
    clock.start();
    since.start();
    tick.start(10);
    window.cmd0(Command::Translate)->click();
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    tick.stop();
    std::size_t count = 0;
    FolderBytes(out, &count);
    if (sink.count != 0 || count != set.names.size()) {
      std::fprintf(stderr, "kt2710-bench: the window's run failed (%zu outputs)\n", count);
      std::exit(1);
    }
    if (seconds < fig.seconds) fig.seconds = seconds;
    fig.lateMs = std::max(fig.lateMs, late);
    fig.lateFirstMs = std::max(fig.lateFirstMs, lateFirst);
  }
  window.close();
  return fig;
}

void WindowRows(const Set& set, const fs::path& out, int reps) {
  std::printf("\n  The window's run (offscreen), from \"Translate\" to its end, against the batch\n"
              "  translator's --jobs 1 (the check, then the run)\n");
  for (const bool orva : {true, false}) {
    const char* format = orva ? "ORVA" : "UFF";
    const double batch = BatchJobsOne(set, out, orva, reps);
    const WindowFigures plain = WindowRun(set, out, orva, false, reps);
    const WindowFigures shown = WindowRun(set, out, orva, true, reps);
    std::printf("  %s, no display open:\n    window run / batch --jobs 1: %.2fx   (%.3f s, %.3f s; "
                "aim at most 1.5x)\n",
                format, plain.seconds / batch, plain.seconds, batch);
    std::printf("  %s, the display open:\n    window run / batch --jobs 1: %.2fx   (%.3f s; aim at "
                "most 3x)\n",
                format, shown.seconds / batch, shown.seconds);
    std::printf("    a 10 ms timer of the window's thread fired at most %.1f ms late, %.1f ms with "
                "the display (first second: %.1f ms, %.1f ms; aim under 50 ms)\n",
                plain.lateMs, shown.lateMs, plain.lateFirstMs, shown.lateFirstMs);
    std::fflush(stdout);
  }
}
#endif

struct Ratios {
  double orva = 0, uff = 0;
  double uffJobs = 0;                // UFF with one job per core, over the plain copy
  double uffPeakMB = 0, uffJobsPeakMB = 0;
  double uffSeconds = 0, uffCopySeconds = 0, uffCpu = 0;  // one thread
  double values = 0;                 // values formatted by one UFF translation
  double orvaVerify = 0, uffVerify = 0;  // with --verify, over the run without it
  double uffVerifyJobs = 0;              // the same with one job per core
};

Ratios RunSet(const fs::path& root, int files, int dataLength, int reps, bool window = false) {
  std::printf("\n%d FRF files of DataLength %d\n", files, dataLength);
  std::fflush(stdout);
  const Set set = MakeSet(root, files, dataLength);
  const fs::path out = root / "out", copy = root / "copy";
  std::printf("  input: %.1f MB in %d files\n", static_cast<double>(set.inputBytes) / kMB, files);
  std::printf("  %-22s %10s %9s %10s %10s %9s\n", "", "time", "files/s", "MB in/s",
              "MB out/s", "vs copy");

  Row("reader alone", ReaderAlone(set, reps), set, set.inputBytes, 0, 0);
  const Figures orva = TranslateAndCopy(set, out, copy, true, reps);
  Row("ORVA translation", orva.translation, set, set.inputBytes, orva.outputBytes, orva.copy);
  Row("plain copy, ORVA bytes", orva.copy, set, set.inputBytes, orva.outputBytes, 0);
  const Figures uff = TranslateAndCopy(set, out, copy, false, reps);
  Row("UFF translation", uff.translation, set, set.inputBytes, uff.outputBytes, uff.copy);
  Row("plain copy, UFF bytes", uff.copy, set, set.inputBytes, uff.outputBytes, 0);
  // The complete profile and 58b, each against a plain copy of its own output volume.
  const Figures complete =
      TranslateAndCopy(set, out, copy, false, reps, 1, UffProfile::Complete, false);
  Row("UFF complete", complete.translation, set, set.inputBytes, complete.outputBytes,
      complete.copy);
  const Figures binary = TranslateAndCopy(set, out, copy, false, reps, 1, UffProfile::Classic, true);
  Row("UFF 58b", binary.translation, set, set.inputBytes, binary.outputBytes, binary.copy);
  Row("plain copy, 58b bytes", binary.copy, set, set.inputBytes, binary.outputBytes, 0);
  const Figures completeBinary =
      TranslateAndCopy(set, out, copy, false, reps, 1, UffProfile::Complete, true);
  Row("UFF complete 58b", completeBinary.translation, set, set.inputBytes,
      completeBinary.outputBytes, completeBinary.copy);
  std::printf("  output: UFF complete %.1f MB, 58b %.1f MB, complete 58b %.1f MB\n",
              static_cast<double>(complete.outputBytes) / kMB,
              static_cast<double>(binary.outputBytes) / kMB,
              static_cast<double>(completeBinary.outputBytes) / kMB);
  const Figures orvaVerify = TranslateAndCopy(set, out, copy, true, reps, 1, UffProfile::Classic,
                                              false, true);
  Row("ORVA --verify", orvaVerify.translation, set, set.inputBytes, orvaVerify.outputBytes,
      orvaVerify.copy);
  const Figures uffVerify = TranslateAndCopy(set, out, copy, false, reps, 1, UffProfile::Classic,
                                             false, true);
  Row("UFF --verify", uffVerify.translation, set, set.inputBytes, uffVerify.outputBytes,
      uffVerify.copy);
  // kt2710-translate's own run: --jobs 1 is the UFF translation above.
  const int jobs = DefaultJobs();
  const Figures uffJobs = TranslateAndCopy(set, out, copy, false, reps, jobs);
  char what[32];
  std::snprintf(what, sizeof what, "UFF, --jobs %d", jobs);
  Row(what, uffJobs.translation, set, set.inputBytes, uffJobs.outputBytes, uffJobs.copy);
  const Figures uffVerifyJobs =
      TranslateAndCopy(set, out, copy, false, reps, jobs, UffProfile::Classic, false, true);
  std::snprintf(what, sizeof what, "UFF --verify, --jobs %d", jobs);
  Row(what, uffVerifyJobs.translation, set, set.inputBytes, uffVerifyJobs.outputBytes,
      uffVerifyJobs.copy);
  std::printf("  peak memory: UFF --jobs 1 %.1f MB, --jobs %d %.1f MB; processor time %.3f s "
              "and %.3f s\n",
              uff.peakMB, jobs, uffJobs.peakMB, uff.cpu, uffJobs.cpu);
  std::printf("  output: ORVA %.1f MB, UFF %.1f MB\n",
              static_cast<double>(orva.outputBytes) / kMB,
              static_cast<double>(uff.outputBytes) / kMB);
#ifdef KT_BENCH_WINDOW
  if (window) WindowRows(set, out, reps);
#else
  (void)window;
#endif

  fs::remove_all(set.src);
  fs::remove_all(out);
  fs::remove_all(copy);
  return {orva.translation / orva.copy,
          uff.translation / uff.copy,
          uffJobs.translation / uffJobs.copy,
          uff.peakMB,
          uffJobs.peakMB,
          uff.translation,
          uff.copy,
          uff.cpu,
          2.0 * files * (dataLength + 1),
          orvaVerify.translation / orva.translation,
          uffVerify.translation / uff.translation,
          uffVerifyJobs.translation / uffJobs.translation};
}

struct E13Figures {
  double lines = 0;     // ns per value on the UFF data-line path
  double single = 0;    // ns per value, one double at a time
  double portable = 0;  // ns per value on that path, the portable way
};

E13Figures FormatE13NsPerValue(int reps) {
  constexpr std::size_t kValues = 1u << 20;
  Noise noise(13);
  std::vector<double> values(kValues);
  for (auto& v : values) v = static_cast<double>(MeasuredValue(noise));
  std::vector<DataPoint> points(kValues / 2);
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = {static_cast<float>(values[2 * i]), static_cast<float>(values[2 * i + 1])};
  constexpr std::size_t kLineBytes = 82;
  std::vector<char> lines((points.size() + 2) / 3 * kLineBytes, ' ');
  char field[kE13Width * 64];
  unsigned checksum = 0;
  E13Figures fig;
  fig.single = BestThreadSeconds(reps, [&] {
    for (std::size_t i = 0; i < kValues; ++i) {
      char* at = field + kE13Width * (i % 64);
      FormatE13(values[i], at);
      checksum += static_cast<unsigned char>(at[3]);
    }
  }) * 1e9 / kValues;
  fig.lines = BestThreadSeconds(reps, [&] {
    FormatE13Rows(points, 3, kLineBytes, lines.data());
    checksum += static_cast<unsigned char>(lines[3]);
  }) * 1e9 / kValues;
  fig.portable = BestThreadSeconds(reps, [&] {
    FormatE13Rows(E13Way::Portable, points, 3, kLineBytes, lines.data());
    checksum += static_cast<unsigned char>(lines[3]);
  }) * 1e9 / kValues;
  if (checksum == 0) std::printf("(checksum 0)\n");
  return fig;
}

// The peak since RestartPeakMemory: VmHWM follows it, ru_maxrss does not.
double PeakSinceRestartMegabytes() {
#ifdef __linux__
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    double kB = -1;
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "VmHWM:", 6) == 0) kB = std::atof(line + 6);
    std::fclose(f);
    if (kB >= 0) return kB * 1024 / kMB;
  }
#endif
  return PeakMegabytes();
}

double PeakMegabytes() {
#ifdef _WIN32
  return 0;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
#ifdef __APPLE__
  return static_cast<double>(usage.ru_maxrss) / kMB;  // bytes there
#else
  return static_cast<double>(usage.ru_maxrss) * 1024 / kMB;  // kilobytes
#endif
#endif
}

// Small files named in lower case, queued upper-cased: on a disk that tells case apart every
// name misses its exact spelling and is found through the run's one listing of the folder.
struct QueueFigures {
  double seconds = 0;
  double peakMB = 0;
};

QueueFigures LowercaseQueue(const fs::path& root, int files, int reps) {
  const fs::path src = root / ("lower-" + std::to_string(files));
  const fs::path out = root / "lower-out";
  fs::create_directories(src);
  SampleFile f;
  f.typeCode = 131;
  f.dataLength = 8;
  f.abscissaEnd = 8;
  f.headerText1 = "BENCH LOWER CASE";
  f.re.assign(9, 1.5f);
  f.im.assign(9, -0.25f);
  const std::string bytes = MakeAnalyserFile(f);
  DofList list;
  list.reserve(4 * static_cast<std::size_t>(files));
  for (int k = 1; k <= files; ++k) {
    char name[24];
    std::snprintf(name, sizeof name, "f%05d.dat", k);
    if (!WriteWhole(src / name, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "kt2710-bench: cannot write %s\n", (src / name).string().c_str());
      std::exit(1);
    }
    std::snprintf(name, sizeof name, "F%05d.DAT", k);
    // Distinct outputs within the point numbers a label may hold.
    list.insert(list.end(), {name, "Chan.A:" + std::to_string(1 + (k - 1) % 3000) + "X",
                             "Chan.B:" + std::to_string(1 + (k - 1) / 3000) + "Z", ""});
  }
  ExportSettings settings;
  settings.sourceDirectory = src.string();
  settings.DestinationPath = out.string();
  settings.exportOrva = true;
  QueueFigures fig;
  fig.seconds = 1e300;
  for (int r = 0; r < reps; ++r) {
    EmptyFolder(out);
    int failures = 0;
    fig.seconds = std::min(fig.seconds, Seconds([&] {
      ProgramState state;
      BenchHost host(settings);
      FileExporter exporter;
      CountingSink sink;
      const RunSummary s = RunTranslation(state, list, host, exporter, sink);
      failures += sink.count + s.skipped;
    }));
    if (failures != 0) {
      std::fprintf(stderr, "kt2710-bench: the lowercase queue failed\n");
      std::exit(1);
    }
  }
  fig.peakMB = PeakMegabytes();
  fs::remove_all(out);
  return fig;
}

// The same names looked up one at a time without a run's lookup: the folder listed per name.
double UncachedLookupSeconds(const fs::path& root, int files, int names) {
  const fs::path src = root / ("lower-" + std::to_string(files));
  return Seconds([&] {
    for (int k = 1; k <= names; ++k) {
      char name[24];
      std::snprintf(name, sizeof name, "F%05d.DAT", k);
      if (!FindSourceFile(src.string(), name)) std::exit(1);
    }
  });
}

// kt2710-translate as built beside this program; empty when it is not there.
fs::path TranslatorBeside(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::path(argv0);
#ifdef __linux__
  if (const fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec) self = exe;
#endif
  fs::path translator = self.parent_path() / "kt2710-translate";
#ifdef _WIN32
  translator += ".exe";
#endif
  return fs::is_regular_file(translator, ec) ? translator : fs::path();
}

#ifndef _WIN32
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The translator's command line for the set: its files by name, into dest.
std::string TranslatorCommand(const fs::path& translator, const Set& set, const fs::path& dest,
                              const std::string& options) {
  std::string command = Quoted(translator) + " -q --source " + Quoted(set.src) + " --dest " +
                        Quoted(dest) + " " + options;
  for (const auto& name : set.names) command += " " + name;
  return command + " >/dev/null 2>&1";
}
#endif

struct CallCount {
  bool measured = false;
  double perFile = 0;
  std::string detail;  // the calls that come once a file or more, or why nothing was counted
};

// The translator under strace -f -c: every system call of the process and its threads, start
// and end included, over the number of files. singleFile: all into one UFF file (the run
// alone); otherwise one UFF file each (the check before the run, then the run).
CallCount CountSystemCalls(const fs::path& root, const fs::path& translator, int files,
                           bool singleFile) {
  CallCount count;
#ifdef _WIN32
  (void)root, (void)translator, (void)files, (void)singleFile;
  count.detail = "not counted: no strace on Windows";
  return count;
#else
  if (translator.empty()) {
    count.detail = "not counted: kt2710-translate is not built beside kt2710-bench";
    return count;
  }
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    count.detail = "not counted: strace is not installed";
    return count;
  }
  const fs::path dir = root / "calls";
  const Set set = MakeSet(dir, files, 800);
  const fs::path out = dir / "out", log = dir / "strace.txt";
  EmptyFolder(out);
  const std::string command =
      "strace -f -c -o " + Quoted(log) + " " +
      TranslatorCommand(translator, set, out,
                        singleFile ? "--format uff --uff-single ALL.UFF --jobs 1"
                                   : "--format uff --jobs 1");
  const int status = std::system(command.c_str());
  std::error_code ec;
  std::size_t written = 0;
  FolderBytes(out, &written);
  if (status != 0 || written != (singleFile ? 1u : static_cast<std::size_t>(files))) {
    count.detail = "not counted: the translation under strace failed";
    fs::remove_all(dir);
    return count;
  }
  // "% time seconds usecs/call calls errors syscall": the errors column may be empty.
  std::FILE* f = std::fopen(log.string().c_str(), "r");
  std::vector<std::pair<double, std::string>> calls;
  double total = 0;
  if (f) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (w.size() < 5 || w[0].find_first_not_of("0123456789.") != std::string::npos) continue;
      const double n = std::atof(w[3].c_str());
      if (w.back() == "total")
        total = n;
      else
        calls.emplace_back(n, w.back());
    }
    std::fclose(f);
  }
  fs::remove_all(dir);
  if (total <= 0) {
    count.detail = "not counted: strace's summary could not be read";
    return count;
  }
  count.measured = true;
  count.perFile = total / files;
  std::sort(calls.begin(), calls.end(), std::greater<>());
  for (const auto& [n, name] : calls) {
    if (n / files < 0.05) break;
    char part[64];
    std::snprintf(part, sizeof part, "%s%s %.2f", count.detail.empty() ? "" : ", ",
                  name.c_str(), n / files);
    count.detail += part;
  }
  return count;
#endif
}

struct JobsFigures {
  bool measured = false;
  double ratio = 0;          // the median of the pairs' --jobs 2 / --jobs 1
  double one = 0, two = 0;   // their best seconds
  std::string why;
};

// The translator on per-file UFF outputs with --jobs 1 and --jobs 2, in pairs one after the
// other, so that a burst of background load falls on both of a pair.
JobsFigures JobsRatio(const fs::path& root, const fs::path& translator, int files, int reps) {
  JobsFigures fig;
#ifdef _WIN32
  (void)root, (void)translator, (void)files, (void)reps;
  fig.why = "not measured on Windows";
  return fig;
#else
  if (translator.empty()) {
    fig.why = "not measured: kt2710-translate is not built beside kt2710-bench";
    return fig;
  }
  const fs::path dir = root / "jobs";
  const Set set = MakeSet(dir, files, 6400);
  const fs::path out = dir / "out";
  auto timed = [&](int jobs) {
    EmptyFolder(out);
    const std::string command = TranslatorCommand(translator, set, out,
                                                  "--format uff --jobs " + std::to_string(jobs));
    int status = 0;
    const double seconds = Seconds([&] { status = std::system(command.c_str()); });
    return status == 0 ? seconds : -1.0;
  };
  std::vector<double> ratios;
  fig.one = fig.two = 1e300;
  for (int r = 0; r < reps; ++r) {
    const double one = timed(1), two = timed(2);
    if (one <= 0 || two <= 0) {
      fig.why = "not measured: the translation failed";
      fs::remove_all(dir);
      return fig;
    }
    fig.one = std::min(fig.one, one);
    fig.two = std::min(fig.two, two);
    ratios.push_back(two / one);
  }
  fs::remove_all(dir);
  std::sort(ratios.begin(), ratios.end());
  fig.ratio = ratios[ratios.size() / 2];
  fig.measured = true;
  return fig;
#endif
}

struct ListFigures {
  double list = 0;   // best seconds for the listing (CSV lines built)
  double heads = 0;  // best seconds for reading the first 512 bytes of each file
};

// kt2710-translate --list over a folder of small analyser files, against a plain read of the
// first 512 bytes of each (the same folder listing, one open and read per file).
ListFigures ListFolderFigures(const fs::path& root, int files, int reps) {
  const fs::path dir = root / "list";
  fs::create_directories(dir);
  SampleFile f;
  f.typeCode = 131;
  f.dataLength = 8;
  f.abscissaEnd = 100;
  f.headerText1 = "BENCH LISTING";
  f.re.assign(9, 1.0f);
  f.im.assign(9, -1.0f);
  const std::string bytes = MakeAnalyserFile(f);
  for (int k = 1; k <= files; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "L%05d.DAT", k);
    if (!WriteWhole(dir / name, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "kt2710-bench: cannot write %s\n", name);
      std::exit(1);
    }
  }
  ListFigures fig;
  std::size_t sink = 0;
  fig.list = BestSeconds(reps, [&] {
    std::string out;
    ListFolder(
        dir, false,
        [&](const ListEntry& e) {
          out += ListEntryCsv(e);
          if (out.size() > 65536) {
            sink += out.size();
            out.clear();
          }
        },
        nullptr);
    sink += out.size();
  });
  fig.heads = BestSeconds(reps, [&] {
    char head[512];
    for (const auto& e : fs::directory_iterator(dir)) {
      std::FILE* file = std::fopen(e.path().string().c_str(), "rb");
      if (!file) continue;
      sink += std::fread(head, 1, sizeof head, file);
      std::fclose(file);
    }
  });
  if (sink == 0) std::exit(1);
  fs::remove_all(dir);
  return fig;
}

// --verify of a UFF text translation over the translation alone, one thread, as kt2710-translate
// runs them; the pair alternates so that background write-back burdens both alike.
struct ProofFigures {
  double plain = 0, verified = 0;
};
ProofFigures UffProofRatio(const Set& set, const fs::path& root, int reps, int jobs) {
  const fs::path out = root / "out", copy = root / "copy";
  ProofFigures fig{1e30, 1e30};
  for (int r = 0; r < reps; ++r) {
    fig.plain = std::min(fig.plain, TranslateAndCopy(set, out, copy, false, 1, jobs).translation);
    fig.verified = std::min(fig.verified, TranslateAndCopy(set, out, copy, false, 1, jobs,
                                                           UffProfile::Classic, false, true)
                                              .translation);
  }
  fs::remove_all(out);
  fs::remove_all(copy);
  return fig;
}

int ProofOnly(const fs::path& root, int reps) {
  std::printf("\nUFF text --verify over the translation alone (aim: at most 1.5x)\n");
  for (const auto& [files, dataLength] : {std::pair{2000, 800}, std::pair{200, 6400}}) {
    const Set set = MakeSet(root, files, dataLength);
    for (const int jobs : {1, DefaultJobs()}) {
      const ProofFigures f = UffProofRatio(set, root, reps, jobs);
      std::printf("  %4d files of DL %4d, --jobs %d: %.3f s with --verify, %.3f s without: "
                  "%.2fx  %s\n",
                  files, dataLength, jobs, f.verified, f.plain, f.verified / f.plain,
                  f.verified / f.plain <= 1.5 ? "met" : "NOT met");
      std::fflush(stdout);
    }
    fs::remove_all(set.src);
  }
  fs::remove_all(root);
  return 0;
}

int Main(int argc, char** argv) {
  int reps = 5;
  [[maybe_unused]] bool windowOnly = false;  // read only where the window rows are built
  bool proofOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--verify-only") == 0) {
      proofOnly = true;
#ifdef KT_BENCH_WINDOW
    } else if (std::strcmp(argv[i], "--window-only") == 0) {
      windowOnly = true;
#endif
    } else {
      std::fprintf(stderr, "usage: kt2710-bench [--reps N] [--window-only] [--verify-only]\n");
      return 2;
    }
  }
  const fs::path root = fs::temp_directory_path() /
                        ("kt2710-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
  fs::remove_all(root);
  fs::create_directories(root);
  std::printf("kt2710-bench: best of %d runs, files in %s\n", reps, root.string().c_str());
  if (proofOnly) return ProofOnly(root, reps);
#ifdef KT_BENCH_WINDOW
  if (windowOnly) {
    std::printf("\n2000 FRF files of DataLength 800\n");
    const Set set = MakeSet(root, 2000, 800);
    WindowRows(set, root / "out", reps);
    fs::remove_all(root);
    return 0;
  }
#endif

  std::printf("\nLowercase files queued upper-cased (ORVA, DataLength 8); peak memory of\n"
              "  the process so far, the shorter queue run first\n");
  std::printf("  %8s %10s %12s %14s\n", "files", "time", "per file", "peak memory");
  std::fflush(stdout);
  const int queueReps = std::min(reps, 3);
  const QueueFigures shortQueue = LowercaseQueue(root, 5000, queueReps);
  std::printf("  %8d %8.3f s %9.1f us %11.1f MB\n", 5000, shortQueue.seconds,
              shortQueue.seconds / 5000 * 1e6, shortQueue.peakMB);
  std::fflush(stdout);
  const QueueFigures longQueue = LowercaseQueue(root, 20000, queueReps);
  std::printf("  %8d %8.3f s %9.1f us %11.1f MB\n", 20000, longQueue.seconds,
              longQueue.seconds / 20000 * 1e6, longQueue.peakMB);
  // What grows is the queue itself (four lines a file, and the run's copy of them) and the
  // folder's listing; nothing a measurement leaves behind.
  std::printf("  memory per further queued file: %.0f bytes\n",
              (longQueue.peakMB - shortQueue.peakMB) * kMB / 15000);
  const double uncached = UncachedLookupSeconds(root, 20000, 200);
  std::printf("  without the run's lookup (folder listed per name): %.1f ms per file\n",
              uncached / 200 * 1e3);
  fs::remove_all(root / "lower-5000");
  fs::remove_all(root / "lower-20000");

  const E13Figures e13 = FormatE13NsPerValue(std::max(reps, 5));
  std::printf("\nFormatE13: %.1f ns per value (aim: under 4)\n", e13.lines);
  std::printf("  processor time of the UFF data-line path (%s way); one double at a time "
              "%.1f ns; the portable way %.1f ns\n",
              E13WayAvailable(E13Way::Vector) ? "vector" : "portable", e13.single, e13.portable);

  const Ratios small = RunSet(root, 2000, 800, reps, true);
  const Ratios large = RunSet(root, 200, 6400, reps);

  std::printf("\nTranslation time over plain-copy time (aim: ORVA 1.5x, UFF 2x)\n");
  std::printf("  DataLength  800: ORVA %.2fx, UFF %.2fx\n", small.orva, small.uff);
  std::printf("  DataLength 6400: ORVA %.2fx, UFF %.2fx\n", large.orva, large.uff);

  const fs::path translator = TranslatorBeside(argv[0]);
  std::printf("\nkt2710-translate: system calls (strace -f -c) and a second job\n");
  std::fflush(stdout);
  const CallCount calls = CountSystemCalls(root, translator, 1000, true);
  const CallCount perFileCalls = CountSystemCalls(root, translator, 1000, false);
  const JobsFigures jobsPair = JobsRatio(root, translator, 400, reps);

  // The rows of the table the speed work is held to, each against its aim.
  std::printf("\nAgainst the aims\n");
  auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
  std::printf("  %-66s %8.1f ns  aim under 3    %s\n", "FormatE13 per value", e13.lines,
              verdict(e13.lines < 3));
  std::printf("  %-66s %8.2fx   aim 1.2x       %s\n",
              "UFF / plain copy, 2000 files of DataLength 800, one thread", small.uff,
              verdict(small.uff <= 1.2));
  std::printf("  %-66s %8.2fx   aim 1.4x       %s\n",
              "UFF / plain copy, 200 files of DataLength 6400, one thread", large.uff,
              verdict(large.uff <= 1.4));
  std::printf("  %-66s %8.2fx   aim 1.2x       %s\n", "ORVA / plain copy, DataLength 6400",
              large.orva, verdict(large.orva <= 1.2));
  const char* jobsRow = "--jobs 2 / --jobs 1, 400 FRF files of DataLength 6400, per-file UFF";
  if (jobsPair.measured)
    std::printf("  %-66s %8.2f    aim at most 0.6 %s\n", jobsRow, jobsPair.ratio,
                verdict(jobsPair.ratio <= 0.6));
  else
    std::printf("  %-66s %8s    aim at most 0.6 (%s)\n", jobsRow, "-", jobsPair.why.c_str());

  // Where the time goes, for what is not met.
  std::printf("\nWhat limits them\n");
  for (const auto& [what, r] : {std::pair<const char*, const Ratios&>{"DataLength  800", small},
                                std::pair<const char*, const Ratios&>{"DataLength 6400", large}}) {
    const double format = r.values * e13.lines * 1e-9;
    const double rest = r.uffSeconds - r.uffCopySeconds - format;
    std::printf("  UFF %s, one thread: %.3f s = plain copy %.3f s + formatting %.3f s + "
                "%.3f s more (reading, putting each file in place whole, records); "
                "processor time %.3f s\n",
                what, r.uffSeconds, r.uffCopySeconds, format, rest, r.uffCpu);
  }
  if (calls.measured)
    std::printf("  system calls per file: %s\n", calls.detail.c_str());
  if (jobsPair.measured)
    std::printf("  --jobs 1 %.3f s, --jobs 2 %.3f s (best of %d); %u cores, shared with whatever "
                "else runs\n",
                jobsPair.one, jobsPair.two, reps, std::max(1u, std::thread::hardware_concurrency()));

  std::printf("\nProof and overview (aim: at most 1.5x)\n");
  std::printf("  %-52s %8.2fx\n", "ORVA --verify / without, DL 800", small.orvaVerify);
  std::printf("  %-52s %8.2fx   %s\n", "UFF --verify / without, DL 800", small.uffVerify,
              verdict(small.uffVerify <= 1.5));
  std::printf("  %-52s %8.2fx\n", "ORVA --verify / without, DL 6400", large.orvaVerify);
  std::printf("  %-52s %8.2fx   %s\n", "UFF --verify / without, DL 6400", large.uffVerify,
              verdict(large.uffVerify <= 1.5));
  for (const auto& [what, r] : {std::pair<const char*, const Ratios&>{"DL 800", small},
                                std::pair<const char*, const Ratios&>{"DL 6400", large}}) {
    char row[64];
    std::snprintf(row, sizeof row, "UFF --verify / without, --jobs %d, %s", DefaultJobs(), what);
    std::printf("  %-52s %8.2fx   %s\n", row, r.uffVerifyJobs, verdict(r.uffVerifyJobs <= 1.5));
  }
  const ListFigures listing = ListFolderFigures(root, 20000, std::min(reps, 3));
  std::printf("  %-52s %8.2fx   (%.3f s, %.3f s)\n",
              "--list of 20000 files / reading 512 bytes of each", listing.list / listing.heads,
              listing.list, listing.heads);

  std::printf("\nFurther figures\n");
  const int jobs = DefaultJobs();
  char what[64];
  std::snprintf(what, sizeof what, "UFF --jobs %d / plain copy, 2000 files of DL 800", jobs);
  std::printf("  %-52s %8.2fx   (--jobs 1 peak %.1f MB, --jobs %d %.1f MB)\n", what,
              small.uffJobs, small.uffPeakMB, jobs, small.uffJobsPeakMB);
  std::snprintf(what, sizeof what, "UFF --jobs %d / plain copy, 200 files of DL 6400", jobs);
  std::printf("  %-52s %8.2fx   (--jobs 1 peak %.1f MB, --jobs %d %.1f MB)\n", what,
              large.uffJobs, large.uffPeakMB, jobs, large.uffJobsPeakMB);
  std::printf("  %-52s %8.2fx\n", "ORVA / plain copy, DL 800", small.orva);
  // System calls are counted, not aimed at: time decides what is worth fewer of them.
  const char* callsRow = "system calls per file, 1,000 FRFs into one UFF file";
  if (calls.measured)
    std::printf("  %-52s %8.2f    (--jobs 1)\n", callsRow, calls.perFile);
  else
    std::printf("  %-52s %8s    (%s)\n", callsRow, "-", calls.detail.c_str());
  const char* perFileRow = "system calls per file, 1,000 FRFs to per-file UFF";
  if (perFileCalls.measured)
    std::printf("  %-52s %8.2f    (the check and the run, --jobs 1: %s)\n", perFileRow,
                perFileCalls.perFile, perFileCalls.detail.c_str());
  else
    std::printf("  %-52s %8s    (%s)\n", perFileRow, "-", perFileCalls.detail.c_str());
  const MatFigures mat = MatAndCopy(root, std::min(reps, 3));
  std::printf("  %-52s %8.2fx   aim at most 1.2 %s; peak %.1f MB for a %.1f MB file, aim under "
              "twice %s\n",
              "MATLAB file / plain copy, 2000 FRFs of DL 800", mat.seconds / mat.copy,
              verdict(mat.seconds <= 1.2 * mat.copy), mat.peakMB, mat.fileMB,
              verdict(mat.peakMB < 2 * mat.fileMB));
  std::printf("  %-52s %8.1f MB\n", "peak memory (ru_maxrss)", PeakMegabytes());
  fs::remove_all(root);
  return 0;
}

}  // namespace
}  // namespace kt

int main(int argc, char** argv) {
#ifdef KT_BENCH_WINDOW
  // The window's run is measured offscreen, with no display needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The display raises itself for each file it shows, which the offscreen platform only notes.
  static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QLatin1String("does not support raise()"))) previous(type, context, text);
  });
#endif
  return kt::Main(argc, argv);
}
