// The verifying exporter: an output that does not read back as its measurement is reported
// with its first difference and does not count as written.

#include <gtest/gtest.h>

#include "export/exporter.h"
#include "export/orva_writer.h"
#include "readback/verifier.h"
#include "tests/export/test_support.h"
#include "tests/support/write_at_once.h"

namespace kt {
namespace {

// Writes the ORVA file of a measurement whose point 1 differs from the one it was handed.
class LyingExporter : public StagedExporter {
 public:
  void EndRun(MessageSink&) override {}
  void Prepare(const Measurement& m, const DofList& list, int groupIndex,
               const ExportSettings& settings, PreparedExport& out,
               MessageSink& sink) const override {
    Measurement changed = m;
    changed.MeasurementData[1].Re += 1.0f;
    const auto g = static_cast<std::size_t>(groupIndex);
    PrepareOrvaFile(changed, list[g + 1], list[g + 2], settings, out, sink);
  }
  ExportResult Commit(const PreparedExport& prepared, const ExportSettings& settings, bool,
                      MessageSink& sink) override {
    return CommitOrvaFile(prepared, settings, sink);
  }
};

// Builds outputs as the file exporter does and, as told, writes other bytes than it built or
// builds them wrong: one value's first digit (or ORVA bit) changed.
class TamperingExporter : public StagedExporter {
 public:
  enum class Fault { WritesOtherBytes, BuildsWrongBytes };
  explicit TamperingExporter(Fault fault) : fault_(fault) {}
  void EndRun(MessageSink& sink) override { files_.EndRun(sink); }
  void Prepare(const Measurement& m, const DofList& list, int groupIndex,
               const ExportSettings& settings, PreparedExport& out,
               MessageSink& sink) const override {
    files_.Prepare(m, list, groupIndex, settings, out, sink);
    if (fault_ == Fault::BuildsWrongBytes) Tamper(out);
  }
  ExportResult Commit(const PreparedExport& prepared, const ExportSettings& settings,
                      bool lastGroup, MessageSink& sink) override {
    if (fault_ == Fault::BuildsWrongBytes) return files_.Commit(prepared, settings, lastGroup, sink);
    PreparedExport other = prepared;
    Tamper(other);
    return files_.Commit(other, settings, lastGroup, sink);
  }

