// The MATLAB file: the Level 5 encoding byte for byte, the matrix assembled from a queue, the
// size limit, and the file a run leaves, aborted or not.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "export/mat_export.h"
#include "export/mat_file.h"
#include "../support/recording_sink.h"
#include "../support/scratch_dir.h"

namespace kt {
namespace {

// Each int becomes one char, so values up to 0xFF land as raw bytes.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// The header is the text, spaces up to 116, eight zero bytes, then the version 0x0100 and the IM
// mark, both little-endian. The scalar takes 64 bytes: an 8-byte tag whose size of 56 leaves
// itself out, 16 bytes of flags, 16 of dimensions, 8 for the name packed as a small element, and
// 16 for the double.
TEST(MatFile, HeaderThenAScalarAsMatlabLaysItOut) {
  const std::string file = EncodeMatFile("MATLAB 5.0 MAT-file, test", {{"a", MatScalar(1.0)}});
  ASSERT_EQ(file.size(), 128u + 64u);
  EXPECT_EQ(file.substr(0, 25), "MATLAB 5.0 MAT-file, test");
  EXPECT_EQ(file.substr(25, 116 - 25), std::string(116 - 25, ' '));
  EXPECT_EQ(file.substr(116, 12), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 'I', 'M'}));
  const std::string expected = Bytes({
      14, 0, 0, 0, 56, 0, 0, 0,                   // miMATRIX, 56 bytes
      6, 0, 0, 0, 8, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0,  // flags: mxDOUBLE
      5, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // dimensions 1 x 1
      1, 0, 1, 0, 'a', 0, 0, 0,                    // name, small element
      9, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});  // 1.0
  EXPECT_EQ(file.substr(128), expected);
}

// A negative quiet NaN and a signalling NaN both become the positive quiet NaN's eight bytes. The
// two doubles fill the data exactly, so they are the last 16 bytes.
TEST(MatFile, EveryNaNIsTheOneQuietNaN) {
  MatArray a = MatDoubleColumn({-std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::signaling_NaN()});
  const std::string file = EncodeMatFile("", {{"n", a}});
  const std::string nan = Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x7F});
  EXPECT_EQ(file.substr(file.size() - 16), nan + nan);
}

