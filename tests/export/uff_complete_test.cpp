// The complete UFF profile (datasets 151 and 164, true units, values in SI) and binary
// dataset 58b, read back with the tests' own reader.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/reader.h"
#include "core/tables.h"
#include "tests/support/uff_read_back.h"
#include "export/uff_header.h"
#include "core/axis_units.h"
#include "export/uff_writer.h"
#include "test_support.h"
#include "tests/support/write_at_once.h"

namespace kt {
namespace {

using test::AxisRecord;
using test::UffReadBack;
using test::MakeMeasurement;
using test::UffFile;

// Unit indices, as UnitNames lists them.
constexpr std::int16_t kMs2 = 1, kN = 4, kG = 7, kInSec = 8, kMils = 10, kLbf = 11, kPsi = 12,
                       kVolts = 14;

// POSIX unsets the variable for a null value. On Windows an empty value is passed instead, and
// _putenv_s treats that as removal.
void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

// SOURCE_DATE_EPOCH for one test.
class SourceDate {
 public:
  // Saves any earlier value before overwriting, and the destructor restores it or unsets the
  // variable, so one test's epoch does not reach the next. A null argument leaves the variable
  // unset for the test.
  explicit SourceDate(const char* seconds) {
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) old_ = old;
    SetEnv("SOURCE_DATE_EPOCH", seconds);
  }
  ~SourceDate() { SetEnv("SOURCE_DATE_EPOCH", old_ ? old_->c_str() : nullptr); }