 private:
  static void Tamper(PreparedExport& p) {
    if (p.orva) {
      p.bytes[652 + 1] = static_cast<char>(p.bytes[652 + 1] ^ 0x10);  // point 0 Re
      return;
    }
    std::size_t at = 0;
    for (int line = 0; line < 13; ++line) at = p.bytes.find("\r\n", at) + 2;
    char& digit = p.bytes[at + 2];  // point 0 Re, its first digit
    digit = digit == '9' ? '8' : static_cast<char>(digit + 1);
  }
  Fault fault_;
  FileExporter files_;
};

class Verifying : public test::ScratchDir {};

// An output read back where it was built is checked in place too: a file that does not hold
// the bytes built is read again and found, and so are bytes built wrong.
TEST_F(Verifying, BytesBuiltWrongOrWrittenOtherwiseAreFound) {
  const Measurement m = test::MakeMeasurement(131, 4, 0, 100);
  const DofList list = {"A001.DAT", "Chan.A:1X", "Chan.B:2Y", ""};
  for (const auto fault : {TamperingExporter::Fault::WritesOtherBytes,
                           TamperingExporter::Fault::BuildsWrongBytes}) {
    for (bool orva : {true, false}) {
      SCOPED_TRACE(std::string(orva ? "ORVA" : "UFF") +
                   (fault == TamperingExporter::Fault::WritesOtherBytes ? ", written otherwise"
                                                                       : ", built wrong"));
      ExportSettings s = settings_;
      s.exportOrva = orva;
      TamperingExporter tampering(fault);
      VerifyingExporter verifying(tampering);
      PreparedExport prepared;
      verifying.Prepare(m, list, 0, s, prepared, sink_);
      EXPECT_FALSE(verifying.Commit(prepared, s, true, sink_).written);
      ASSERT_EQ(sink_.count(), 1);
      EXPECT_NE(sink_.messages[0].reason.find("point 0 Re: file "), std::string::npos)
          << sink_.messages[0].reason;
      EXPECT_EQ(verifying.mismatches(), 1);
      sink_.messages.clear();
    }
  }
}


TEST_F(Verifying, AFileThatDiffersIsReportedAndNotCountedAsWritten) {
  const Measurement m = test::MakeMeasurement(131, 4, 0, 100);
  const DofList list = {"A001.DAT", "Chan.A:1X", "Chan.B:2Y", ""};
  LyingExporter lying;
  VerifyingExporter verifying(lying);
  const ExportResult result = test::ExportAtOnce(verifying, m, list, 0, settings_, true, sink_);
  EXPECT_FALSE(result.written);
  ASSERT_EQ(sink_.count(), 1);
  EXPECT_EQ(sink_.messages[0].text, "The written file does not read back as its measurement.");
  EXPECT_EQ(sink_.messages[0].reason, "001X002Y.FRF: point 1 Re: file 2.75, measurement 1.75");
  EXPECT_EQ(verifying.mismatches(), 1);
}

TEST_F(Verifying, TrueFilesPassThroughBothPathsAndTheSingleFile) {
  const Measurement m = test::MakeMeasurement(125, 6, 0, 100);
  const DofList list = {"A001.DAT", "Chan.A:1X", "Chan.B:2Y", "",
                        "A002.DAT", "Chan.A:1Y", "Chan.B:2Y", ""};
  for (bool orva : {true, false}) {
    for (bool single : {false, true}) {
      SCOPED_TRACE(std::string(orva ? "ORVA" : "UFF") + (single ? " single" : ""));
      ExportSettings s = settings_;
      s.exportOrva = orva;
      s.uffSingleFile = single;
      FileExporter files;
      VerifyingExporter verifying(files);
      EXPECT_TRUE(test::ExportAtOnce(verifying, m, list, 0, s, false, sink_).written);
      PreparedExport prepared;
      verifying.Prepare(m, list, 4, s, prepared, sink_);
      EXPECT_TRUE(verifying.Commit(prepared, s, true, sink_).written);
      verifying.EndRun(sink_);
      EXPECT_EQ(sink_.count(), 0) << (sink_.count() ? sink_.messages[0].reason : "");
      EXPECT_EQ(verifying.mismatches(), 0);
    }
  }
}

// Every kind through the complete profile and 58b, per file and into the single file, with
// calibrations and units that make the SI factor far from 1: the verifier's expected values come
// from the same SiValue the writer uses, so they agree bit for bit in 58b.
TEST_F(Verifying, CompleteProfileAndBinaryReadBackForEveryKind) {
  const DofList list = {"A001.DAT", "Chan.A:1X", "Chan.B:2Y", ""};
  for (std::int32_t typeCode : {101, 121, 125, 131, 137}) {
    Measurement m = test::MakeMeasurement(typeCode, 7, 0, 100);
    for (std::size_t i = 0; i < m.MeasurementData.size(); ++i)
      m.RawData.push_back({0.1f * static_cast<float>(i) + 0.3f, -0.7f * static_cast<float>(i)});
    for (bool binary : {false, true}) {
      for (bool single : {false, true}) {
        for (bool fixedA : {false, true}) {
          SCOPED_TRACE(std::to_string(typeCode) + (binary ? " 58b" : " text") +
                       (single ? " single" : "") + (fixedA ? " A fixed" : ""));
          ExportSettings s = settings_;
          s.exportOrva = false;
          s.uffProfile = UffProfile::Complete;
          s.uffBinary = binary;
          s.uffSingleFile = single;
          s.channelAFixed = fixedA;
          s.channels[kChannelA].CalibrationFactor = 2.5;
          s.channels[kChannelB].CalibrationFactor = 0.1;
          s.channels[kChannelB].UnitIndex = 7;  // g
          FileExporter files;
          VerifyingExporter verifying(files);
          EXPECT_TRUE(test::ExportAtOnce(verifying, m, list, 0, s, true, sink_).written);
          verifying.EndRun(sink_);
          EXPECT_EQ(sink_.count(), 0) << (sink_.count() ? sink_.messages[0].reason : "");
          sink_.messages.clear();
        }
      }
    }
  }
}

}  // namespace
}  // namespace kt