// Each class's element: the size the encoder announces is the size it writes, small elements
// take 8 bytes and others end on an 8-byte boundary.
TEST(MatFile, SizesOfEachClassAndElementForm) {
  // Each size counts an 8-byte tag, 16 bytes of flags and 16 of dimensions, then the name and the
  // data. A payload of up to four bytes is an 8-byte small element. A longer one takes a tag plus
  // the payload rounded up to 8, so abc (6 bytes of UTF-16) takes 16, and a 5-byte name also takes
  // 16.
  MatArray complex = MatDoubleColumn({1, 2, 3});
  complex.complex = true;
  complex.imag = {4, 5, 6};
  MatArray logical;
  logical.type = MatClass::Logical;
  logical.dims = {1, 3};
  logical.logical = {1, 0, 1};
  MatArray int32;
  int32.type = MatClass::Int32;
  int32.dims = {1, 1};
  int32.int32 = {-3};
  // The struct counts a small element for the name length and 64 bytes for two names. Each of its
  // four elements has an empty 8-byte name, and empty text is a bare tag.
  MatArray strct;
  strct.type = MatClass::Struct;
  strct.dims = {1, 2};
  strct.fieldNames = {"x", "longer_name"};
  strct.elements = {MatScalar(1), MatLatin1Text("ab"), MatScalar(2), MatLatin1Text("")};
  const struct {
    const char* name;
    MatArray value;
    std::uint64_t bytes;  // tag included
  } cases[] = {
      {"c", complex, 8 + 16 + 16 + 8 + (8 + 24) * 2},
      {"l", logical, 8 + 16 + 16 + 8 + 8},
      {"i", int32, 8 + 16 + 16 + 8 + 8},
      {"s2", MatLatin1Text("ab"), 8 + 16 + 16 + 8 + 8},       // 4 bytes: a small element
      {"s3", MatLatin1Text("abc"), 8 + 16 + 16 + 8 + 16},     // 6 bytes padded to 8
      {"name5", MatScalar(0), 8 + 16 + 16 + 16 + 16},          // a 5-byte name padded to 8
      {"cell", MatCellColumn({MatLatin1Text("3Z"), MatLatin1Text("-12Y")}),
       8 + 16 + 16 + 8 + (8 + 16 + 16 + 8 + 8) + (8 + 16 + 16 + 8 + 16)},
      {"st", strct,
       8 + 16 + 16 + 8 + 8 + (8 + 64) + 2 * (8 + 16 + 16 + 8 + 16) + (8 + 16 + 16 + 8 + 8) +
           (8 + 16 + 16 + 8 + 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MatVariable v{c.name, c.value};
    EXPECT_EQ(MatVariableBytes(v), c.bytes);
    EXPECT_EQ(EncodeMatFile("", {v}).size(), 128 + c.bytes);
  }
}

// The Latin-1 byte 0xB5 is widened to the UTF-16 unit 0x00B5. The class byte at offset 144 is 4
// (mxCHAR), and the two units fit one small element.
TEST(MatFile, TextIsUtf16CodeUnitsOfItsLatin1Bytes) {
  const std::string file = EncodeMatFile("", {{"t", MatLatin1Text("\xB5m")}});
  // mxCHAR, miUINT16 small element holding 0x00B5 and 'm'.
  EXPECT_EQ(file.substr(128 + 8, 8), Bytes({6, 0, 0, 0, 8, 0, 0, 0}));
  EXPECT_EQ(file.substr(128 + 8 + 8, 1), Bytes({4}));
  EXPECT_EQ(file.substr(file.size() - 8), Bytes({4, 0, 4, 0, 0xB5, 0, 'm', 0}));
}

TEST(MatFile, CreatedDateAsMatlabWritesIt) {
  EXPECT_EQ(MatCreatedText(1700000000), "Tue Nov 14 22:13:20 2023");
  EXPECT_EQ(MatCreatedText(0), "Thu Jan 01 00:00:00 1970");
  EXPECT_EQ(MatHeaderLine("P 1.0", "Thu Jan 01 00:00:00 1970"),
            "MATLAB 5.0 MAT-file, Platform: P 1.0, Created on: Thu Jan 01 00:00:00 1970");
}

// The verdict comes from counts alone, at 16 bytes for each complex value. For frf, 32767 × 64 ×
// 64 × 16 is 2^31 − 65536 and is not reported, while 65 references are. For measurements, 2^27
// points of x and y come to exactly 2^31 bytes and are not reported, while one more point is.
TEST(MatFile, SizeLimitFromTheDimensionsAlone) {
  const struct {
    std::uint64_t nf, responses, references, points, complexPoints;
    const char* past;  // "" none
  } cases[] = {
      {801, 1, 2000, 2000 * 801, 2000 * 801, ""},        // the benchmark's roving hammer set
      {32767, 64, 65, 0, 0, "frf"},                      // 2.18 GB of complex doubles
      {32767, 64, 64, 0, 0, ""},                         // 2 GiB less 64 kB: just under
      {1, 1, 1, (std::uint64_t{1} << 27) + 1, 0, "measurements"},  // x and y past 2 GiB
      {1, 1, 1, std::uint64_t{1} << 27, 0, ""},
      {0, 0, 0, 0, 0, ""},                               // no matrix
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nf) + " x " + std::to_string(c.responses) + " x " +
                 std::to_string(c.references));
    const auto past =
        MatVariablePastLimit(c.nf, c.responses, c.references, c.points, c.complexPoints);
    EXPECT_EQ(past ? past->variable : "", c.past);
    if (past) {
      EXPECT_GT(past->bytes, kMatVariableLimit);
    }
  }
}

// A measurement as Prepare makes it, with values k + 1 (and -(k + 1) imaginary).
MatMeasurement Made(const char* source, MeasurementKind kind, std::int16_t a, std::int16_t b,
                    float start = 0, float increment = 1.25f, std::size_t points = 4,
                    const char* numerator = "m/s2", const char* denominator = "N") {
  // Real values run 1, 2, and so on up to points, and complex kinds interleave each with its
  // negative. COH always gets NONE as its numerator unit, and only FRF keeps a denominator.
  MatMeasurement m;
  m.source = source;
  m.kind = kind;
  m.dofCodeA = a;
  m.dofCodeB = b;
  m.xStart = start;
  m.xIncrement = increment;
  m.points = points;
  m.xUnit = kind == MeasurementKind::Time ? "s" : "Hz";
  m.numeratorUnit = kind == MeasurementKind::Coh ? "NONE" : numerator;
  m.denominatorUnit = kind == MeasurementKind::Frf ? denominator : "NONE";
  m.complex = IsTwoPart(kind);
  for (std::size_t k = 0; k < points; ++k) {
    m.values.push_back(static_cast<float>(k + 1));
    if (m.complex) m.values.push_back(-static_cast<float>(k + 1));
  }
  return m;
}