 private:
  std::optional<std::string> old_;
};

// Channel A's unit and calibration factor come first, then B's; the third field of each is left 0.
std::array<ChannelSettings, 2> Channels(std::int16_t unitA, double calA, std::int16_t unitB,
                                        double calB) {
  return {{{unitA, calA, 0}, {unitB, calB, 0}}};
}

// Each kind's value from a raw value, the factors and units worked out by hand.
TEST(SiValue, EachKindScalesAsThePhysicsAsks) {
  struct Case {
    const char* what;
    MeasurementKind kind;
    std::array<ChannelSettings, 2> channels;
    int roving;
    float raw;
    double expected;
  };
  using enum MeasurementKind;
  // Worked: TIME in g on A with factor 0.5 is 1 × 9.80665 / 0.5 = 19.6133. APS in g with factor 2
  // divides by the square, 8 × 9.80665² / 4 = 192.34. CPS divides by both factors, 16 / (2 × 4) =
  // 2. FRF of B over A multiplies by A's factor and divides by B's, 8 × 2 / 4 = 4.
  const Case cases[] = {
      {"TIME m/s2, roving B, cal 2", Time, Channels(kN, 1, kMs2, 2), kChannelB, 3.0f, 1.5},
      {"TIME g, roving A, cal 0.5", Time, Channels(kG, 0.5, kMs2, 1), kChannelA, 1.0f, 19.6133},
      {"TIME psi", Time, Channels(kN, 1, kPsi, 1), kChannelB, 1.0f, 6894.757293168361},
      {"TIME mils, cal 10", Time, Channels(kN, 1, kMils, 10), kChannelB, 100.0f, 2.54e-4},
      {"TIME volts stay volts", Time, Channels(kN, 1, kVolts, 2), kChannelB, 1.0f, 0.5},
      // The classic scale divides an APS by the factor once; the physics by its square.
      {"APS N, roving A, cal 4", Aps, Channels(kN, 4, kMs2, 1), kChannelA, 32.0f, 2.0},
      {"APS g, roving B, cal 2", Aps, Channels(kN, 1, kG, 2), kChannelB, 8.0f, 192.340768445},
      // The classic scale is B / A; the physics divides by the product.
      {"CPS N x m/s2, cals 2 and 4", Cps, Channels(kN, 2, kMs2, 4), kChannelB, 16.0f, 2.0},
      {"CPS lbf x in/sec, cals 2 and 0.5", Cps, Channels(kLbf, 2, kInSec, 0.5), kChannelB, 3.0f,
       0.3389544870828501},
      {"FRF m/s2 / N, cals 2 and 4", Frf, Channels(kN, 2, kMs2, 4), kChannelB, 8.0f, 4.0},
      {"FRF g / lbf, cals 1 and 2", Frf, Channels(kLbf, 1, kG, 2), kChannelB, 1.0f,
       1.1023113109243878},
      {"COH has no unit", Coh, Channels(kLbf, 3, kG, 5), kChannelB, 0.75f, 0.75},
  };
  for (const Case& c : cases) {
    // Each expected double is narrowed to float once and compared exactly, so SiValue must round
    // to the same float.
    EXPECT_EQ(SiValue(c.raw, c.kind, c.channels, c.roving), static_cast<float>(c.expected))
        << c.what;
    // The factor formed once gives the same float.
    EXPECT_EQ(SiValue(c.raw, SiFactor(c.kind, c.channels, c.roving)),
              SiValue(c.raw, c.kind, c.channels, c.roving))
        << c.what;
  }
}

TEST(UnitTable, FactorsAreTheExactDefinitions) {
  // The defined constants are compared exactly. Units derived by division or product use
  // near-equality, since the expression's rounding may differ in the last bit.
  EXPECT_EQ(UnitTable[kG].toSi, 9.80665);
  EXPECT_EQ(UnitTable[kInSec].toSi, 0.0254);
  EXPECT_DOUBLE_EQ(UnitTable[kMils].toSi, 0.0254 / 1000);
  EXPECT_EQ(UnitTable[kLbf].toSi, 4.4482216152605);
  EXPECT_DOUBLE_EQ(UnitTable[kPsi].toSi, 4.4482216152605 / (0.0254 * 0.0254));
  EXPECT_DOUBLE_EQ(UnitTable[13].toSi, 4.4482216152605 * 0.0254);
  // Index 0 is skipped. Every other entry needs a non-zero data type and an axis label of at most
  // 20 characters.
  for (std::size_t i = 1; i < UnitTable.size(); ++i) {
    EXPECT_NE(UnitTable[i].dataType, 0) << UnitTable[i].name;  // every chosen unit is known
    EXPECT_LE(UnitTable[i].axisLabel.size(), 20u);
  }
}

// A measurement with raw values that differ from the scaled ones, so that a writer taking the
// wrong array is seen.
Measurement WithRaw(std::int32_t typeCode, std::int32_t n, std::vector<DataPoint> raw) {
  // Range 0 to 100. RawData is resized to the n+1 scaled points, padding with zero points or
  // truncating. The scaled values become 999, so a writer reading them instead of RawData shows up
  // in the numbers.
  Measurement m = MakeMeasurement(typeCode, n, 0, 100);
  m.RawData = std::move(raw);
  m.RawData.resize(m.MeasurementData.size());
  for (auto& p : m.MeasurementData) p = {999.0f, 999.0f};
  return m;
}

class UffCompleteTest : public test::ScratchDir {
 protected:
  // Turns ORVA output off and selects the complete profile; tests adjust settings_ further from
  // there.
  void SetUp() override {
    ScratchDir::SetUp();
    settings_.exportOrva = false;
    settings_.uffProfile = UffProfile::Complete;
  }
  // A parse failure is reported with the reader's error, and an empty UffFile is returned so later
  // assertions fail rather than dereference an empty optional.
  UffFile ReadFile(const std::string& name) {
    const std::string text = Read(dir_ / name);
    UffReadBack reader(text);
    auto file = reader.File();
    EXPECT_TRUE(file) << reader.error();
    return file ? *file : UffFile{};
  }
  // Expects the write to succeed with no message, and returns the name written so the caller can
  // read the file back.
  std::string WriteOne(const Measurement& m, bool last = true) {
    const ExportResult r =
        test::WriteUffDataset(writer_, m, "Chan.A:1X", "Chan.B:5Z", settings_, last, sink_);
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(sink_.messages.empty());
    return r.currentFileName;
  }
  UffWriter writer_;
};

// Expected axis records: kNone for an unused axis, kTime and kFrequency for the abscissa of time
// and spectral kinds.
const AxisRecord kNone{0, 0, 0, 0, "NONE", "NONE"};
const AxisRecord kTime{17, 0, 0, 0, "Time", "s"};
const AxisRecord kFrequency{18, 0, 0, 0, "Frequency", "Hz"};

// Records 6 to 10 and the values of each kind, as text and as 58b.
TEST_F(UffCompleteTest, EachKindsRecordsAndValues) {
  struct Case {
    const char* what;
    std::int32_t typeCode;
    bool channelAFixed;
    std::array<ChannelSettings, 2> channels;
    int responseNode, responseDirection, referenceNode, referenceDirection;
    int ordinateType;
    AxisRecord abscissa, numerator, denominator;
    double factor;  // raw to SI, by hand
  };
  // Factors by hand: TIME of B in g with B's factor 2 is 9.80665/2. APS in in/sec with factor 2 is
  // 0.0254²/2². CPS of m/s2 (B, factor 4) with lbf (A, factor 2) is 4.4482216152605/(2×4). The
  // response is Chan.B:5Z (5, 3) with A fixed, else Chan.A:1X (1, 1). APS repeats the response as
  // reference; TIME has none.
  const Case cases[] = {
      {"TIME of B in g", 101, true, Channels(kN, 1, kG, 2), 5, 3, 0, 0, 2, kTime,
       {12, 1, 0, 0, "Acceleration", "m/s2"}, kNone, 9.80665 / 2},
      {"TIME of A in N", 101, false, Channels(kN, 4, kG, 2), 1, 1, 0, 0, 2, kTime,
       {13, 0, 1, 0, "Force", "N"}, kNone, 0.25},
      {"APS of A in N", 121, false, Channels(kN, 2, kMs2, 1), 1, 1, 1, 1, 2, kFrequency,
       {13, 0, 2, 0, "Force^2", "(N)^2"}, kNone, 0.25},
      {"APS of B in in/sec", 121, true, Channels(kN, 1, kInSec, 2), 5, 3, 5, 3, 2, kFrequency,
       {11, 2, 0, 0, "Velocity^2", "(m/s)^2"}, kNone, 0.0254 * 0.0254 / 4},
      {"CPS m/s2 x lbf", 125, true, Channels(kLbf, 2, kMs2, 4), 5, 3, 1, 1, 5, kFrequency,
       {1, 1, 1, 0, "Acceleration*Force", "m/s2*N"}, kNone, 4.4482216152605 / 8},
      {"FRF in/sec / N", 131, true, Channels(kN, 2, kInSec, 4), 5, 3, 1, 1, 5, kFrequency,
       {11, 1, 0, 0, "Velocity", "m/s"}, {13, 0, 1, 0, "Force", "N"}, 0.0254 / 2},
      {"FRF volts / volts", 131, true, Channels(kVolts, 1, kVolts, 1), 5, 3, 1, 1, 5, kFrequency,
       {1, 0, 0, 0, "Voltage", "V"}, {1, 0, 0, 0, "Voltage", "V"}, 1.0},
      {"COH", 137, true, Channels(kLbf, 3, kG, 5), 5, 3, 1, 1, 2, kFrequency, kNone, kNone, 1.0},
  };
  // Eight points, enough for DataLength 7 with n+1 values.
  const std::vector<DataPoint> raw{{1.0f, -2.0f}, {3.5f, 0.25f}, {-4.0f, 8.0f}, {0.5f, 6.0f},
                                   {7.0f, -1.0f}, {2.0f, 3.0f},  {-6.0f, 0.5f}, {5.0f, 4.0f}};
  for (bool binary : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (binary ? " (58b)" : " (text)"));
      settings_.uffBinary = binary;
      settings_.channelAFixed = c.channelAFixed;
      settings_.channels = c.channels;
      // A fresh measurement per row, always built from the same raw points, so only the factor
      // differs.
      const Measurement m = WithRaw(c.typeCode, 7, raw);
      const UffFile file = ReadFile(WriteOne(m));
      ASSERT_EQ(file.order, (std::vector<int>{151, 164, 58}));
      const auto& d = file.functions[0];
      EXPECT_EQ(d.binary, binary);
      EXPECT_EQ(d.responseNode, c.responseNode);
      EXPECT_EQ(d.responseDirection, c.responseDirection);
      EXPECT_EQ(d.referenceNode, c.referenceNode);
      EXPECT_EQ(d.referenceDirection, c.referenceDirection);
      EXPECT_EQ(d.ordinateType, c.ordinateType);
      EXPECT_EQ(d.axes[0], c.abscissa);
      EXPECT_EQ(d.axes[1], c.numerator);
      EXPECT_EQ(d.axes[2], c.denominator);
      EXPECT_EQ(d.axes[3], kNone);
      const bool real = c.ordinateType == 2;
      // TIME is checked on the first 7 raw points only; the spectral kinds use all 8.
      const std::size_t points = c.typeCode == 101 ? 7u : 8u;  // TIME writes DataLength points
      ASSERT_EQ(d.re.size(), points);
      ASSERT_EQ(d.im.size(), real ? 0u : points);
      for (std::size_t i = 0; i < points; ++i) {
        // Expected: raw times the hand factor in double, narrowed to float once.
        const auto re = static_cast<float>(static_cast<double>(raw[i].Re) * c.factor);
        const auto im = static_cast<float>(static_cast<double>(raw[i].Im) * c.factor);
        if (binary) {
          EXPECT_EQ(d.re[i], re) << i;  // float32 as computed, bit for bit
          if (!real) {
            EXPECT_EQ(d.im[i], im) << i;
          }
        } else {
          EXPECT_NEAR(d.re[i], re, 6e-6 * std::abs(static_cast<double>(re))) << i;  // E13.5: six digits
          if (!real) {
            EXPECT_NEAR(d.im[i], im, 6e-6 * std::abs(static_cast<double>(im))) << i;
          }
        }
      }
    }
  }
}

