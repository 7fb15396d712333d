/*
 * Checks how a measurement becomes the 652-byte pair of function records. FillFunctionRecords
 * takes the measurement, the two channel label lines and the export settings and returns a
 * FilledRecords whose ok() must hold before its records are used. AppendRecords serialises those
 * records, and ReportFillProblem turns a refused fill into a message on a sink. The tests fix the
 * field offsets for each type code, the DOF code and name rules, the increment at the edges of the
 * point count, unit names outside the table, and one message for each refusal.
 */
#include "export/function_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace kt {
namespace {

using test::F32At;
using test::I16At;
using test::MakeMeasurement;
using test::RecordingSink;

// Appends into a fresh string, so the result holds only the set's serialised bytes.
std::string Bytes(const FunctionRecordSet& set) {
  std::string out;
  AppendRecords(set, out);
  return out;
}

// Where each set field lies in the 652 bytes, written out independently of the layout the
// code uses; every byte outside these stays zero.
struct Span {
  std::size_t offset, width;
};
// A byte counts as set when any span covers it. A field added to the layout without a span here
// shows up as a nonzero reserved byte in the first test.
const std::vector<Span> kSetFields = {
    {0, 2},   {2, 2},                                               // preamble
    {16, 2},  {20, 2},  {42, 128}, {354, 24},                        // type, points, title, creator
    {408, 4}, {412, 4}, {416, 4},  {420, 4},  {424, 4},              // extremes
    {436, 4}, {440, 4}, {444, 4},                                    // abscissa
    {456, 2}, {458, 2}, {460, 8},  {492, 4},  {552, 2},              // channel A
    {554, 2}, {556, 2}, {558, 8},  {590, 4},  {650, 2},              // channel B
};

// The expected increments fit (end − start) / (numPoints − 1) with start 0. TIME keeps n points,
// so 1.023 / 1023. The spectra store n + 1 points, so COH's 400 becomes 401 and its increment is
// 100 / 400 = 0.25.
struct KindCase {
  std::int32_t typeCode;
  std::int32_t n;
  double end;
  std::int16_t functionType;
  std::int16_t numPoints;
  float increment;
};

TEST(FunctionRecords, EveryFieldAtItsOffsetForEachKind) {
  const KindCase cases[] = {
      {101, 1024, 1.023, 1, 1024, static_cast<float>(1.023 / 1023)},  // TIME
      {122, 800, 800, 12, 801, 1.0f},                                   // APS
      {127, 800, 800, 13, 801, 1.0f},                                   // CPS
      {131, 800, 800, 0, 801, 1.0f},                                    // FRF
      {139, 400, 100, 2, 401, 0.25f},                                   // COH
  };
  ExportSettings settings;
  // Each channel's three settings show up in the bytes: the first as the unit index at 458 and
  // 556, which also picks the unit name; the second as the float at 492 and 590; the third as the
  // flag at 552 and 650.
  settings.channels = {{{4, 2.5, 0}, {8, 0.001, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeCode);
    Measurement m = MakeMeasurement(c.typeCode, c.n, 0.0, c.end);
    // A non-ASCII byte in the last of the 80 header characters must be copied as it is, with 48
    // spaces added to fill the 128-byte title.
    m.header.HeaderText1[79] = '\xe9';
    const FilledRecords f = FillFunctionRecords(m, "Chan.A:1X", "Chan.B:-5Z", settings);
    ASSERT_TRUE(f.ok());
    const std::string b = Bytes(f.records);
    ASSERT_EQ(b.size(), 652u);

    EXPECT_EQ(b.substr(0, 4), std::string("\x0d\x0b\x10\x00", 4));
    EXPECT_EQ(I16At(b, 16), c.functionType);
    EXPECT_EQ(I16At(b, 20), c.numPoints);
    EXPECT_EQ(b.substr(42, 128), m.header.HeaderText1 + std::string(48, ' '));
    EXPECT_EQ(b.substr(354, 24), "KT2710 DISK TRANSLATOR  ");
    EXPECT_EQ(F32At(b, 408), -1.25f);
    EXPECT_EQ(F32At(b, 412), 2.5f);
    EXPECT_EQ(F32At(b, 416), -3.75f);
    EXPECT_EQ(F32At(b, 420), 4.0f);
    EXPECT_EQ(F32At(b, 424), 5.25f);  // the largest magnitude; the smallest is not stored
    EXPECT_EQ(F32At(b, 436), 0.0f);
    EXPECT_EQ(F32At(b, 440), c.increment);
    EXPECT_EQ(F32At(b, 444), static_cast<float>(c.end));

    EXPECT_EQ(I16At(b, 456), 11);
    EXPECT_EQ(I16At(b, 458), 4);
    EXPECT_EQ(b.substr(460, 8), "N       ");
    EXPECT_EQ(F32At(b, 492), 2.5f);
    EXPECT_EQ(I16At(b, 552), 0);
    EXPECT_EQ(I16At(b, 554), -53);
    EXPECT_EQ(I16At(b, 556), 8);
    EXPECT_EQ(b.substr(558, 8), "in/sec  ");
    EXPECT_EQ(F32At(b, 590), 0.001f);
    EXPECT_EQ(I16At(b, 650), 1);  // any nonzero coupling is DC

    std::vector<bool> set(b.size(), false);
    for (const Span& s : kSetFields)
      for (std::size_t i = 0; i < s.width; ++i) set[s.offset + i] = true;
    for (std::size_t i = 0; i < b.size(); ++i) {
      if (!set[i]) {
        EXPECT_EQ(b[i], '\0') << "reserved byte " << i;
      }
    }
  }
}

TEST(FunctionRecords, DofNamesAndCodes) {
  struct Case {
    const char* lineA;
    const char* lineB;
    std::int16_t codeA, codeB;
    const char* nameA;
    const char* nameB;
  };
  // A code is the node times ten plus the direction digit, with X=1, Y=2, Z=3, R=4, T=5 and P=6,
  // and it is negative after a leading minus, so -3Y gives −32. Names drop the sign and zero-pad
  // both nodes to a shared width of at least three digits, so 1X beside 1000Y becomes 0001X.
  // Spaces and a missing prefix are accepted.
  const Case cases[] = {
      {"Chan.A:1X", "Chan.B:5Z", 11, 53, "001X", "005Z"},
      {"Chan.A:1X", "Chan.B:1000Y", 11, 10002, "0001X", "1000Y"},
      {"Chan.A:-3Y", "Chan.B:12Z", -32, 123, "003Y", "012Z"},
      {"Chan.A:999R", "Chan.B:-999T", 9994, -9995, "999R", "999T"},
      {"Chan.A:3276P", "Chan.B:X", 32766, 1, "3276P", "0000X"},
      {"  Chan.A: 7T  ", "12X", 75, 121, "007T", "012X"},
  };
  for (const auto& c : cases) {
    const FilledRecords f = FillFunctionRecords(MakeMeasurement(131, 8), c.lineA, c.lineB,
                                                ExportSettings{});
    ASSERT_TRUE(f.ok()) << c.lineA;
    EXPECT_EQ(f.records.channels[0].DofCode, c.codeA) << c.lineA;
    EXPECT_EQ(f.records.channels[1].DofCode, c.codeB) << c.lineB;
    EXPECT_EQ(f.dofNames[0], c.nameA);
    EXPECT_EQ(f.dofNames[1], c.nameB);
  }
}

TEST(FunctionRecords, AZeroDivisorGivesAZeroIncrement) {
  struct Case {
    std::int32_t typeCode, n;
    std::int16_t numPoints;
  };
  // Both cases end with one point, so numPoints − 1 is zero and the increment is 0 instead of a
  // division; start and end still pass through.
  for (const Case c : {Case{131, 0, 1}, Case{101, 1, 1}}) {
    const FilledRecords f = FillFunctionRecords(MakeMeasurement(c.typeCode, c.n, 5, 10),
                                                "A:1X", "B:2X", ExportSettings{});
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.records.header.NumPoints, c.numPoints);
    EXPECT_EQ(f.records.abscissa.XIncrement, 0.0f);
    EXPECT_EQ(f.records.abscissa.XStart, 5.0f);
    EXPECT_EQ(f.records.abscissa.XEnd, 10.0f);
  }
  // 32766 lines give 32767 points, the largest a 16-bit count holds; a length of 32767 is refused
  // below.
  const FilledRecords longest = FillFunctionRecords(MakeMeasurement(131, 32766), "A:1X",
                                                    "B:2X", ExportSettings{});
  ASSERT_TRUE(longest.ok());
  EXPECT_EQ(longest.records.header.NumPoints, 32767);
}

TEST(FunctionRecords, UnitNamesOutsideTheTableAreBlank) {
  ExportSettings settings;
  // Indexes 0 and 99 get blank names, yet the index itself is stored unchanged.
  settings.channels = {{{0, 1.0, 0}, {99, 1.0, 0}}};
  const FilledRecords f =
      FillFunctionRecords(MakeMeasurement(131, 4), "A:1X", "B:2X", settings);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.records.channels[0].UnitName, std::string(8, ' '));
  EXPECT_EQ(f.records.channels[1].UnitName, std::string(8, ' '));
  EXPECT_EQ(f.records.channels[1].UnitIndex, 99);
}

