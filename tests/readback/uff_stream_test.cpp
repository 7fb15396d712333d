// A UFF file read one dataset at a time, from blocks of any size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/uff_geometry.h"
#include "export/uff_header.h"
#include "export/uff_writer.h"
#include "readback/block_source.h"
#include "readback/uff_stream.h"
#include "tests/export/test_support.h"

namespace kt {
namespace {

std::string Dataset(const Measurement& m, const char* a, const char* b, bool binary) {
  PreparedExport out;
  test::RecordingSink sink;
  ExportSettings s;
  s.exportOrva = false;
  s.uffBinary = binary;
  s.uffProfile = UffProfile::Complete;
  s.uffSingleFile = true;  // the dataset alone, as the single file takes it
  PrepareUffDataset(m, a, b, s, out, sink);
  return out.bytes;
}

// Every kind of dataset the program writes: 151 and 164, the geometry, text 58s of each kind
// and 58b, in one file.
std::string EveryDataset() {
  std::string file;
  AppendUffHeader("all.unv", "RUN", TimeStampOf(1'700'000'000), file);
  Geometry g;
  g.nodes = {{1, 0.5, -1e-3, 2}, {2, 1, 2, 3}, {3, 0, 0, 1e-17}};
  g.traces = {{1, 8, {1, 2, 3, 0, 1, 2, 3, 1, 2, 3}}};
  AppendUffGeometry(g, file);
  int k = 0;
  for (std::int32_t type : {101, 121, 125, 131, 137}) {
    Measurement m = test::MakeMeasurement(type, 5 + k, 0, 100);
    m.MeasurementData[1].Re = -1.2345678e-7f;
    file += Dataset(m, "Chan.A:1X", "Chan.B:-12Y", k % 2 == 1);
    ++k;
  }
  return file;
}

// Everything a dataset holds, as text, so that two readings compare in one step.
std::string Described(const UffDataset& d) {
  std::string s = std::to_string(d.number) + "@" + std::to_string(d.place) + "/" +
                  std::to_string(d.line) + ":";
  auto add = [&](auto v) { s += std::to_string(v) + ","; };
  switch (d.number) {
    case 58:
      for (const auto& l : d.d58.idLines) s += l + "|";
      add(d.d58.functionType), add(d.d58.responseNode), add(d.d58.referenceDirection);
      add(d.d58.numPoints), add(d.d58.xStart), add(d.d58.xIncrement), add(d.d58.binary);
      for (const auto& a : d.d58.axes) add(a.dataType), s += a.unitLabel;
      for (double v : d.d58.values) add(v);
      for (const DecimalField& f : d.d58.fields) add(f.digits), add(f.exponent), add(f.negative);
      break;
    case 151:
      for (const auto& r : d.d151.records) s += r + "|";
      break;
    case 164:
      add(d.d164.unitsCode), add(d.d164.temperatureOffset), s += d.d164.description;
      break;
    case 2411:
      for (const auto& n : d.nodes) add(n.label), add(n.x), add(n.y), add(n.z);
      break;
    case 82:
      add(d.d82.number), add(d.d82.colour), s += d.d82.label;
      for (int n : d.d82.nodes) add(n);
      break;
    default: break;
  }
  return s;
}

std::vector<std::string> ReadAll(std::string_view bytes, std::size_t block,
                                 UffValueReading reading, std::string* refusal = nullptr) {
  MemoryBlocks source(bytes, block);
  UffStream stream(source, reading, block);
  UffDataset d;
  std::vector<std::string> out;
  while (stream.Next(d)) out.push_back(Described(d));
  if (refusal) *refusal = stream.Refusal();
  EXPECT_TRUE(stream.Ended() != stream.Refused());
  return out;
}

TEST(UffStream, BlocksOfAnySizeGiveTheDatasetsOfTheWholeFile) {
  const std::string file = EveryDataset();
  for (UffValueReading reading :
       {UffValueReading::Skip, UffValueReading::Numbers, UffValueReading::Decimals}) {
    std::string why;
    const auto whole = ReadAll(file, file.size(), reading, &why);
    ASSERT_EQ(whole.size(), 9u) << why;  // 151, 164, 2411, 82, five 58s
    // Cut at every byte, and at every boundary of a few small sizes.
    for (std::size_t block : {1u, 2u, 7u, 80u, 82u, 1000u})
      EXPECT_EQ(ReadAll(file, block, reading), whole) << "block " << block;
  }
}

// A file cut anywhere is refused alike, whatever the blocks: never a dataset more or less.
TEST(UffStream, ACutFileIsRefusedAtTheSamePlaceWhateverTheBlocks) {
  const std::string file = EveryDataset();
  for (std::size_t cut = 1; cut < file.size(); cut += 97) {
    const std::string_view part(file.data(), cut);
    std::string whole, small;
    const auto a = ReadAll(part, part.size(), UffValueReading::Numbers, &whole);
    const auto b = ReadAll(part, 3, UffValueReading::Numbers, &small);
    EXPECT_EQ(a, b) << cut;
    EXPECT_EQ(whole, small) << cut;
  }
}

}  // namespace
}  // namespace kt