TEST_F(UffCompleteTest, RealDataLinesHoldSixValuesAndBlankTheRest) {
  // COH is a real ordinate, so only real parts reach the data lines.
  settings_.channelAFixed = true;
  const Measurement m = WithRaw(137, 7, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0},
                                         {7, 0}, {8, 0}});
  const std::string text = Read(dir_ / WriteOne(m));
  const auto data = text.find("  1.00000E+00");
  ASSERT_NE(data, std::string::npos);
  // Six 13-column values plus two blanks fill 80 columns. The last line's two values (26 columns)
  // are padded with 54 blanks to 80, and the -1 delimiter line follows.
  EXPECT_EQ(text.substr(data),
            "  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00  5.00000E+00  6.00000E+00  \r\n"
            "  7.00000E+00  8.00000E+00" +
                std::string(54, ' ') + "\r\n    -1\r\n");
}

// Line 2 of 58b, field by field, and the bytes after record 11.
TEST_F(UffCompleteTest, BinaryHeaderLineAndPayload) {
  struct Case {
    const char* what;
    UffProfile profile;
    std::int32_t typeCode;
    std::size_t bytes;
    int ordinateType;
  };
  const Case cases[] = {
      {"complete COH: real", UffProfile::Complete, 137, 4 * 4, 2},
      {"complete FRF: complex", UffProfile::Complete, 131, 4 * 8, 5},
      {"classic COH stays complex", UffProfile::Classic, 137, 4 * 8, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.uffProfile = c.profile;
    settings_.uffBinary = true;
    // Four points for DataLength 3. The payload is 4 × 4 bytes when real and 4 × 8 when complex.
    const Measurement m = WithRaw(c.typeCode, 3, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    const std::string text = Read(dir_ / WriteOne(m));
    const std::size_t at = text.find("    58b");
    ASSERT_NE(at, std::string::npos);
    const std::string line2 = text.substr(at, text.find("\r\n", at) - at);
    // (I6,A1,I6,I6,I12,I12,I6,I6,I12,I12)
    EXPECT_EQ(line2, "    58b     1     2          11" +
                         std::string(12 - std::to_string(c.bytes).size(), ' ') +
                         std::to_string(c.bytes) + "     0     0           0           0");
    // Eleven lines, then the bytes, then the delimiter with no line end before it.
    std::size_t pos = at + line2.size() + 2;
    for (int line = 0; line < 11; ++line) pos = text.find("\r\n", pos) + 2;
    // Exactly c.bytes bytes of payload, then the delimiter.
    EXPECT_EQ(text.substr(pos + c.bytes), "    -1\r\n");
    UffReadBack reader(text);
    const auto file = reader.File();
    ASSERT_TRUE(file) << reader.error();
    ASSERT_EQ(file->functions.size(), 1u);
    EXPECT_EQ(file->functions[0].ordinateType, c.ordinateType);
    // Under the classic profile, COH stays complex and no 151 or 164 dataset precedes the 58.
    if (c.profile == UffProfile::Classic) {
      // Classic 58b carries the reader's scaled values, bit for bit.
      EXPECT_EQ(file->functions[0].re, (std::vector<float>{999, 999, 999, 999}));
      EXPECT_EQ(file->order, std::vector<int>{58});
    }
  }
}

TEST(UffTimeStamp, DatesAndTimesInUtc) {
  struct Case {
    std::int64_t seconds;
    const char* date;
    const char* time;
  };
  // 951782400 is the leap day of 2000. 4102444799 is the last second of 2099, with the year shown
  // only as 99.
  const Case cases[] = {{0, "01-Jan-70", "00:00:00"},
                        {951782400, "29-Feb-00", "00:00:00"},
                        {1700000000, "14-Nov-23", "22:13:20"},
                        {4102444799, "31-Dec-99", "23:59:59"}};
  for (const Case& c : cases) {
    const UffTimeStamp s = TimeStampOf(c.seconds);
    EXPECT_EQ(s.date, c.date) << c.seconds;
    EXPECT_EQ(s.time, c.time) << c.seconds;
  }
}

TEST(UffDescription, HeaderTextTrimmedWithControlBytesAsBlanks) {
  // Leading and trailing blanks, the CR and the LF go. The tab becomes one blank.
  EXPECT_EQ(UffDescription("  Beam test\tplate\r\n   "), "Beam test plate");
  // Text that is only blanks gives NONE.
  EXPECT_EQ(UffDescription(std::string(80, ' ')), "NONE");
  // Built with an explicit length of 3 so that the NUL byte is kept; it turns into a blank.
  EXPECT_EQ(UffDescription(std::string("A\0B", 3)), "A B");
}

TEST_F(UffCompleteTest, HeaderAndUnitsRecordsPerFile) {
  // 1700000000 seconds is 14-Nov-23 22:13:20 in UTC, expected in all three date and time pairs
  // below.
  const SourceDate date("1700000000");
  const UffFile file = ReadFile(WriteOne(MakeMeasurement(131, 3)));
  ASSERT_EQ(file.order, (std::vector<int>{151, 164, 58}));
  const auto& h = file.headers[0];
  EXPECT_EQ(h.modelName, "001X005Z.asc");
  EXPECT_EQ(h.description, "FRF TEST RUN 7");
  EXPECT_EQ(h.databaseProgram, "KT2710 Disk Translator");
  EXPECT_EQ(h.dateCreated, "14-Nov-23");
  EXPECT_EQ(h.timeCreated, "22:13:20");
  EXPECT_EQ(h.fileType, 0);
  EXPECT_EQ(h.dateSaved, "14-Nov-23");
  EXPECT_EQ(h.timeSaved, "22:13:20");
  EXPECT_EQ(h.program, UffProgramText());
  EXPECT_TRUE(h.program.starts_with("KT2710 Disk Translator ")) << h.program;
  EXPECT_EQ(h.dateWritten, "14-Nov-23");
  EXPECT_EQ(h.timeWritten, "22:13:20");
  const auto& u = file.units[0];
  // The units record is SI with code 1 and factors of 1, plus a temperature offset of 273.15.
  EXPECT_EQ(u.unitsCode, 1);
  EXPECT_EQ(u.description, "SI: Meter (newton)");
  EXPECT_EQ(u.temperatureMode, 2);
  EXPECT_EQ(u.length, 1.0);
  EXPECT_EQ(u.force, 1.0);
  EXPECT_EQ(u.temperature, 1.0);
  EXPECT_EQ(u.temperatureOffset, 273.15);
}

TEST_F(UffCompleteTest, TheSameEpochGivesTheSameBytes) {
  // 86400 seconds is one day after the epoch, 02-Jan-70 00:00:00. Both writes reuse the same name
  // and must match byte for byte.
  const SourceDate date("86400");
  const std::string name = WriteOne(MakeMeasurement(131, 3));
  const std::string first = Read(dir_ / name);
  WriteOne(MakeMeasurement(131, 3));
  EXPECT_EQ(Read(dir_ / name), first);
  EXPECT_NE(first.find("02-Jan-70 00:00:00  "), std::string::npos);
}

// A file's time is SOURCE_DATE_EPOCH where it is set, otherwise the start of the run that
// writes it, in a file of its own and in the single file alike.
TEST_F(UffCompleteTest, TheTimeIsTheEpochOrElseTheRunsStart) {
  struct Case {
    const char* epoch;  // SOURCE_DATE_EPOCH, or unset
    bool single;
    const char* stamp;
  };
  const Case cases[] = {
      {nullptr, false, "02-Jan-70 00:00:00"},
      {nullptr, true, "02-Jan-70 00:00:00"},
      {"1700000000", false, "14-Nov-23 22:13:20"},
      {"1700000000", true, "14-Nov-23 22:13:20"},
  };
  // Used as the time whenever SOURCE_DATE_EPOCH is unset.
  settings_.runStarted = 86400;
  settings_.uffSingleFileName = "run.unv";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.epoch ? c.epoch : "unset") + (c.single ? " single" : ""));
    // A null epoch unsets the variable for this row. Each row's destructor restores the variable
    // before the next row starts.
    const SourceDate date(c.epoch);
    settings_.uffSingleFile = c.single;
    const UffFile file = ReadFile(WriteOne(MakeMeasurement(131, 3)));
    ASSERT_EQ(file.headers.size(), 1u);
    EXPECT_EQ(file.headers[0].dateWritten + " " + file.headers[0].timeWritten, c.stamp);
    EXPECT_EQ(file.headers[0].dateCreated + " " + file.headers[0].timeCreated, c.stamp);
  }
}