TEST(FunctionRecords, RefusedMeasurementsGetOneMessageEach) {
  struct Case {
    std::int32_t typeCode, n;
    const char* lineA;
    const char* lineB;
    FillProblem problem;
    std::vector<std::string> inText;
  };
  // A lowercase direction, a node whose code would pass 32767, a fractional node and an empty
  // label cannot be encoded. Type code 150 is an unknown kind, and a length of −1 or 32767 is a
  // bad data length.
  const Case cases[] = {
      {131, 8, "Chan.A:1x", "Chan.B:5Z", FillProblem::UnencodableLabel,
       {"\"1x\"", "channel A", "A001.DAT"}},
      {131, 8, "Chan.A:1X", "Chan.B:3277X", FillProblem::UnencodableLabel,
       {"\"3277X\"", "channel B"}},
      {131, 8, "Chan.A:0.9X", "Chan.B:", FillProblem::UnencodableLabel,
       {"\"0.9X\" of channel A", "\"\" of channel B"}},
      {150, 8, "Chan.A:1X", "Chan.B:5Z", FillProblem::UnknownKind,
       {"A001.DAT", "not supported"}},
      {131, -1, "Chan.A:1X", "Chan.B:5Z", FillProblem::BadDataLength, {"A001.DAT"}},
      {131, 32767, "Chan.A:1X", "Chan.B:5Z", FillProblem::BadDataLength, {"32767"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lineA + std::string(" ") + c.lineB);
    // The measurement is built small, and only IntGroup1[3] is then set to the length under test.
    const Measurement m = MakeMeasurement(c.typeCode, c.n < 0 ? 0 : 2);
    Measurement bad = m;
    bad.header.IntGroup1[3] = c.n;
    const FilledRecords f = FillFunctionRecords(bad, c.lineA, c.lineB, ExportSettings{});
    EXPECT_EQ(f.problem, c.problem);
    RecordingSink sink;
    // Every problem gives exactly one message, and its subject is the measurement's file name.
    ReportFillProblem(f, bad, sink);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].title, "Error Message");
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(sink.messages[0].subject, "A001.DAT");
    for (const auto& piece : c.inText)
      EXPECT_NE(sink.messages[0].text.find(piece), std::string::npos)
          << sink.messages[0].text << " lacks " << piece;
  }
}

}  // namespace
}  // namespace kt