// Returns the first match, which points into c and lives only as long as c does; it returns null
// when the name is absent.
const MatArray* Find(const MatContents& c, const std::string& name) {
  for (const MatVariable& v : c.variables)
    if (v.name == name) return &v.value;
  return nullptr;
}

std::vector<std::string> Names(const MatContents& c) {
  std::vector<std::string> names;
  for (const MatVariable& v : c.variables) names.push_back(v.name);
  return names;
}

TEST(MatAssembly, TheMatrixOfARovingHammerQueue) {
  using enum MeasurementKind;
  // 13: 1Z is the response on B; the hammer roves over 11 (1X) and -22 (-2Y).
  const std::vector<MatMeasurement> queue = {Made("h1x", Frf, 11, 13), Made("c1x", Coh, 11, 13),
                                             Made("h2y", Frf, -22, 13), Made("t", Time, 13, 13)};
  // Codes 11 and −22 give reference nodes 1 and 2 with directions 1 and −2, and 13 gives response
  // direction 3.
  const MatContents c = AssembleMatContents(queue, "P", "D");
  EXPECT_EQ(Names(c), (std::vector<std::string>{
                          "program", "created", "f", "f_unit", "fs", "frf", "frf_unit",
                          "measured", "coh", "response_dof", "reference_dof", "response_node",
                          "reference_node", "response_dir", "reference_dir", "measurements"}));
  const MatArray& frf = *Find(c, "frf");
  // The matrix is points × responses × references in column-major order, so frf(3, 1, 2) is at 2 +
  // 4 × 0 + 4 × 1 × 1 = 6.
  EXPECT_EQ(frf.dims, (std::vector<std::size_t>{4, 1, 2}));
  EXPECT_EQ(frf.real[4 * 1 + 2], 3.0);  // frf(3, 1, 2): h2y's third value
  EXPECT_EQ(frf.imag[4 * 1 + 2], -3.0);
  const MatArray& coh = *Find(c, "coh");
  EXPECT_EQ(coh.real[1], 2.0);
  EXPECT_TRUE(std::isnan(coh.real[4 + 1]));  // no coherence for -2Y
  EXPECT_EQ(Find(c, "measured")->logical, (std::vector<std::uint8_t>{1, 1}));
  EXPECT_EQ(Find(c, "reference_dof")->elements[1].chars, u"-2Y");
  EXPECT_EQ(Find(c, "reference_node")->int32, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(Find(c, "reference_dir")->int32, (std::vector<std::int32_t>{1, -2}));
  EXPECT_EQ(Find(c, "response_dir")->int32, (std::vector<std::int32_t>{3}));
  EXPECT_EQ(Find(c, "frf_unit")->chars, u"m/s2/N");
  // Four points spaced 1.25 apart from 0 end at 3.75, and fs is twice that.
  EXPECT_EQ(Find(c, "fs")->real, (std::vector<double>{2 * 3.75}));
  EXPECT_EQ(Find(c, "measurements")->dims, (std::vector<std::size_t>{1, 4}));
}

TEST(MatAssembly, EdgesOfAQueue) {
  using enum MeasurementKind;
  const struct {
    const char* name;
    std::vector<MatMeasurement> queue;
    std::vector<std::size_t> frfDims;  // empty: no matrix
    bool fs;
    std::vector<std::string> otherAxis, otherUnits;
    std::size_t repeated;
  } cases[] = {
      {"two axes", {Made("a", Frf, 11, 13), Made("b", Frf, 21, 13, 0, 2.5f), Made("c", Coh, 21, 13, 0, 1.25f, 8)},
       {4, 1, 1}, true, {"b", "c"}, {}, 0},
      {"two units", {Made("a", Frf, 11, 13), Made("b", Frf, 21, 13, 0, 1.25f, 4, "m/s", "N")},
       {4, 1, 1}, true, {}, {"b"}, 0},
      {"repeated pair", {Made("a", Frf, 11, 13), Made("b", Frf, 11, 13)}, {4, 1, 1}, true, {}, {}, 1},
      {"TIME only", {Made("t", Time, 11, 13), Made("u", Time, 12, 13)}, {}, false, {}, {}, 0},
      {"negative directions", {Made("a", Frf, -11, -13)}, {4, 1, 1}, true, {}, {}, 0},
      {"zoom band", {Made("z", Frf, 11, 13, 100.0f)}, {4, 1, 1}, false, {}, {}, 0},
      {"one file", {Made("a", Coh, 11, 13)}, {4, 1, 1}, true, {}, {}, 0},
      {"empty", {}, {}, false, {}, {}, 0},
  };
  // A measurement whose increment or point count differs from the first one is listed in
  // otherAxis, and one with other units in otherUnits; neither enters the matrix. A queue of TIME
  // records only, or an empty one, gives no matrix and no f. The zoom band starting at 100 keeps
  // its matrix but loses fs, and a single COH still gives a matrix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MatContents contents = AssembleMatContents(c.queue, "P", "D");
    const MatArray* frf = Find(contents, "frf");
    EXPECT_EQ(frf ? frf->dims : std::vector<std::size_t>{}, c.frfDims);
    EXPECT_EQ(Find(contents, "f") != nullptr, !c.frfDims.empty());
    EXPECT_EQ(Find(contents, "fs") != nullptr, c.fs);
    EXPECT_EQ(contents.notes.otherAxis, c.otherAxis);
    EXPECT_EQ(contents.notes.otherUnits, c.otherUnits);
    EXPECT_EQ(contents.notes.repeated.size(), c.repeated);
    // Every measurement stays in `measurements`, whatever the matrix took.
    EXPECT_EQ(Find(contents, "measurements")->Count(), c.queue.size());
    // The file announces the sizes it writes.
    std::uint64_t total = 128;
    // The 128-byte header plus each variable's announced size must equal the encoded length.
    for (const MatVariable& v : contents.variables) total += MatVariableBytes(v);
    EXPECT_EQ(EncodeMatFile("", contents.variables).size(), total);
  }
}