TEST_F(UffCompleteTest, OneHeaderAtTheTopOfTheSingleFile) {
  // Three measurements go to one file; only the third passes last = true.
  settings_.uffSingleFile = true;
  settings_.uffSingleFileName = "run.unv";
  for (bool binary : {false, true}) {
    settings_.uffBinary = binary;
    for (int k = 1; k <= 3; ++k) {
      Measurement m = MakeMeasurement(131, 3);
      m.header.HeaderText1 = "RUN " + std::to_string(k);
      WriteOne(m, k == 3);
    }
    const UffFile file = ReadFile("run.unv");
    // One 151 and 164 pair, then one 58 per measurement. The binary pass gets the same five, so it
    // starts the file anew rather than appending to the text pass.
    EXPECT_EQ(file.order, (std::vector<int>{151, 164, 58, 58, 58}));
    ASSERT_EQ(file.headers.size(), 1u);
    EXPECT_EQ(file.headers[0].modelName, "run.unv");
    // The header's description comes from the first measurement written to the file.
    EXPECT_EQ(file.headers[0].description, "RUN 1");
    for (const auto& d : file.functions) EXPECT_EQ(d.binary, binary);
  }
}

TEST_F(UffCompleteTest, ClassicKeepsItsRecordsWhateverTheReaderKept) {
  settings_.uffProfile = UffProfile::Classic;
  const Measurement plain = MakeMeasurement(121, 5);
  // Classic output depends only on the scaled values, so raw points set to 7 must not change a
  // byte.
  Measurement withRaw = plain;
  withRaw.RawData.assign(plain.MeasurementData.size(), DataPoint{7, 7});
  std::string a, b;
  // prepared is reused; the second call overwrites its bytes.
  PreparedExport prepared;
  PrepareUffDataset(plain, "Chan.A:1X", "Chan.B:5Z", settings_, prepared, sink_);
  a = prepared.bytes;
  PrepareUffDataset(withRaw, "Chan.A:1X", "Chan.B:5Z", settings_, prepared, sink_);
  b = prepared.bytes;
  EXPECT_EQ(a, b);
  // No 151 header record appears under the classic profile.
  EXPECT_EQ(a.find("   151"), std::string::npos);
}

