/*
 * Shared helpers for the export tests. MakeMeasurement builds a predictable measurement without
 * reading a file. ScratchDir gives each test its own directory, with settings_ already pointing at
 * it and sink_ recording messages. I16At and F32At decode fields from the bytes a writer produced.
 * A test derives from ScratchDir, adjusts settings_, writes, then checks the result with Read and
 * Entries.
 */
#pragma once
// Shared by the export tests: measurements built in memory, a scratch
// directory and little-endian reads of written bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/measurement.h"
#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "tests/support/recording_sink.h"
#include "tests/support/scratch_dir.h"

namespace kt::test {

// A measurement of the given type code with DataLength n: header texts filled to their read
// lengths, distinct values per point (Im 0 for the one-part kinds), distinct extremes.
inline Measurement MakeMeasurement(std::int32_t typeCode, std::int32_t n, double start = 0.0,
                                   double end = 800.0) {
  Measurement m;
  m.header.IntGroup1[0] = typeCode;
  // IntGroup1[3] holds DataLength; the loop below pushes n+1 points, indices 0 to n.
  m.header.IntGroup1[3] = n;
  m.header.AbscissaRange = {start, end};
  m.header.HeaderText1 = "FRF TEST RUN 7";
  m.header.HeaderText1.resize(80, ' ');
  m.header.HeaderText2 = "SECOND LINE OF TEXT";
  m.header.HeaderText2.resize(48, ' ');
  m.SourceFileName = "A001.DAT";
  const bool twoPart = IsTwoPart(KindOfTypeCode(typeCode));
  // Point i has Re 1.5 + 0.25i and, for two-part kinds, Im -1 - 0.125i; for i=4 that is (2.5,
  // -1.5). The extremes set below are fixed values, not taken from these points.
  for (std::int32_t i = 0; i <= n; ++i)
    m.MeasurementData.push_back({1.5f + 0.25f * static_cast<float>(i),
                                 twoPart ? -0.125f * static_cast<float>(i) - 1.0f : 0.0f});
  m.KindName = KindNameOf(KindOfTypeCode(typeCode));
  m.MinReal = -1.25f;
  m.MaxReal = 2.5f;
  m.MinImag = -3.75f;
  m.MaxImag = 4.0f;
  m.MinMagnitude = 0.5f;
  m.MaxMagnitude = 5.25f;
  return m;
}

class ScratchDir : public ::testing::Test {
 protected:
  // DestinationPath points at the fresh directory, so writes land there unless a test repoints it.
  void SetUp() override {
    dir_ = FreshScratchDir("kt_export_");
    settings_.DestinationPath = dir_.string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string Read(const std::filesystem::path& p) { return ReadFileBytes(p); }
  static void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    WriteFileBytes(p, bytes);
  }
  // Sorted so that tests can compare against a fixed vector whatever order the directory iterator
  // yields.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
  ExportSettings settings_;
  RecordingSink sink_;
};

// Reads low byte first, so bytes 0x34 0x12 give 0x1234. b.at throws std::out_of_range if the
// string is too short.
inline std::int16_t I16At(const std::string& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(b.at(at)) |
                                   (static_cast<std::uint8_t>(b.at(at + 1)) << 8));
}

inline float F32At(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  // i runs 3, 2, 1, 0, so the last byte ends up highest. Bytes 00 00 80 3F give 0x3F800000, which
  // bit_cast turns into 1.0f.
  for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<std::uint8_t>(b.at(at + i));
  return std::bit_cast<float>(v);
}

}  // namespace kt::test