TEST(MatAssembly, ARepeatedPairKeepsTheLaterOneAndNamesBoth) {
  using enum MeasurementKind;
  MatMeasurement later = Made("second", Frf, 11, 13);
  // Changing the first value shows which measurement of the pair the matrix kept.
  later.values[0] = 42;
  const MatContents c = AssembleMatContents({Made("first", Frf, 11, 13), later}, "P", "D");
  EXPECT_EQ(Find(c, "frf")->real[0], 42.0);
  ASSERT_EQ(c.notes.repeated.size(), 1u);
  EXPECT_EQ(c.notes.repeated[0].sources, (std::vector<std::string>{"first", "second"}));
  // B's 13 gives the response label and A's 11 the reference label; the sources stay in queue
  // order.
  EXPECT_EQ(c.notes.repeated[0].response, "1Z");
  EXPECT_EQ(c.notes.repeated[0].reference, "1X");
}

TEST(MatDofLabel, FromItsCode) {
  const struct {
    std::int16_t code;
    const char* label;
  } cases[] = {{33, "3Z"}, {-122, "-12Y"}, {11, "1X"}, {32766, "3276P"}, {-16, "-1P"}};
  // The tens give the node and the last digit the direction, with the sign in front: −122 is node
  // 12 in direction 2.
  for (const auto& c : cases) EXPECT_EQ(MatDofLabel(c.code), c.label) << c.code;
}

// An aborted run (or one whose last measurement was refused) ends with Close: the file holds
// what was gathered. Nothing gathered, nothing written.
TEST(MatWriter, ClosingWritesWhatWasGathered) {
  const auto dir = test::FreshScratchDir("kt_mat_");
  ExportSettings settings;
  settings.exportMat = true;
  settings.DestinationPath = dir.string();
  settings.matFileName = "run.mat";
  test::RecordingSink sink;
  MatWriter writer;
  EXPECT_TRUE(writer.Close(sink));
  EXPECT_FALSE(std::filesystem::exists(dir / "run.mat"));

  PreparedExport prepared;
  prepared.ready = prepared.mat = true;
  for (const char* source : {"a", "b"}) {
    prepared.matMeasurement = Made(source, MeasurementKind::Frf, 11, 13);
    // Each commit reports the file as written, yet the file appears only at Close.
    const ExportResult r = writer.Commit(prepared, settings, false, sink);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.currentFileName, "run.mat");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "run.mat"));  // put in place at the end only
  EXPECT_TRUE(writer.Close(sink));
  const std::string bytes = test::ReadFileBytes(dir / "run.mat");
  // The real file carries the current time, so only the sizes are compared, which holds because
  // the created text has a fixed width.
  const MatContents expected =
      AssembleMatContents({Made("a", MeasurementKind::Frf, 11, 13),
                           Made("b", MeasurementKind::Frf, 11, 13)},
                          MatProgramText(), MatCreatedText(0));
  std::uint64_t total = 128;
  for (const MatVariable& v : expected.variables) total += MatVariableBytes(v);
  EXPECT_EQ(bytes.size(), total);
  ASSERT_EQ(sink.count(), 1);  // the repeated pair, as a warning
  EXPECT_NE(sink.messages[0].text.find("a, b"), std::string::npos) << sink.messages[0].text;
  EXPECT_FALSE(writer.Open());
}

}  // namespace
}  // namespace kt
