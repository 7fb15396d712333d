#include "core/translation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/reader.h"
#include "export/exporter.h"
#include "tests/export/dataset58_reader.h"
#include "tools/sample_data.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/recording_sink.h"

namespace kt {

void PrintTo(const RunProgress& p, std::ostream* os) {
  *os << "{" << p.groupIndex << ", " << p.groupCount << ", \"" << p.sourceName << "\", \""
      << p.outputName << "\", " << (p.exported ? "exported" : "skipped") << "}";
}

namespace {

namespace fs = std::filesystem;

using test::RecordingSink;

// Hands out its settings, records every step, and after each step (counted from 1) may change
// the settings for the next measurement or ask for the run to end.
class RecordingHost : public RunHost {
 public:
  ExportSettings Settings() override {
    ++settingsReads;
    return settings;
  }
  RunStep AfterMeasurement(const RunProgress& progress) override {
    steps.push_back(progress);
    const int n = static_cast<int>(steps.size());
    if (throwAfter == n) throw std::runtime_error("the host gave up");
    if (change) change(n, settings);
    return abortAfter == n ? RunStep::Abort : RunStep::Continue;
  }

  ExportSettings settings;
  int settingsReads = 0;
  std::vector<RunProgress> steps;
  int abortAfter = 0;
  int throwAfter = 0;
  std::function<void(int step, ExportSettings&)> change;
};

constexpr int kN = 8;  // DataLength of the files below

// File k's values: Re 100k + i, Im -(100k + i), so every output shows whose data it holds.
SampleFile FrfFile(const std::string& name, int k, std::int32_t typeCode = 131) {
  SampleFile f;
  f.name = name;
  f.typeCode = typeCode;
  f.dataLength = kN;
  f.abscissaEnd = 400;
  f.headerText1 = "RUN TEST " + name;
  for (int i = 0; i <= kN; ++i) {
    f.re.push_back(static_cast<float>(100 * k + i));
    f.im.push_back(-static_cast<float>(100 * k + i));
  }
  return f;
}

float F32At(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b.at(at + i));
  return std::bit_cast<float>(v);
}

constexpr std::size_t kOrvaDataOffset = 652;

// Members are public so that the tables of cases below can prepare a run.
class TranslationRunTest : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = test::FreshScratchDir("kt_run_");
    fs::create_directories(src_ = root_ / "src");
    fs::create_directories(out_ = root_ / "out");
    host_.settings.sourceDirectory = src_.string();
    host_.settings.DestinationPath = out_.string();
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const SampleFile& f) { WriteBytes(src_ / f.name, MakeAnalyserFile(f)); }
  static void WriteBytes(const fs::path& p, const std::string& bytes) {
    test::WriteFileBytes(p, bytes);
  }
  static std::string Read(const fs::path& p) { return test::ReadFileBytes(p); }
  void Queue(const std::string& name, const std::string& a, const std::string& b) {
    list_.insert(list_.end(), {name, "Chan.A:" + a, "Chan.B:" + b, ""});
  }
  // Files k = 1, 2, 3 named A1.DAT, B2.DAT, C3.DAT, queued with DOFs kX and 9Z.
  void WriteAndQueueThree() {
    for (int k = 1; k <= 3; ++k) {
      const std::string name = std::string(1, static_cast<char>('A' + k - 1)) +
                               std::to_string(k) + ".DAT";
      Write(FrfFile(name, k));
      Queue(name, std::to_string(k) + "X", "9Z");
    }
  }
  RunSummary Run() { return RunTranslation(state_, list_, host_, exporter_, sink_); }

  // Every file below out_, relative to it, sorted.
  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(out_))
      if (e.is_regular_file()) names.push_back(e.path().lexically_relative(out_).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<test::Dataset58> Datasets(const std::string& name) const {
    const std::string text = Read(out_ / name);
    test::Dataset58Reader reader(text);
    auto all = reader.ReadAll();
    EXPECT_TRUE(all) << name << ": " << reader.error();
    return all ? *all : std::vector<test::Dataset58>{};
  }
  std::vector<int> ReferenceNodes(const std::string& name) const {
    std::vector<int> nodes;
    for (const auto& d : Datasets(name)) nodes.push_back(d.referenceNode);
    return nodes;
  }
  // The first real value of an output file: ORVA by its extension, UFF otherwise (the last
  // dataset of the file).
  float FirstValue(const std::string& name) const {
    if (fs::path(name).extension() == ".FRF") return F32At(Read(out_ / name), kOrvaDataOffset);
    const auto all = Datasets(name);
    return all.empty() || all.back().re.empty() ? -1.0f : all.back().re[0];
  }

  fs::path root_, src_, out_;
  DofList list_;
  ProgramState state_;
  RecordingHost host_;
  FileExporter exporter_;
  RecordingSink sink_;
};

