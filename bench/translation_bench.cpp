// kt2710-bench: throughput of the batch translator's code path against a plain copy of the
// same byte volumes, on generated FRF files in a temporary folder.
//
//   kt2710-bench [--reps N]
//
// Then the aims it is held to, peak memory, and a queue of lowercase files queued upper-cased
// (as the window and the batch translator queue them) at two lengths, where time per file
// and memory must stay flat.
//
// Each figure is the best of N runs (default 5); output folders are emptied before every run,
// untimed, so that translations and copies both write new files.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "core/dof_list.h"
#include "core/path.h"
#include "core/reader.h"
#include "core/translation_run.h"
#include "export/exporter.h"
#include "export/format_e13.h"
#include "export/listing.h"
#include "export/verifier.h"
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
                         int reps, int jobs = 1, bool verify = false) {
  ExportSettings settings;
  settings.sourceDirectory = set.src.string();
  settings.DestinationPath = out.string();
  settings.exportOrva = orva;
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

struct Ratios {
  double orva = 0, uff = 0;
  double orvaVerify = 0, uffVerify = 0;  // with --verify, over the run without it
  double uffJobs = 0;                // UFF with one job per core, over the plain copy
  double uffPeakMB = 0, uffJobsPeakMB = 0;
};

Ratios RunSet(const fs::path& root, int files, int dataLength, int reps) {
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
  const Figures orvaVerify = TranslateAndCopy(set, out, copy, true, reps, 1, true);
  Row("ORVA --verify", orvaVerify.translation, set, set.inputBytes, orvaVerify.outputBytes,
      orvaVerify.copy);
  const Figures uffVerify = TranslateAndCopy(set, out, copy, false, reps, 1, true);
  Row("UFF --verify", uffVerify.translation, set, set.inputBytes, uffVerify.outputBytes,
      uffVerify.copy);
  // kt2710-translate's own run: --jobs 1 is the UFF translation above.
  const int jobs = DefaultJobs();
  const Figures uffJobs = TranslateAndCopy(set, out, copy, false, reps, jobs);
  char what[32];
  std::snprintf(what, sizeof what, "UFF, --jobs %d", jobs);
  Row(what, uffJobs.translation, set, set.inputBytes, uffJobs.outputBytes, uffJobs.copy);
  std::printf("  peak memory: UFF --jobs 1 %.1f MB, --jobs %d %.1f MB; processor time %.3f s "
              "and %.3f s\n",
              uff.peakMB, jobs, uffJobs.peakMB, uff.cpu, uffJobs.cpu);
  std::printf("  output: ORVA %.1f MB, UFF %.1f MB\n",
              static_cast<double>(orva.outputBytes) / kMB,
              static_cast<double>(uff.outputBytes) / kMB);

  fs::remove_all(set.src);
  fs::remove_all(out);
  fs::remove_all(copy);
  Ratios r;
  r.orva = orva.translation / orva.copy;
  r.uff = uff.translation / uff.copy;
  r.orvaVerify = orvaVerify.translation / orva.translation;
  r.uffVerify = uffVerify.translation / uff.translation;
  r.uffJobs = uffJobs.translation / uffJobs.copy;
  r.uffPeakMB = uff.peakMB;
  r.uffJobsPeakMB = uffJobs.peakMB;
  return r;
}

struct E13Figures {
  double lines = 0;   // ns per value on the UFF data-line path
  double single = 0;  // ns per value, one double at a time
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
  fig.single = BestSeconds(reps, [&] {
    for (std::size_t i = 0; i < kValues; ++i) {
      char* at = field + kE13Width * (i % 64);
      FormatE13(values[i], at);
      checksum += static_cast<unsigned char>(at[3]);
    }
  }) * 1e9 / kValues;
  fig.lines = BestSeconds(reps, [&] {
    FormatE13Rows(points, 3, kLineBytes, lines.data());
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
    ListFolder(dir, false, [&](const ListEntry& e) {
      out += ListEntryCsv(e);
      if (out.size() > 65536) {
        sink += out.size();
        out.clear();
      }
    }, nullptr);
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

int Main(int argc, char** argv) {
  int reps = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: kt2710-bench [--reps N]\n");
      return 2;
    }
  }
  const fs::path root = fs::temp_directory_path() /
                        ("kt2710-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
  fs::remove_all(root);
  fs::create_directories(root);
  std::printf("kt2710-bench: best of %d runs, files in %s\n", reps, root.string().c_str());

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
  std::printf("  on the UFF data-line path; one double at a time %.1f ns\n", e13.single);

  const ListFigures listing = ListFolderFigures(root, 20000, std::min(reps, 3));
  std::printf("\nListing (--list --csv) of 20000 analyser files: %.3f s; first 512 bytes of each "
              "read: %.3f s\n", listing.list, listing.heads);

  const Ratios small = RunSet(root, 2000, 800, reps);
  const Ratios large = RunSet(root, 200, 6400, reps);

  std::printf("\nTranslation time over plain-copy time (aim: ORVA 1.5x, UFF 2x)\n");
  std::printf("  DataLength  800: ORVA %.2fx, UFF %.2fx\n", small.orva, small.uff);
  std::printf("  DataLength 6400: ORVA %.2fx, UFF %.2fx\n", large.orva, large.uff);

  std::printf("\nAgainst the aims\n");
  std::printf("  %-52s %8.1f ns  (aim under 4)\n", "FormatE13 per value", e13.lines);
  std::printf("  %-52s %8.2fx   (aim 1.3x)\n",
              "UFF translation / plain copy, 2000 files of DL 800", small.uff);
  std::printf("  %-52s %8.2fx   (aim 1.5x)\n",
              "UFF translation / plain copy, 200 files of DL 6400", large.uff);
  std::printf("  %-52s %8.2fx   (aim 1.2x)\n", "ORVA translation / plain copy, DL 6400",
              large.orva);
  const int jobs = DefaultJobs();
  char what[64];
  std::snprintf(what, sizeof what, "UFF --jobs %d / plain copy, 2000 files of DL 800", jobs);
  std::printf("  %-52s %8.2fx   (--jobs 1 peak %.1f MB, --jobs %d %.1f MB)\n", what,
              small.uffJobs, small.uffPeakMB, jobs, small.uffJobsPeakMB);
  std::snprintf(what, sizeof what, "UFF --jobs %d / plain copy, 200 files of DL 6400", jobs);
  std::printf("  %-52s %8.2fx   (--jobs 1 peak %.1f MB, --jobs %d %.1f MB)\n", what,
              large.uffJobs, large.uffPeakMB, jobs, large.uffJobsPeakMB);
  std::printf("  %-52s %8.2fx   (aim 1.5x)\n", "ORVA --verify / without, DL 800", small.orvaVerify);
  std::printf("  %-52s %8.2fx   (aim 1.5x)\n", "UFF --verify / without, DL 800", small.uffVerify);
  std::printf("  %-52s %8.2fx   (aim 1.5x)\n", "ORVA --verify / without, DL 6400", large.orvaVerify);
  std::printf("  %-52s %8.2fx   (aim 1.5x)\n", "UFF --verify / without, DL 6400", large.uffVerify);
  std::printf("  %-52s %8.2fx   (aim 1.5x)\n", "--list of 20000 files / reading 512 bytes of each",
              listing.list / listing.heads);
  std::printf("  %-52s %8.1f MB\n", "peak memory (ru_maxrss)", PeakMegabytes());
  fs::remove_all(root);
  return 0;
}

}  // namespace
}  // namespace kt

int main(int argc, char** argv) { return kt::Main(argc, argv); }