// The complete profile divides a CPS by both factors: a factor of 0 for B is refused there
// (the classic scale only divides by A's).
TEST(CompleteProfileReader, ACpsWithChannelBFactorZeroIsRefused) {
  MeasurementHeader h;
  h.IntGroup1[0] = 125;
  h.IntGroup1[3] = 10;
  ExportSettings s;
  // Under the classic profile a CPS is divided only by A's factor, so B's factor of 0 passes
  // there.
  s.channels[kChannelB].CalibrationFactor = 0;
  s.exportOrva = false;
  EXPECT_FALSE(HeaderProblem(h, s));
  s.uffProfile = UffProfile::Complete;
  const auto problem = HeaderProblem(h, s);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->kind, FileProblemKind::ZeroDivisor);
  EXPECT_EQ(problem->channel, kChannelB);
}

// The reader keeps the raw values only when the complete profile will write them.
TEST(CompleteProfileReader, RawValuesAreKeptForTheCompleteProfileOnly) {
  // A 512-byte header plus 3 points of 8 bytes, since DataLength 2 gives 3 points.
  std::string file(512 + 8 * 3, '\0');
  MeasurementHeader h;
  h.HeaderText1.assign(80, ' ');
  h.HeaderText2.assign(48, ' ');
  h.ShortText1.assign(8, ' ');
  h.ShortText2.assign(8, ' ');
  h.ShortText3.assign(8, ' ');
  h.IntGroup1[0] = 131;
  h.IntGroup1[3] = 2;
  EncodeHeader(h, file.data());
  // Point 1 is read as (2, -2), so the three real parts come before the three imaginary parts.
  const float values[] = {1, 2, 3, -1, -2, -3};
  for (std::size_t i = 0; i < 6; ++i) {
    const auto bits = std::bit_cast<std::uint32_t>(values[i]);
    for (std::size_t b = 0; b < 4; ++b)
      file[512 + 4 * i + b] = static_cast<char>(bits >> (24 - 8 * b));
  }
  ExportSettings s;
  s.channels = Channels(kN, 2, kMs2, 4);
  Measurement m;
  // With the default settings no raw values are kept.
  ASSERT_EQ(ReadMeasurementBytes(m, file, s), ReadOutcome::Read);
  EXPECT_TRUE(m.RawData.empty());
  s.exportOrva = false;
  s.uffProfile = UffProfile::Complete;
  // The same m is read into again. With ORVA off and the complete profile, RawData keeps the
  // unscaled values.
  ASSERT_EQ(ReadMeasurementBytes(m, file, s), ReadOutcome::Read);
  ASSERT_EQ(m.RawData.size(), 3u);
  EXPECT_EQ(m.RawData[1].Re, 2.0f);
  EXPECT_EQ(m.RawData[1].Im, -2.0f);
  EXPECT_EQ(m.MeasurementData[1].Re, 1.0f);  // scaled by 2 / 4 as always
}

}  // namespace
}  // namespace kt