TEST_F(TranslationRunTest, TranslatesEveryFileInOrderAndReportsEachStep) {
  WriteAndQueueThree();
  list_[4] = "  B2.DAT ";  // the progress shows the name trimmed
  const RunSummary s = Run();

  EXPECT_EQ(s.groups, 3);
  EXPECT_EQ(s.exported, 3);
  EXPECT_EQ(s.skipped, 0);
  EXPECT_FALSE(s.aborted);
  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_EQ(host_.settingsReads, 3);
  const std::vector<RunProgress> expected = {
      {0, 3, "A1.DAT", "001X009Z.FRF", true},
      {4, 3, "B2.DAT", "002X009Z.FRF", true},
      {8, 3, "C3.DAT", "003X009Z.FRF", true},
  };
  EXPECT_EQ(host_.steps, expected);
  EXPECT_EQ(Outputs(),
            (std::vector<std::string>{"001X009Z.FRF", "002X009Z.FRF", "003X009Z.FRF"}));
  for (int k = 1; k <= 3; ++k) {
    const std::string name = "00" + std::to_string(k) + "X009Z.FRF";
    EXPECT_EQ(fs::file_size(out_ / name), 652u + 8u * (kN + 1)) << name;
    EXPECT_EQ(FirstValue(name), 100.0f * k) << name;
  }
  EXPECT_EQ(state_.CurrentFileName, "003X009Z.FRF");
  EXPECT_EQ(state_.measurement.SourceFileName, "C3.DAT");
}

TEST_F(TranslationRunTest, AHostThatThrowsStillGetsTheSingleFileClosed) {
  WriteAndQueueThree();
  host_.settings.exportOrva = false;
  host_.settings.uffSingleFile = true;
  host_.settings.uffSingleFileName = "run.uff";
  host_.throwAfter = 1;
  EXPECT_THROW(Run(), std::runtime_error);
  EXPECT_FALSE(exporter_.SingleFileOpen());
  EXPECT_EQ(Outputs(), std::vector<std::string>{"run.uff"});
  EXPECT_EQ(ReferenceNodes("run.uff"), std::vector<int>{1});
}

// The real exporter, except that its n-th measurement throws.
class ThrowingExporter : public Exporter {
 public:
  ThrowingExporter(Exporter& inner, int throwAt, std::function<void()> thrower)
      : inner_(inner), throwAt_(throwAt), thrower_(std::move(thrower)) {}
  ExportResult Export(const Measurement& m, const DofList& list, int groupIndex,
                      const ExportSettings& settings, const Tables& tables, bool lastGroup,
                      MessageSink& sink) override {
    if (++calls_ == throwAt_) thrower_();
    return inner_.Export(m, list, groupIndex, settings, tables, lastGroup, sink);
  }
  void EndRun(MessageSink& sink) override {
    ++endRuns;
    inner_.EndRun(sink);
  }
  int endRuns = 0;

 private:
  Exporter& inner_;
  int throwAt_;
  int calls_ = 0;
  std::function<void()> thrower_;
};

struct ThrowCase {
  const char* what;
  std::function<void()> thrower;
  std::string text;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.what; }

class TranslationRunStepThrows : public TranslationRunTest,
                                 public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(TranslationRunStepThrows, IsReportedOnceAndTheRunGoesOn) {
  const ThrowCase& c = GetParam();
  WriteAndQueueThree();
  ThrowingExporter exporter(exporter_, 2, c.thrower);
  const RunSummary s = RunTranslation(state_, list_, host_, exporter, sink_);

  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, c.text);
  EXPECT_EQ(sink_.messages[0].title, "Error Message");
  EXPECT_EQ(sink_.messages[0].subject, "B2.DAT");
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"001X009Z.FRF", "003X009Z.FRF"}));
  EXPECT_EQ(s.exported, 2);
  EXPECT_EQ(s.skipped, 1);
  ASSERT_EQ(host_.steps.size(), 3u);
  const RunProgress second{4, 3, "B2.DAT", "", false};
  EXPECT_EQ(host_.steps[1], second);
  EXPECT_EQ(exporter.endRuns, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslationRunStepThrows,
    ::testing::Values(
        ThrowCase{"OutOfMemory", [] { throw std::bad_alloc(); },
                  "File I/O Error.Please check the path."},
        ThrowCase{"PathFileAccess",
                  [] {
                    throw std::filesystem::filesystem_error(
                        "in the way", std::make_error_code(std::errc::permission_denied));
                  },
                  "Directory is already existing."},
        ThrowCase{"OtherSystemError",
                  [] { throw std::system_error(std::make_error_code(std::errc::io_error)); },
                  "File I/O Error.Please check the path."}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(TranslationRunTest, AQueueEmptiedDuringTheRunIsStillTranslatedAsItWas) {
  WriteAndQueueThree();
  host_.change = [this](int, ExportSettings&) {
    list_.clear();
    list_.shrink_to_fit();
  };
  const RunSummary s = Run();
  EXPECT_EQ(s.exported, 3);
  ASSERT_EQ(host_.steps.size(), 3u);
  EXPECT_EQ(host_.steps[2].sourceName, "C3.DAT");
  EXPECT_EQ(Outputs(),
            (std::vector<std::string>{"001X009Z.FRF", "002X009Z.FRF", "003X009Z.FRF"}));
}

struct AbortCase {
  int abortAfter;
  std::vector<std::string> outputs;
  bool aborted;  // an abort after the last file ends nothing
};

class TranslationRunAbort : public TranslationRunTest,
                            public ::testing::WithParamInterface<AbortCase> {};

TEST_P(TranslationRunAbort, FilesAfterTheAbortAreNotRead) {
  const AbortCase& c = GetParam();
  WriteAndQueueThree();
  host_.abortAfter = c.abortAfter;
  const RunSummary s = Run();

  EXPECT_EQ(s.aborted, c.aborted);
  EXPECT_EQ(s.exported, c.abortAfter);
  EXPECT_EQ(static_cast<int>(host_.steps.size()), c.abortAfter);
  EXPECT_EQ(host_.settingsReads, c.abortAfter);
  EXPECT_EQ(Outputs(), c.outputs);
  EXPECT_EQ(state_.measurement.SourceFileName,
            list_[static_cast<std::size_t>(4 * (c.abortAfter - 1))]);
  EXPECT_TRUE(sink_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    AfterEachFile, TranslationRunAbort,
    ::testing::Values(AbortCase{1, {"001X009Z.FRF"}, true},
                      AbortCase{2, {"001X009Z.FRF", "002X009Z.FRF"}, true},
                      AbortCase{3, {"001X009Z.FRF", "002X009Z.FRF", "003X009Z.FRF"}, false}));

struct SettingsChangeCase {
  const char* what;
  std::function<void(ExportSettings&)> change;  // made by the host after the first file
  std::vector<std::string> outputs;
  std::string second;  // the second file's output
  float secondValue;
};

void PrintTo(const SettingsChangeCase& c, std::ostream* os) { *os << c.what; }

class TranslationRunSettingsChange : public TranslationRunTest,
                                     public ::testing::WithParamInterface<SettingsChangeCase> {};

TEST_P(TranslationRunSettingsChange, TakesEffectAtTheNextMeasurement) {
  const SettingsChangeCase& c = GetParam();
  WriteAndQueueThree();
  list_.resize(8);
  host_.change = [&c](int step, ExportSettings& s) {
    if (step == 1) c.change(s);
  };
  fs::create_directories(out_ / "other");
  Run();

  EXPECT_TRUE(sink_.messages.empty()) << sink_.messages.front().text;
  EXPECT_EQ(Outputs(), c.outputs);
  EXPECT_EQ(FirstValue("001X009Z.FRF"), 100.0f) << "the first file keeps the settings in force";
  EXPECT_EQ(FirstValue(c.second), c.secondValue);
  EXPECT_EQ(host_.steps.at(1).outputName, fs::path(c.second).filename().string());
  EXPECT_EQ(state_.CurrentFileName, fs::path(c.second).filename().string());
  EXPECT_FALSE(exporter_.SingleFileOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslationRunSettingsChange,
    ::testing::Values(
        SettingsChangeCase{"OrvaToUff", [](ExportSettings& s) { s.exportOrva = false; },
                           {"001X009Z.FRF", "002X009Z.asc"}, "002X009Z.asc", 200.0f},
        SettingsChangeCase{"UffExtension",
                           [](ExportSettings& s) {
                             s.exportOrva = false;
                             s.UffExtension = "unv";
                           },
                           {"001X009Z.FRF", "002X009Z.unv"}, "002X009Z.unv", 200.0f},
        SettingsChangeCase{"UffSingleFile",
                           [](ExportSettings& s) {
                             s.exportOrva = false;
                             s.uffSingleFile = true;
                             s.uffSingleFileName = "all.uff";
                           },
                           {"001X009Z.FRF", "all.uff"}, "all.uff", 200.0f},
        SettingsChangeCase{"CalibrationFactor",
                           [](ExportSettings& s) { s.channels[kChannelA].CalibrationFactor = 2.0; },
                           {"001X009Z.FRF", "002X009Z.FRF"}, "002X009Z.FRF", 400.0f},
        SettingsChangeCase{"Destination",
                           [](ExportSettings& s) {
                             s.DestinationPath =
                                 (fs::path(s.DestinationPath) / "other").string();
                           },
                           {"001X009Z.FRF", "other/002X009Z.FRF"}, "other/002X009Z.FRF",
                           200.0f}),
    [](const auto& info) { return std::string(info.param.what); });

struct SingleFileCase {
  int abortAfter;  // 0: never
  std::vector<int> nodes;
};

class TranslationRunSingleFile : public TranslationRunTest,
                                 public ::testing::WithParamInterface<SingleFileCase> {};

TEST_P(TranslationRunSingleFile, TheFileIsClosedAndTheNextRunReplacesIt) {
  const SingleFileCase& c = GetParam();
  WriteAndQueueThree();
  host_.settings.exportOrva = false;
  host_.settings.uffSingleFile = true;
  host_.settings.uffSingleFileName = "run.uff";
  host_.abortAfter = c.abortAfter;
  Run();

  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_FALSE(exporter_.SingleFileOpen());
  EXPECT_EQ(Outputs(), std::vector<std::string>{"run.uff"}) << "no temporary file is left";
  EXPECT_EQ(ReferenceNodes("run.uff"), c.nodes);
  for (const auto& step : host_.steps) EXPECT_EQ(step.outputName, "run.uff");
  EXPECT_EQ(state_.CurrentFileName, "run.uff");

  // The next run, over the third file only, starts the file afresh.
  list_.erase(list_.begin(), list_.begin() + 8);
  host_.abortAfter = 0;
  Run();
  EXPECT_FALSE(exporter_.SingleFileOpen());
  EXPECT_EQ(Outputs(), std::vector<std::string>{"run.uff"});
  EXPECT_EQ(ReferenceNodes("run.uff"), std::vector<int>{3});
}

INSTANTIATE_TEST_SUITE_P(AbortedOrNot, TranslationRunSingleFile,
                         ::testing::Values(SingleFileCase{0, {1, 2, 3}},
                                           SingleFileCase{1, {1}},
                                           SingleFileCase{2, {1, 2}}));

TEST_F(TranslationRunTest, ASingleFileThatCannotBeOpenedEndsTheRun) {
  WriteAndQueueThree();
  host_.settings.exportOrva = false;
  host_.settings.uffSingleFile = true;
  host_.settings.DestinationPath = (out_ / "missing").string();
  const RunSummary s = Run();

  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, "File I/O Error.76");
  EXPECT_TRUE(s.aborted);
  EXPECT_EQ(s.exported, 0);
  EXPECT_EQ(host_.settingsReads, 1);
  EXPECT_EQ(state_.measurement.SourceFileName, "A1.DAT") << "no later file is read";
  EXPECT_TRUE(Outputs().empty());
}

TEST_F(TranslationRunTest, AnIncompleteLastGroupIsNotTranslated) {
  WriteAndQueueThree();
  list_.resize(9);  // two groups and the third file's name
  const RunSummary s = Run();

  EXPECT_EQ(s.groups, 2);
  EXPECT_EQ(s.exported, 2);
  ASSERT_EQ(host_.steps.size(), 2u);
  EXPECT_EQ(host_.steps[1].groupCount, 2);
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"001X009Z.FRF", "002X009Z.FRF"}));
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(TranslationRunTest, AnEmptyListReadsAndWritesNothing) {
  Write(FrfFile("A1.DAT", 1));
  list_ = {"A1.DAT", "Chan.A:1X", "Chan.B:9Z"};  // not one whole group
  state_.CurrentFileName = "before.txt";
  for (const DofList& list : {DofList{}, list_}) {
    const RunSummary s = RunTranslation(state_, list, host_, exporter_, sink_);
    EXPECT_EQ(s.groups, 0);
    EXPECT_EQ(s.exported + s.skipped, 0);
    EXPECT_FALSE(s.aborted);
  }
  EXPECT_EQ(host_.settingsReads, 0);
  EXPECT_TRUE(host_.steps.empty());
  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_TRUE(Outputs().empty());
  EXPECT_EQ(state_.CurrentFileName, "before.txt");
  EXPECT_TRUE(state_.measurement.SourceFileName.empty());
}

// The second of three files cannot be translated. Its output name already holds a good file
// from an earlier run, which must survive; the third file is translated.
struct BadEntryCase {
  const char* what;
  std::function<void(TranslationRunTest&)> prepare;  // writes B2.DAT, or not
  std::string text;
  std::string title;
};

void PrintTo(const BadEntryCase& c, std::ostream* os) { *os << c.what; }

class TranslationRunBadEntry : public TranslationRunTest,
                               public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(TranslationRunBadEntry, IsReportedOnceAndNotExported) {
  const BadEntryCase& c = GetParam();
  WriteAndQueueThree();
  fs::remove(src_ / "B2.DAT");
  WriteBytes(out_ / "002X009Z.FRF", "an earlier good file");
  c.prepare(*this);
  const RunSummary s = Run();

  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text, c.text);
  EXPECT_EQ(sink_.messages[0].title, c.title);
  EXPECT_EQ(sink_.messages[0].subject, "B2.DAT");
  EXPECT_EQ(Read(out_ / "002X009Z.FRF"), "an earlier good file");
  EXPECT_EQ(Outputs(),
            (std::vector<std::string>{"001X009Z.FRF", "002X009Z.FRF", "003X009Z.FRF"}));
  EXPECT_EQ(FirstValue("003X009Z.FRF"), 300.0f);
  EXPECT_EQ(s.exported, 2);
  EXPECT_EQ(s.skipped, 1);
  ASSERT_EQ(host_.steps.size(), 3u);
  const RunProgress second{4, 3, "B2.DAT", "", false};
  EXPECT_EQ(host_.steps[1], second);
  EXPECT_EQ(state_.CurrentFileName, "003X009Z.FRF");
}

SampleFile WithDataLength(std::int32_t n) {
  SampleFile f = FrfFile("B2.DAT", 2);
  f.dataLength = n;
  f.re.resize(4);
  f.im.resize(4);
  return f;
}

const std::string kReadFailed = "File I/O Error.Please check the path.";

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslationRunBadEntry,
    ::testing::Values(
        BadEntryCase{"Missing", [](TranslationRunTest&) {}, kReadFailed, ""},
        BadEntryCase{"UnknownTypeCode",
                     [](TranslationRunTest& t) {
                       t.Write(
                           FrfFile("B2.DAT", 2, 150));
                     },
                     "The measurement type of B2.DAT (type code 150) is not supported.",
                     "Error Message"},
        BadEntryCase{"DataLengthAboveTheLimit",
                     [](TranslationRunTest& t) {
                       t.Write(WithDataLength(40000));
                     },
                     kReadFailed, ""},
        BadEntryCase{"NegativeDataLength",
                     [](TranslationRunTest& t) {
                       t.Write(WithDataLength(-1));
                     },
                     kReadFailed, ""},
        BadEntryCase{"ShorterThanItsHeader",
                     [](TranslationRunTest& t) {
                       SampleFile f = FrfFile("B2.DAT", 2);
                       f.fileSize = 100;
                       t.Write(f);
                     },
                     kReadFailed, ""},
        BadEntryCase{"CalibrationDivisorZero",
                     [](TranslationRunTest& t) {
                       // Channel B's factor is 0 for the second file only.
                       t.Write(FrfFile("B2.DAT", 2));
                       t.host_.change = [](int step, ExportSettings& s) {
                         s.channels[kChannelB].CalibrationFactor = step == 1 ? 0.0 : 1.0;
                       };
                     },
                     kReadFailed, ""},
        BadEntryCase{"UnencodableLabel",
                     [](TranslationRunTest& t) {
                       t.Write(FrfFile("B2.DAT", 2));
                       t.list_[5] = "Chan.A:2";
                     },
                     "The DOF label \"2\" of channel A (B2.DAT) cannot be encoded: a label is "
                     "a whole point number up to 3276 and one of the direction letters X, Y, "
                     "Z, R, T, P. The file is not translated.",
                     "Error Message"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kt
