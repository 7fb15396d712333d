/*
 * Tests the reader of analyser measurement files. DecodeHeader and EncodeHeader map the fixed
 * header's fields at their byte offsets. ReadMeasurementBytes turns a file's bytes into a
 * Measurement with its kind, calibration scale and data, and ComputeExtremes takes the six
 * extremes over the points DataLength covers. ReadMeasurement looks a queued name up in the source
 * directory and reports each failure through a message sink. Files are built by MakeAnalyserFile
 * from SampleFile values chosen so that each point can be told apart, and many cases start from a
 * measurement already holding a COH read, so a failed or unknown read shows which parts it
 * replaced and which it kept.
 */
#include "core/texts.h"
#include "core/reader.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/text.h"
#include "tools/sample_data.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/recording_sink.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kt {
namespace {

namespace fs = std::filesystem;

using test::RecordingSink;

// A file whose values tell their index and part apart.
SampleFile Numbered(std::int32_t typeCode, std::int32_t n) {
  SampleFile f;
  f.typeCode = typeCode;
  f.dataLength = n;
  f.abscissaEnd = 500;
  f.headerText1 = "TEXT ONE";
  f.headerText2 = "TEXT TWO";
  for (std::int32_t k = 0; k <= n; ++k) {
    // Point k holds real 0.5k - 3 and imaginary 100 - k, for k from 0 to n inclusive, so n + 1
    // points; with n = 400 the last point is 197 and -300, the values the directory tests check.
    f.re.push_back(0.5f * static_cast<float>(k) - 3.0f);
    f.im.push_back(100.0f - static_cast<float>(k));
  }
  return f;
}

std::string Numbered(std::int32_t typeCode, std::int32_t n, std::size_t fileSize) {
  SampleFile f = Numbered(typeCode, n);
  // The produced bytes are given fileSize as their length, which the tests use to cut a file short
  // of its header or its data, or to give it exactly its data block.
  f.fileSize = fileSize;
  return MakeAnalyserFile(f);
}

ExportSettings Calibrated(double a, double b, bool channelAFixed) {
  ExportSettings s;
  s.channels[kChannelA].CalibrationFactor = a;
  s.channels[kChannelB].CalibrationFactor = b;
  // Whichever channel is not fixed roves; the scale cases below show FRF and CPS scaling the same
  // either way, while TIME and APS divide by the roving channel's factor.
  s.channelAFixed = channelAFixed;
  return s;
}

// A measurement that holds a COH read, so that what a later read keeps can be seen.
Measurement AfterCoh() {
  Measurement m;
  SampleFile coh = Numbered(137, 3);
  // Four real values replace Numbered's, so these data differ from any file a later case reads;
  // COH is one-part, so its points read with imaginary part 0.
  coh.re = {0.25f, 0.5f, 0.75f, 1.0f};
  EXPECT_EQ(ReadMeasurementBytes(m, MakeAnalyserFile(coh), ExportSettings{}), ReadOutcome::Read);
  // Set by hand, since ReadMeasurementBytes is given bytes and no name.
  m.SourceFileName = "C.DAT";
  return m;
}

void ExpectSameData(const std::vector<DataPoint>& a, const std::vector<DataPoint>& b) {
  // Sizes are compared first so the loop never indexes past the shorter vector; values compare
  // with ==, so a NaN on either side counts as a difference.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].Re, b[k].Re) << k;
    EXPECT_EQ(a[k].Im, b[k].Im) << k;
  }
}

TEST(DecodeHeader, TakesEveryFieldFromItsOffsetInFileOrder) {
  // Every field gets a distinct value at the offset the decoder is expected to read it from, so a
  // field taken from its neighbour's bytes fails its own check.
  std::string b(kHeaderSize, '\0');
  // The last byte of the first text lies outside ASCII, checking that texts are kept as raw bytes.
  b.replace(0, 80, std::string(79, 'a') + '\xE9');
  // A NUL ends the second text and still belongs to it: HeaderText2 is compared with all 48 bytes,
  // so the decoder must not stop at NUL.
  b.replace(80, 48, std::string(47, 'b') + '\0');
  // Five big-endian ints from offset 128; the type code is the first and DataLength the fourth, at
  // 140, as TypeCode() and DataLength() show below.
  for (int i = 0; i < 5; ++i) StoreBE32(b.data() + 128 + 4 * i, 1000 + i);
  StoreBE32f(&b[148], 1.5f);
  StoreBE32f(&b[152], -2.5f);
  for (int i = 0; i < 5; ++i) StoreBE32(b.data() + 156 + 4 * i, -2000 - i);
  for (int i = 0; i < 3; ++i) StoreBE64f(b.data() + 176 + 8 * i, 0.125 * (i + 1));
  StoreBE32f(&b[200], 3.5f);
  StoreBE32f(&b[204], 4.5f);
  // A tab and a trailing space: the short texts come back untrimmed.
  b.replace(208, 8, "SHORT1\t ");
  b.replace(216, 8, "SHORT2  ");
  StoreBE32f(&b[224], 5.5f);
  StoreBE32f(&b[228], 6.5f);
  b.replace(232, 8, "SHORT3xy");
  for (int i = 0; i < 6; ++i) StoreBE32(b.data() + 240 + 4 * i, 3000 + i);
  StoreBE32f(&b[264], 7.5f);
  StoreBE32(&b[268], 4000);
  StoreBE32(&b[272], 4001);
  StoreBE32f(&b[276], 8.5f);
  StoreBE32f(&b[280], 9.5f);
  // AbscissaStart and AbscissaEnd are the doubles at 284 and 292.
  StoreBE64f(&b[284], -12.0);
  StoreBE64f(&b[292], 100.0);
  for (int i = 0; i < 4; ++i) StoreBE32(b.data() + 300 + 4 * i, 5000 + i);
  StoreBE32f(&b[316], 10.5f);

  const MeasurementHeader h = DecodeHeader(b.data());
  EXPECT_EQ(h.HeaderText1, b.substr(0, 80));
  EXPECT_EQ(h.HeaderText2, b.substr(80, 48));
  EXPECT_EQ(h.IntGroup1, (std::array<std::int32_t, 5>{1000, 1001, 1002, 1003, 1004}));
  EXPECT_EQ(h.TypeCode(), 1000);
  EXPECT_EQ(h.DataLength(), 1003);
  EXPECT_EQ(h.FloatGroup1, (std::array<float, 2>{1.5f, -2.5f}));
  EXPECT_EQ(h.IntGroup2, (std::array<std::int32_t, 5>{-2000, -2001, -2002, -2003, -2004}));
  EXPECT_EQ(h.DoubleGroup1, (std::array<double, 3>{0.125, 0.25, 0.375}));
  EXPECT_EQ(h.FloatGroup2, (std::array<float, 2>{3.5f, 4.5f}));
  EXPECT_EQ(h.ShortText1, "SHORT1\t ");
  EXPECT_EQ(h.ShortText2, "SHORT2  ");
  EXPECT_EQ(h.FloatGroup3, (std::array<float, 2>{5.5f, 6.5f}));
  EXPECT_EQ(h.ShortText3, "SHORT3xy");
  EXPECT_EQ(h.IntGroup3, (std::array<std::int32_t, 6>{3000, 3001, 3002, 3003, 3004, 3005}));
  EXPECT_EQ(h.FloatValue1, 7.5f);
  EXPECT_EQ(h.IntGroup4, (std::array<std::int32_t, 2>{4000, 4001}));
  EXPECT_EQ(h.FloatGroup4, (std::array<float, 2>{8.5f, 9.5f}));
  EXPECT_EQ(h.AbscissaStart(), -12.0);
  EXPECT_EQ(h.AbscissaEnd(), 100.0);
  EXPECT_EQ(h.IntGroup5, (std::array<std::int32_t, 4>{5000, 5001, 5002, 5003}));
  EXPECT_EQ(h.FloatValue2, 10.5f);
}

TEST(DecodeHeader, EncodingTheDecodedHeaderGivesTheSameBytes) {
  std::string b(kHeaderSize, '\0');
  // A fill of i * 37 + 11 truncated to char gives neighbouring bytes different values, so a field
  // encoded at a shifted offset or in the wrong byte order changes the result.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 37 + 11);
  // NaN payloads in the float and double fields must come back bit for bit.
  StoreBE32u(&b[148], 0x7F800001u);
  StoreBE64u(&b[176], 0xFFF0000000000001ull);
  std::string again(kHeaderSize, '\0');
  // Decode, then encode into a second buffer; equality of all kHeaderSize bytes means no field is
  // lost, moved or normalised on the way.
  EncodeHeader(DecodeHeader(b.data()), again.data());
  EXPECT_EQ(again, b);
}

TEST(ReadMeasurementBytes, ReadsHandPlacedBytesAtTheirOffsets) {
  // The buffer is sized for 401 one-part values after kDataOffset and left zero, so only the four
  // hand-placed fields differ from zero.
  std::string b(kDataOffset + 4 * 401, '\0');
  const unsigned char coh[] = {0x00, 0x00, 0x00, 0x89};
  const unsigned char n400[] = {0x00, 0x00, 0x01, 0x90};
  const unsigned char one[] = {0x3F, 0x80, 0x00, 0x00};
  const unsigned char hundred[] = {0x40, 0x59, 0, 0, 0, 0, 0, 0};
  // The arrays are the big-endian bytes their names give; they go to the type code at 128,
  // DataLength at 140, the first data value at 512 and AbscissaEnd at 292, which makes 512 the
  // offset the reader takes data from.
  b.replace(128, 4, reinterpret_cast<const char*>(coh), 4);
  b.replace(140, 4, reinterpret_cast<const char*>(n400), 4);
  b.replace(512, 4, reinterpret_cast<const char*>(one), 4);
  b.replace(292, 8, reinterpret_cast<const char*>(hundred), 8);
  Measurement m;
  ASSERT_EQ(ReadMeasurementBytes(m, b, ExportSettings{}), ReadOutcome::Read);
  EXPECT_EQ(m.header.DataLength(), 400);
  EXPECT_EQ(m.header.AbscissaEnd(), 100.0);
  ASSERT_EQ(m.MeasurementData.size(), 401u);
  EXPECT_EQ(m.MeasurementData[0].Re, 1.0f);
  EXPECT_EQ(m.KindName, "COH");
}

TEST(ReadMeasurementBytes, EveryKnownTypeCodeReadsItsKindAndLayout) {
  struct Case {
    std::int32_t code;
    const char* kind;
  };
  const Case codes[] = {{101, "TIME"}, {104, "TIME"}, {121, "APS"}, {124, "APS"},
                        {125, "CPS"},  {127, "CPS"},  {131, "FRF"}, {133, "FRF"},
                        {137, "COH"},  {139, "COH"}};
  for (const Case& c : codes) {
    for (std::int32_t n : {0, 1, 400}) {
      SCOPED_TRACE(std::to_string(c.code) + " N=" + std::to_string(n));
      // Two-part kinds store n + 1 real values and then n + 1 imaginary ones, 8 bytes a point;
      // one-part kinds store 4 bytes a point.
      const bool twoPart = IsTwoPart(KindOfTypeCode(c.code));
      const std::string bytes = MakeAnalyserFile(Numbered(c.code, n));
      ASSERT_EQ(bytes.size(), kDataOffset + (twoPart ? 8u : 4u) * static_cast<std::size_t>(n + 1));
      Measurement m;
      ASSERT_EQ(ReadMeasurementBytes(m, bytes, ExportSettings{}), ReadOutcome::Read);
      EXPECT_EQ(m.KindName, c.kind);
      // With default settings every kind's scale is 1.
      EXPECT_EQ(m.DataScale, 1.0);
      // The 80-byte first text comes back space-padded after the sample's eight characters.
      EXPECT_EQ(m.header.HeaderText1, "TEXT ONE" + std::string(72, ' '));
      ASSERT_EQ(m.MeasurementData.size(), static_cast<std::size_t>(n) + 1);
      for (std::int32_t k = 0; k <= n; ++k) {
        const auto& p = m.MeasurementData[static_cast<std::size_t>(k)];
        ASSERT_EQ(p.Re, 0.5f * static_cast<float>(k) - 3.0f) << k;
        // One-part kinds read their imaginary parts as 0.
        ASSERT_EQ(p.Im, twoPart ? 100.0f - static_cast<float>(k) : 0.0f) << k;
      }
    }
  }
}

TEST(ReadMeasurementBytes, UnknownCodeReplacesOnlyTheHeader) {
  // Zero, a negated known code and codes beside the known ones; each is refused as UnknownKind.
  for (std::int32_t code : {0, -131, 100, 105, 110, 120, 128, 130, 134, 136, 140}) {
    SCOPED_TRACE(code);
    Measurement m = AfterCoh();
    const Measurement before = m;
    SampleFile other = Numbered(code, 5);
    other.headerText1 = "OTHER";
    // Calibrations 2 and 4 would give a scale other than 1 if the unknown read touched it.
    ASSERT_EQ(ReadMeasurementBytes(m, MakeAnalyserFile(other), Calibrated(2, 4, false)),
              ReadOutcome::UnknownKind);
    // The header is the new file's, while kind, scale and data stay those of the COH read before
    // it.
    EXPECT_EQ(m.header.TypeCode(), code);
    EXPECT_EQ(m.header.DataLength(), 5);
    EXPECT_EQ(m.header.HeaderText1.substr(0, 6), "OTHER ");
    EXPECT_EQ(m.KindName, "COH");
    EXPECT_EQ(m.DataScale, 1.0);
    ExpectSameData(m.MeasurementData, before.MeasurementData);
  }
}

TEST(ReadMeasurementBytes, ScaleFollowsTheKindAndTheFixedChannel) {
  struct Case {
    std::int32_t code;
    bool channelAFixed;
    double scale;
  };
  // Calibration 2 for channel A, 4 for B; the one-part kinds divide by the roving channel.
  const Case cases[] = {{131, true, 0.5},  {131, false, 0.5},  {125, true, 2.0},
                        {125, false, 2.0}, {101, true, 0.25},  {101, false, 0.5},
                        {121, true, 0.25}, {121, false, 0.5},  {137, true, 1.0},
                        {137, false, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.channelAFixed ? " A fixed" : " B fixed"));
    // With A = 2 and B = 4: FRF scales by A / B = 0.5 and CPS by B / A = 2 either way; TIME and
    // APS take 1 / 4 with A fixed (B roves) and 1 / 2 with B fixed; COH stays 1.
    SampleFile f = Numbered(c.code, 1);
    f.re = {3.0f, -8.0f};
    f.im = {6.0f, 1.0f};
    Measurement m;
    ASSERT_EQ(ReadMeasurementBytes(m, MakeAnalyserFile(f), Calibrated(2, 4, c.channelAFixed)),
              ReadOutcome::Read);
    EXPECT_EQ(m.DataScale, c.scale);
    // Both points are checked, so a scale applied to the first value only would fail.
    EXPECT_EQ(m.MeasurementData[0].Re, static_cast<float>(3.0 * c.scale));
    EXPECT_EQ(m.MeasurementData[1].Re, static_cast<float>(-8.0 * c.scale));
    if (IsTwoPart(KindOfTypeCode(c.code))) {
      EXPECT_EQ(m.MeasurementData[0].Im, static_cast<float>(6.0 * c.scale));
    }
  }
}

TEST(ReadMeasurementBytes, ScalesInDoublePrecisionThenRoundsToFloat) {
  SampleFile f = Numbered(101, 0);
  f.re = {1.003f};
  Measurement m;
  ASSERT_EQ(ReadMeasurementBytes(m, MakeAnalyserFile(f), Calibrated(3, 1, false)),
            ReadOutcome::Read);
  // The expected value multiplies the double scale 1/3 by the value widened to double and rounds
  // once to float.
  const float inDouble = static_cast<float>((1.0 / 3.0) * static_cast<double>(1.003f));
  ASSERT_NE(inDouble, 1.003f * static_cast<float>(1.0 / 3.0));  // the case tells them apart
  EXPECT_EQ(m.MeasurementData[0].Re, inDouble);
}

TEST(ReadMeasurementBytes, ZeroDivisorFailsAndKeepsKindScaleAndData) {
  struct Case {
    std::int32_t code;
    double a, b;
    bool channelAFixed;
    bool fails;
  };
  // Each row pairs a kind's failing factor with its harmless one; -0.0 compares equal to 0 and
  // fails like it, and COH divides by neither factor.
  const Case cases[] = {
      {131, 1, 0, false, true},  {131, 0, 1, false, false},  // FRF divides by B only
      {125, 0, 1, false, true},  {125, 1, 0, false, false},  // CPS divides by A only
      {101, 0, 1, false, true},  {101, 0, 1, true, false},   // TIME by the roving channel
      {121, 1, 0, true, true},   {121, 1, 0, false, false},  // APS likewise
      {137, 0, 0, false, false}, {131, 1, -0.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " A=" + std::to_string(c.a) +
                 " B=" + std::to_string(c.b) + (c.channelAFixed ? " A fixed" : " B fixed"));
    Measurement m = AfterCoh();
    const Measurement before = m;
    const ReadOutcome outcome = ReadMeasurementBytes(
        m, MakeAnalyserFile(Numbered(c.code, 2)), Calibrated(c.a, c.b, c.channelAFixed));
    // The header is replaced even when the divisor is 0, but kind, scale and data stay the COH
    // read's.
    EXPECT_EQ(m.header.TypeCode(), c.code);
    if (c.fails) {
      EXPECT_EQ(outcome, ReadOutcome::Failed);
      EXPECT_EQ(m.KindName, "COH");
      EXPECT_EQ(m.DataScale, 1.0);
      ExpectSameData(m.MeasurementData, before.MeasurementData);
    } else {
      EXPECT_EQ(outcome, ReadOutcome::Read);
      EXPECT_EQ(m.MeasurementData.size(), 3u);
    }
  }
}

TEST(ReadMeasurementBytes, DataLengthOutsideItsBoundsFailsBeforeAnyDataIsSized) {
  // Both int32 extremes are included, where a count of DataLength + 1 points is negative or does
  // not fit an int32; each must fail before any data are sized.
  for (std::int32_t n : {-1, -400, std::numeric_limits<std::int32_t>::min(), kMaxDataLength + 1,
                         std::numeric_limits<std::int32_t>::max()}) {
    SCOPED_TRACE(n);
    Measurement m = AfterCoh();
    const Measurement before = m;
    SampleFile f = Numbered(131, 2);
    f.dataLength = n;
    ASSERT_EQ(ReadMeasurementBytes(m, MakeAnalyserFile(f), ExportSettings{}),
              ReadOutcome::Failed);
    // The new header is kept with its out-of-range DataLength.
    EXPECT_EQ(m.header.DataLength(), n);
    EXPECT_EQ(m.KindName, "FRF");  // set before the data were reached
    ExpectSameData(m.MeasurementData, before.MeasurementData);
  }
  // The bound itself is accepted and gives kMaxDataLength + 1 points.
  Measurement m;
  SampleFile largest = Numbered(131, 0);
  largest.dataLength = kMaxDataLength;
  ASSERT_EQ(ReadMeasurementBytes(m, MakeAnalyserFile(largest), ExportSettings{}),
            ReadOutcome::Read);
  EXPECT_EQ(m.MeasurementData.size(), static_cast<std::size_t>(kMaxDataLength) + 1);
}

TEST(ReadMeasurementBytes, AFileEndingBeforeItsDataIsRefusedAndChangesNoData) {
  struct Case {
    std::int32_t code;
    std::size_t fileSize;
    std::int64_t needed;  // 0: the file reads whole
  };
  // An FRF of 400 intervals needs kDataOffset + 8 * 401 bytes and a COH kDataOffset + 4 * 401;
  // every size short of that, by even one byte, is refused, and a size exactly at it reads.
  const Case cases[] = {
      {131, kDataOffset + 4 * 300 + 2, kDataOffset + 8 * 401},  // cut inside real value 300
      {131, kDataOffset + 4 * (401 + 10), kDataOffset + 8 * 401},  // inside the imaginary part
      {131, kDataOffset + 8 * 401 - 1, kDataOffset + 8 * 401},     // one byte short
      {137, 400, kDataOffset + 4 * 401},                            // among the unread bytes
      {125, kHeaderSize, kDataOffset + 8 * 401},                    // header only
      {137, kDataOffset + 4 * 401, 0},  // exactly the data block: the read-ahead needs no more
      {131, kDataOffset + 8 * 401, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " size " + std::to_string(c.fileSize));
    Measurement m = AfterCoh();
    const Measurement before = m;
    FileProblem why;
    const ReadOutcome outcome =
        ReadMeasurementBytes(m, Numbered(c.code, 400, c.fileSize), ExportSettings{}, &why);
    if (c.needed == 0) {
      ASSERT_EQ(outcome, ReadOutcome::Read);
      EXPECT_EQ(m.MeasurementData.size(), 401u);
      // Point 400's real value is 0.5 * 400 - 3, showing the last value came from the file.
      EXPECT_EQ(m.MeasurementData[400].Re, 197.0f);
      continue;
    }
    ASSERT_EQ(outcome, ReadOutcome::Failed);
    EXPECT_EQ(why.kind, FileProblemKind::Truncated);
    // The problem carries the file's size as number and the required size as needed, the two
    // figures the reason text gives.
    EXPECT_EQ(why.number, static_cast<std::int64_t>(c.fileSize));
    EXPECT_EQ(why.needed, c.needed);
    // No zeros stand in for the missing values: the data are those of the file before.
    ExpectSameData(m.MeasurementData, before.MeasurementData);
  }
}

TEST(ReadMeasurementBytes, EveryRefusalSaysWhy) {
  struct Case {
    const char* what;
    SampleFile file;
    ExportSettings settings;
    std::string reason;
  };
  SampleFile unknown = Numbered(150, 3);
  SampleFile tooLong = Numbered(131, 3);
  tooLong.dataLength = 32767;
  SampleFile negative = Numbered(137, 3);
  negative.dataLength = -2;
  // Numbered(131, 3) needs 512 + 8 * 4 = 544 bytes; 530 falls short of the data and 100 short of
  // the 320-byte header, hence the two different texts below.
  SampleFile cut = Numbered(131, 3);
  cut.fileSize = 530;
  SampleFile tiny = Numbered(131, 3);
  tiny.fileSize = 100;
  const Case cases[] = {
      {"unknown kind", unknown, {}, "H.DAT: type code 150 is of no known kind"},
      {"DataLength above the limit", tooLong, {},
       "H.DAT: DataLength 32767 is outside 0 to 32766"},
      {"negative DataLength", negative, {}, "H.DAT: DataLength -2 is outside 0 to 32766"},
      {"FRF divides by B", Numbered(131, 3), Calibrated(1, 0, false),
       "H.DAT: the calibration factor of channel B is 0"},
      {"CPS divides by A", Numbered(125, 3), Calibrated(0, 1, false),
       "H.DAT: the calibration factor of channel A is 0"},
      {"APS by the roving channel B", Numbered(121, 3), Calibrated(1, 0, true),
       "H.DAT: the calibration factor of channel B is 0"},
      {"cut short", cut, {},
       "H.DAT: the file ends before its data: it has 530 bytes, its header asks for 544"},
      {"inside the header", tiny, {},
       "H.DAT: the file ends inside its header: it has 100 bytes of 320"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Measurement m;
    FileProblem why;
    EXPECT_NE(ReadMeasurementBytes(m, MakeAnalyserFile(c.file), c.settings, &why),
              ReadOutcome::Read);
    // ReadMeasurementBytes is given no name, so the name is set before formatting; ReasonText puts
    // it first.
    why.file = "H.DAT";
    EXPECT_EQ(ReasonText(why), c.reason);
  }
}

TEST(ReadMeasurementBytes, FileShorterThanTheHeaderFailsAndChangesNothing) {
  // Sizes from an empty file up to one byte short of the header.
  for (std::size_t size : {std::size_t{0}, std::size_t{143}, kHeaderSize - 1}) {
    Measurement m = AfterCoh();
    const Measurement before = m;
    EXPECT_EQ(ReadMeasurementBytes(m, Numbered(131, 4, size), ExportSettings{}),
              ReadOutcome::Failed);
    // Unlike the other refusals, a short header leaves the old header too: the type code is still
    // the COH's 137.
    EXPECT_EQ(m.header.TypeCode(), 137);
    ExpectSameData(m.MeasurementData, before.MeasurementData);
  }
}

// Values already infinite or NaN in the file are kept as they are, scaled or not.
TEST(ReadMeasurementBytes, NonFiniteValuesAreKept) {
  SampleFile f = Numbered(131, 2);
  // Infinity, NaN and -infinity are scaled by 10 (A / B for FRF) and come back as they were; a
  // non-finite input is not counted as out of range.
  f.re = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
          -std::numeric_limits<float>::infinity()};
  Measurement m;
  ASSERT_EQ(ReadMeasurementBytes(m, MakeAnalyserFile(f), Calibrated(10, 1, false)),
            ReadOutcome::Read);
  EXPECT_EQ(m.MeasurementData[0].Re, std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(m.MeasurementData[1].Re));
  EXPECT_EQ(m.MeasurementData[2].Re, -std::numeric_limits<float>::infinity());
}

// A finite value that the calibration scale pushes outside the float range is a read failure
// naming the first such value by its index in the data block; nothing is exported from it.
TEST(ReadMeasurementBytes, AFiniteValueScaledOutOfRangeFailsTheRead) {
  struct Case {
    const char* what;
    std::int32_t typeCode;
    std::vector<float> re, im;
    ExportSettings settings;
    const char* reason;  // null: read
  };
  constexpr float kMax = std::numeric_limits<float>::max();
  // Indices count the real parts 0 to n first and the imaginary parts after them; the reason gives
  // the point and marks an imaginary part. CPS with A = 1e-300 scales by 1 / 1e-300 = 1e300,
  // taking 1e-6 to 1e294, past the float range; with A = 1e-320 the scale overflows double to
  // infinity and 0 times it is NaN, refused as well.
  const Case cases[] = {
      {"FRF 3e38 times 100", 131, {1, 3.0e38f, 2}, {0, 0, 0}, Calibrated(100, 1, false),
       "H.DAT: the value at point 1 is too large after scaling by the calibration factor"},
      {"negative, in the imaginary part: numbered after the real parts", 131, {1, 2, 3},
       {0, 0, -3.0e38f}, Calibrated(100, 1, false),
       "H.DAT: the value at point 2 (its imaginary part) is too large after scaling by the "
       "calibration factor"},
      {"the first of several", 131, {1, 2e38f, 3e38f}, {3e38f, 0, 0}, Calibrated(10, 1, false),
       "H.DAT: the value at point 1 is too large after scaling by the calibration factor"},
      {"CPS with a factor of 1e-300", 125, {1e-6f, 0, 0}, {0, 0, 0}, Calibrated(1e-300, 1, false),
       "H.DAT: the value at point 0 is too large after scaling by the calibration factor"},
      {"zero times an infinite scale", 125, {0, 0, 0}, {0, 0, 0}, Calibrated(1e-320, 1, false),
       "H.DAT: the value at point 0 is too large after scaling by the calibration factor"},
      {"APS by the roving channel", 121, {3.0e38f, 0, 0}, {}, Calibrated(1, 0.1, true),
       "H.DAT: the value at point 0 is too large after scaling by the calibration factor"},
      {"the largest float times 1 stays", 131, {kMax, -kMax, 0}, {kMax, 0, 0},
       Calibrated(1, 1, false), nullptr},
      {"scaled down stays", 131, {kMax, 0, 0}, {0, 0, 0}, Calibrated(1, 100, false), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two intervals give three points; an empty im keeps Numbered's imaginary values, which a
    // one-part kind does not read into its data.
    SampleFile f = Numbered(c.typeCode, 2);
    f.re = c.re;
    if (!c.im.empty()) f.im = c.im;
    Measurement m;
    FileProblem why;
    const ReadOutcome outcome = ReadMeasurementBytes(m, MakeAnalyserFile(f), c.settings, &why);
    if (!c.reason) {
      EXPECT_EQ(outcome, ReadOutcome::Read);
      // A read that passes must leave every value finite, including the largest float scaled by 1.
      for (const DataPoint& p : m.MeasurementData) {
        EXPECT_TRUE(std::isfinite(p.Re));
        EXPECT_TRUE(std::isfinite(p.Im));
      }
      continue;
    }
    ASSERT_EQ(outcome, ReadOutcome::Failed);
    why.file = "H.DAT";
    EXPECT_EQ(ReasonText(why), c.reason);
  }
}

// The complete UFF profile keeps the raw values and takes them to SI units by its own scale,
// which refuses what it cannot take as the classic scale does: a finite value pushed past the
// float range (named by its index), and factors whose scale is 0 or not finite. The classic
// profile reads the same files as before.
TEST(ReadMeasurementBytes, TheCompleteProfileRefusesWhatItsScaleToSiCannotTake) {
  struct Case {
    const char* what;
    std::int32_t typeCode;
    std::vector<float> re, im;
    double calA, calB;
    std::int16_t unitA;
    UffProfile profile;
    const char* reason;  // null: read
  };
  // Unit indexes for channel A; channel B keeps its default unit.
  constexpr std::int16_t kN = 4, kG = 7;
  const auto complete = UffProfile::Complete, classic = UffProfile::Classic;
  // The complete APS divides by the roving factor squared: 1e10 / (1e-20)^2 = 1e50 overflows. CPS
  // factors 1e-200 multiply to 1e-400, which underflows to 0; 1e200 multiply to infinity, so the
  // scale becomes 0; 1e-300 / 1e300 underflows to 0. Each is refused as a scale that is 0 or not
  // finite, while a factor of 0 set for A reads.
  const Case cases[] = {
      {"TIME 3e38 in g", 101, {1, 3.0e38f, 2}, {}, 1, 1, kG, complete,
       "H.DAT: the value at point 1 is too large in SI units"},
      {"APS 1e10 over a factor of 1e-20 squared", 121, {0, 1e10f, 0}, {}, 1e-20, 1, kN, complete,
       "H.DAT: the value at point 1 is too large in SI units"},
      {"CPS imaginary part, numbered after the real parts", 125, {1, 2, 3}, {0, 0, 4e36f}, 0.1,
       0.1, kN, complete, "H.DAT: the value at point 2 (its imaginary part) is too large in SI units"},
      {"CPS factors 1e-200: their product underflows, 0 would become NaN", 125, {0, 0, 0},
       {0, 0, 0}, 1e-200, 1e-200, kN, complete,
       "H.DAT: the calibration factors (A 1e-200, B 1e-200) give a scale to SI units that is 0 "
       "or not finite"},
      {"CPS factors 1e200: the scale underflows to 0", 125, {1, 2, 3}, {1, 2, 3}, 1e200, 1e200,
       kN, complete,
       "H.DAT: the calibration factors (A 1e+200, B 1e+200) give a scale to SI units that is 0 "
       "or not finite"},
      {"FRF factors 1e-300 over 1e300", 131, {1, 2, 3}, {1, 2, 3}, 1e-300, 1e300, kN, complete,
       "H.DAT: the calibration factors (A 1e-300, B 1e+300) give a scale to SI units that is 0 "
       "or not finite"},
      {"TIME by the roving factor alone", 101, {1, 2, 3}, {}, 1e-320, 1, kN, complete,
       "H.DAT: the calibration factors (A 1e-320) give a scale to SI units that is 0 or not "
       "finite"},
      {"FRF with A's factor 0 is 0 times every value", 131, {1, 2, 3}, {1, 2, 3}, 0, 1, kN,
       complete, nullptr},
      {"the largest float of a COH stays", 137, {3.4e38f, 0, 1}, {}, 1, 1, kN, complete, nullptr},
      {"classic CPS with factors 1e-200 scales by 1", 125, {1, 2, 3}, {1, 2, 3}, 1e-200, 1e-200,
       kN, classic, nullptr},
      {"classic TIME 3e38 in g is not taken to SI", 101, {1, 3.0e38f, 2}, {}, 1, 1, kG, classic,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleFile f = Numbered(c.typeCode, 2);
    f.re = c.re;
    if (!c.im.empty()) f.im = c.im;
    ExportSettings settings = Calibrated(c.calA, c.calB, false);
    settings.channels[kChannelA].UnitIndex = c.unitA;
    settings.exportOrva = false;
    // The classic rows read files the complete profile refuses, under the classic scale the
    // earlier tests check.
    settings.uffProfile = c.profile;
    Measurement m;
    FileProblem why;
    const ReadOutcome outcome = ReadMeasurementBytes(m, MakeAnalyserFile(f), settings, &why);
    if (!c.reason) {
      // On an unexpected failure the reason is printed, showing which check fired.
      EXPECT_EQ(outcome, ReadOutcome::Read) << ReasonText(why);
      continue;
    }
    ASSERT_EQ(outcome, ReadOutcome::Failed);
    why.file = "H.DAT";
    EXPECT_EQ(ReasonText(why), c.reason);
  }
}

// Every value as one scaling of it reads it (float, to double, times the scale, to float),
// every bit of it, NaN payloads included; or the read fails naming the first value out of
// range. Through every count of points, whole groups and the tails after them, for a kind of
// two parts and one of one.
TEST(ReadMeasurementBytes, EveryValueIsScaledAsOneScalingOfItGivesIt) {
  // A fixed seed makes the random values the same on every run.
  std::mt19937 random(2710);
  const float specials[] = {0.0f,
                            -0.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::bit_cast<float>(0x7F800001u),  // signalling NaN
                            std::bit_cast<float>(0xFFC12345u),  // NaN with a payload
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            1.003f};
  auto value = [&]() -> float {
    // One value in four is a special; the rest are arbitrary bit patterns, which cover denormals,
    // NaNs and infinities of any payload.
    if (random() % 4 == 0) return specials[random() % std::size(specials)];
    return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
  };
  for (const std::int32_t typeCode : {131, 121}) {
    // With B = 1 the FRF scale is the factor itself and the APS scale, A roving, its reciprocal,
    // so the large and small factors push values out of range both ways.
    for (const double factor : {1.0, 3.0, 1e-30, 1e30}) {
      // n from 0 to 13 gives 1 to 14 points, so whole groups and every remainder after them are
      // met.
      for (std::int32_t n = 0; n <= 13; ++n) {
        for (int run = 0; run < 20; ++run) {
          SampleFile f = Numbered(typeCode, n);
          for (float& v : f.re) v = value();
          for (float& v : f.im) v = value();
          Measurement m;
          FileProblem why;
          const ReadOutcome outcome = ReadMeasurementBytes(
              m, MakeAnalyserFile(f), Calibrated(factor, 1, false), &why);
          // DataScale is set even when the read then fails on an out-of-range value, so the
          // expected values are computed from the scale the reader used.
          ASSERT_TRUE(m.DataScale);
          const double scale = *m.DataScale;
          const bool twoPart = typeCode == 131;
          std::vector<float> raw = f.re;
          // The raw values are laid out as the file holds them, real parts then imaginary ones, so
          // an index into them is the reader's numbering of a failing value.
          if (twoPart) raw.insert(raw.end(), f.im.begin(), f.im.end());
          std::vector<float> scaled;
          std::optional<std::size_t> outOfRange;
          for (std::size_t v = 0; v < raw.size(); ++v) {
            // The reference scaling widens to double, multiplies and rounds once to float; the
            // first finite raw value whose result is not finite is the one the read must name.
            scaled.push_back(static_cast<float>(scale * static_cast<double>(raw[v])));
            if (!outOfRange && std::isfinite(raw[v]) && !std::isfinite(scaled.back()))
              outOfRange = v;
          }
          SCOPED_TRACE(testing::Message() << typeCode << " x" << factor << ", " << n + 1
                                          << " points, run " << run);
          if (outOfRange) {
            ASSERT_EQ(outcome, ReadOutcome::Failed);
            // Named by its point, and as the imaginary part past the real parts.
            const std::size_t points = f.re.size();
            // With 3 points, index 4 is point 1's imaginary part.
            EXPECT_EQ(why.number, static_cast<std::int64_t>(*outOfRange % points));
            EXPECT_EQ(why.detail, *outOfRange >= points ? std::string(kImaginaryPart) : "");
            continue;
          }
          ASSERT_EQ(outcome, ReadOutcome::Read);
          const auto points = static_cast<std::size_t>(n) + 1;
          ASSERT_EQ(m.MeasurementData.size(), points);
          for (std::size_t k = 0; k < points; ++k) {
            // Comparing bit patterns keeps NaN payloads and the sign of zero in the check, which
            // == would not.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(m.MeasurementData[k].Re),
                      std::bit_cast<std::uint32_t>(scaled[k])) << "point " << k;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(m.MeasurementData[k].Im),
                      std::bit_cast<std::uint32_t>(twoPart ? scaled[points + k] : 0.0f))
                << "point " << k;
          }
        }
      }
    }
  }
}

// Builds a measurement by hand: DataLength is the fourth int of the first group, and the points
// need not number DataLength + 1.
Measurement WithPoints(std::vector<DataPoint> points, std::int32_t dataLength) {
  Measurement m;
  m.header.IntGroup1[3] = dataLength;
  m.MeasurementData = std::move(points);
  return m;
}

TEST(ComputeExtremes, FindsTheSixExtremes) {
  // Magnitudes 5, 1 and 2: the magnitude extremes come from other points than some of the real and
  // imaginary ones.
  Measurement m = WithPoints({{3, 4}, {-1, 0}, {0, -2}}, 2);
  ASSERT_TRUE(ComputeExtremes(m));
  EXPECT_EQ(m.MinReal, -1);
  EXPECT_EQ(m.MaxReal, 3);
  EXPECT_EQ(m.MinImag, -2);
  EXPECT_EQ(m.MaxImag, 4);
  EXPECT_EQ(m.MinMagnitude, 1);
  EXPECT_EQ(m.MaxMagnitude, 5);
}

TEST(ComputeExtremes, VisitsOnlyPointsUpToDataLength) {
  const std::vector<DataPoint> points = {{3, 4}, {-1, 0}, {0, -2}, {-50, 50}};
  // DataLength 0 or below visits only point 0, {3, 4}, so every extreme is that point's; the
  // fourth point, {-50, 50}, is not reached even at DataLength 2.
  for (std::int32_t n : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    Measurement m = WithPoints(points, n);
    ASSERT_TRUE(ComputeExtremes(m)) << n;
    EXPECT_EQ(m.MinReal, 3);
    EXPECT_EQ(m.MaxReal, 3);
    EXPECT_EQ(m.MinImag, 4);
    EXPECT_EQ(m.MaxMagnitude, 5);
    EXPECT_EQ(m.MinMagnitude, 5);
  }
  Measurement m = WithPoints(points, 2);
  ASSERT_TRUE(ComputeExtremes(m));
  EXPECT_EQ(m.MinReal, -1);
  EXPECT_EQ(m.MaxMagnitude, 5);
}

TEST(ComputeExtremes, TiesKeepTheEarlierPointAndMagnitudesUseDoublePrecision) {
  // Comparisons are strict, so -0 after +0 changes no minimum.
  Measurement m = WithPoints({{0.0f, 0.0f}, {-0.0f, -0.0f}, {1e-30f, 1e-30f}}, 2);
  ASSERT_TRUE(ComputeExtremes(m));
  EXPECT_FALSE(std::signbit(m.MinReal));  // -0 does not replace an equal +0
  EXPECT_FALSE(std::signbit(m.MinImag));
  // In single precision 1e-30 squared underflows and the magnitude would be 0.
  EXPECT_FLOAT_EQ(m.MaxMagnitude, 1.41421356e-30f);
  // The first point's magnitude 0 stays the minimum.
  EXPECT_EQ(m.MinMagnitude, 0.0f);
}

// The plain definition: every magnitude's root, compared as it comes.
std::array<float, 6> DirectExtremes(const std::vector<DataPoint>& points) {
  auto magnitude = [](const DataPoint& p) {
    const double re = static_cast<double>(p.Re), im = static_cast<double>(p.Im);
    return std::sqrt(re * re + im * im);
  };
  // Starts from point 0, so its values stand when no later one compares; a NaN fails every
  // comparison and never replaces a value, but a NaN at point 0 stays.
  float minRe = points[0].Re, maxRe = minRe, minIm = points[0].Im, maxIm = minIm;
  float minMag = static_cast<float>(magnitude(points[0])), maxMag = minMag;
  for (const DataPoint& p : points) {
    if (p.Re < minRe) minRe = p.Re;
    if (p.Re > maxRe) maxRe = p.Re;
    if (p.Im < minIm) minIm = p.Im;
    if (p.Im > maxIm) maxIm = p.Im;
    const double mag = magnitude(p);
    // Each magnitude is compared in double against the float already kept and rounded only when
    // stored, an order ComputeExtremes has to follow to agree bit for bit.
    if (mag < static_cast<double>(minMag)) minMag = static_cast<float>(mag);
    if (mag > static_cast<double>(maxMag)) maxMag = static_cast<float>(mag);
  }
  return {minRe, maxRe, minIm, maxIm, minMag, maxMag};
}

TEST(ComputeExtremes, AgreesBitForBitWithThePlainDefinition) {
  std::mt19937 random(2710);
  const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), 1.0f, -1.0f};
  for (int run = 0; run < 2000; ++run) {
    std::vector<DataPoint> points;
    // Runs cycle through 1 to 97 points.
    const int n = 1 + run % 97;
    for (int i = 0; i < n; ++i) {
      auto value = [&]() -> float {
        switch (random() % 6) {
          case 0: return specials[random() % std::size(specials)];
          case 1: return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
          // Magnitudes a rounding apart, where the squares and the roots disagree first.
          case 2: return std::nextafter(1.0f, static_cast<float>(random() % 3) - 1.0f);
          // Near-equal values around 3, so the squares and roots of close magnitudes are compared.
          case 3: return 3.0f + static_cast<float>(random() % 3) * 1e-7f;
          // Integers from -500 to 499 times powers of two from 2^-20 to 2^19: values exact in
          // float, with many ties.
          default: return std::ldexp(static_cast<float>(random() % 1000) - 500.0f,
                                     static_cast<int>(random() % 40) - 20);
        }
      };
      // Every seventh run has only zero imaginary parts, where the magnitude is the absolute real
      // value.
      points.push_back({value(), run % 7 == 0 ? 0.0f : value()});
    }
    // DataLength n - 1 makes all n points visited.
    Measurement m = WithPoints(points, n - 1);
    ASSERT_TRUE(ComputeExtremes(m));
    const std::array<float, 6> got = {m.MinReal, m.MaxReal, m.MinImag,
                                      m.MaxImag, m.MinMagnitude, m.MaxMagnitude};
    const std::array<float, 6> expected = DirectExtremes(points);
    for (std::size_t k = 0; k < 6; ++k)
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got[k]), std::bit_cast<std::uint32_t>(expected[k]))
          << "run " << run << ", extreme " << k;
  }
}

TEST(ComputeExtremes, FewerPointsThanDataLengthFailsAndChangesNothing) {
  // No points, and two points for a DataLength of 5 that needs six.
  for (auto points : {std::vector<DataPoint>{}, std::vector<DataPoint>{{1, 1}, {2, 2}}}) {
    Measurement m = WithPoints(points, 5);
    // Sentinels show that a failure writes none of the extremes.
    m.MinReal = 42;
    m.MaxMagnitude = 43;
    EXPECT_FALSE(ComputeExtremes(m));
    EXPECT_EQ(m.MinReal, 42);
    EXPECT_EQ(m.MaxMagnitude, 43);
  }
  // Even DataLength 0 needs one point.
  Measurement empty = WithPoints({}, 0);
  EXPECT_FALSE(ComputeExtremes(empty));
}

// Reading queued files from a directory, with the messages a failure gives.
class ReadMeasurementTest : public ::testing::Test {
 public:
  // Each test gets a fresh scratch folder whose src folder is the source directory; TearDown
  // removes it all.
  void SetUp() override {
    dir_ = test::FreshScratchDir("kt_reader_");
    fs::create_directories(dir_ / "src");
    settings_.sourceDirectory = (dir_ / "src").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void PutAt(const fs::path& where, const std::string& bytes) {
    // Writes the bytes as given, in binary mode so nothing is translated.
    std::ofstream(where, std::ios::binary) << bytes;
  }
  void Put(const std::string& name, const std::string& bytes) {
    PutAt(dir_ / "src" / name, bytes);
  }

  ReadOutcome Read(const std::string& queued) {
    // Reads a one-group list at index 0; the channel labels are fixed, the queued name is the
    // test's.
    return ReadMeasurement(m_, {queued, "Chan.A:1X", "Chan.B:1Z", ""}, 0, settings_, sink_);
  }

  void ExpectOneReadMessage(const std::string& subject) {
    ASSERT_EQ(sink_.messages.size(), 1u);
    const Message& msg = sink_.messages[0];
    // Every read failure gives the same text and icon, with the reason and subject carrying what
    // differs; the title is left empty, which TitleOf turns into kProgramName.
    EXPECT_EQ(msg.text, "File I/O Error.Please check the path.");
    EXPECT_EQ(msg.title, "");
    EXPECT_EQ(TitleOf(msg), kProgramName);
    EXPECT_EQ(msg.icon, MessageIcon::Exclamation);
    EXPECT_EQ(msg.subject, subject);
  }

  fs::path dir_;
  ExportSettings settings_;
  RecordingSink sink_;
  Measurement m_;
};

TEST_F(ReadMeasurementTest, ReadsTheGroupsFileLookedUpIgnoringCase) {
  // Stored in lower case and queued in upper case, so each is found ignoring case.
  Put("h01x.dat", MakeAnalyserFile(Numbered(131, 400)));
  Put("c01x.dat", MakeAnalyserFile(Numbered(137, 400)));
  // A DofList is a flat list of four-string groups: file name, channel A label, channel B label
  // and an empty string, so the two groups start at indexes 0 and 4. The second name is padded
  // with spaces, which the read trims.
  const DofList list = {"H01X.DAT", "Chan.A:1X", "Chan.B:1Z", "",
                        "  C01X.DAT ", "Chan.A:1Y", "Chan.B:1Z", ""};
  ASSERT_EQ(ReadMeasurement(m_, list, 0, settings_, sink_), ReadOutcome::Read);
  EXPECT_EQ(m_.KindName, "FRF");
  // Point 400's imaginary value is 100 - 400.
  EXPECT_EQ(m_.MeasurementData[400].Im, -300.0f);
  ASSERT_EQ(ReadMeasurement(m_, list, 4, settings_, sink_), ReadOutcome::Read);
  EXPECT_EQ(m_.SourceFileName, "C01X.DAT");
  EXPECT_EQ(m_.KindName, "COH");
  // COH is one-part, so every imaginary value is 0 and MaxImag is 0; the reals run from -3 to 197.
  ASSERT_TRUE(ComputeExtremes(m_));
  EXPECT_EQ(m_.MinReal, -3.0f);
  EXPECT_EQ(m_.MaxReal, 197.0f);
  EXPECT_EQ(m_.MaxImag, 0.0f);
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(ReadMeasurementTest, AFileCutShortIsRefusedWithTheBytesItHasAndNeeds) {
  // kDataOffset + 1604 is exactly 401 four-byte values, enough for a COH; CUT has 1712 of the 3720
  // bytes an FRF of 401 points needs.
  Put("COH.DAT", Numbered(137, 400, kDataOffset + 1604));
  Put("CUT.DAT", Numbered(131, 400, kDataOffset + 4 * 300));
  EXPECT_EQ(Read("COH.DAT"), ReadOutcome::Read);
  EXPECT_EQ(m_.MeasurementData.size(), 401u);
  EXPECT_EQ(m_.MeasurementData[400].Re, 197.0f);
  EXPECT_TRUE(sink_.messages.empty());

  const Measurement coh = m_;
  EXPECT_EQ(Read("CUT.DAT"), ReadOutcome::Failed);
  ExpectOneReadMessage("CUT.DAT");
  EXPECT_EQ(sink_.messages[0].reason,
            "CUT.DAT: the file ends before its data: it has 1712 bytes, its header asks for "
            "3720");
  // The refused file's data are not used: the data stay those of the COH read.
  ExpectSameData(m_.MeasurementData, coh.MeasurementData);
}

TEST_F(ReadMeasurementTest, UnknownKindsGiveNoMessage) {
  Put("H.DAT", MakeAnalyserFile(Numbered(131, 3)));
  SampleFile unknown = Numbered(110, 1);
  unknown.headerText1 = "UNKNOWN";
  Put("U.DAT", MakeAnalyserFile(unknown));

  ASSERT_EQ(Read("H.DAT"), ReadOutcome::Read);
  const Measurement frf = m_;
  // An unknown kind gives no message: the name and header follow the new file, while kind, scale
  // and data stay the FRF's.
  EXPECT_EQ(Read("U.DAT"), ReadOutcome::UnknownKind);
  EXPECT_EQ(m_.SourceFileName, "U.DAT");
  EXPECT_EQ(m_.header.TypeCode(), 110);
  EXPECT_EQ(m_.header.HeaderText1.substr(0, 8), "UNKNOWN ");
  EXPECT_EQ(m_.KindName, "FRF");
  EXPECT_EQ(m_.DataScale, frf.DataScale);
  ExpectSameData(m_.MeasurementData, frf.MeasurementData);
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(ReadMeasurementTest, TheMessageNamesTheFileAndWhy) {
  Put("H.DAT", MakeAnalyserFile(Numbered(131, 3)));
  fs::create_directories(dir_ / "src" / "FOLDER.DAT");
  struct Case {
    std::string queued;
    std::string reason;
  };
  // The NUL in the name is shown as \x00 in the reason, and a folder is refused under its own name
  // in either case.
  const Case cases[] = {
      {"NONE.DAT", "NONE.DAT: no such file in " + settings_.sourceDirectory},
      {"../H.DAT", "../H.DAT: the name holds a folder; give a file name only"},
      {std::string("H\0.DAT", 6), "H\\x00.DAT: the name holds a NUL byte"},
      {"FOLDER.DAT", "FOLDER.DAT: is a folder"},
      {"folder.dat", "folder.dat: is a folder"},  // in another case too
  };
  for (const Case& c : cases) {
    sink_.messages.clear();
    EXPECT_EQ(Read(c.queued), ReadOutcome::Failed);
    ASSERT_EQ(sink_.messages.size(), 1u);
    EXPECT_EQ(sink_.messages[0].reason, c.reason);
  }
  sink_.messages.clear();
  // A calibration problem reaches the sink with the same text as a file problem.
  settings_.channels[kChannelB].CalibrationFactor = 0;
  EXPECT_EQ(Read("H.DAT"), ReadOutcome::Failed);
  EXPECT_EQ(sink_.messages.at(0).reason, "H.DAT: the calibration factor of channel B is 0");
  EXPECT_EQ(sink_.messages.at(0).text, "File I/O Error.Please check the path.");
}

#ifndef _WIN32
// A name several files match ignoring case: which one was meant cannot be told, even when
// one of them is spelled as queued (the window queues a picked "bad.dat" as "BAD.DAT").
TEST_F(ReadMeasurementTest, SeveralFilesMatchingIgnoringCaseAreARefusal) {
  // Two names that differ only by case, which this platform allows side by side.
  Put("bad.dat", MakeAnalyserFile(Numbered(131, 3)));
  Put("Bad.dat", MakeAnalyserFile(Numbered(137, 3)));
  EXPECT_EQ(Read("BAD.DAT"), ReadOutcome::Failed);
  ExpectOneReadMessage("BAD.DAT");
  EXPECT_EQ(sink_.messages[0].reason,
            "BAD.DAT: more than one file matches ignoring case: Bad.dat, bad.dat");
  sink_.messages.clear();
  // The exactly spelled name is refused too, since both files still match it ignoring case.
  EXPECT_EQ(Read("bad.dat"), ReadOutcome::Failed);
  ExpectOneReadMessage("bad.dat");
  EXPECT_EQ(sink_.messages[0].reason,
            "bad.dat: more than one file matches ignoring case: Bad.dat, bad.dat");
}
#endif

TEST_F(ReadMeasurementTest, EveryFailureGivesExactlyOneMessage) {
  struct Case {
    const char* what;
    std::string queued;
    std::function<void(ReadMeasurementTest&)> arrange;
  };
  // Makes an arrange step that only writes one source file.
  auto file = [](std::string name, std::string bytes) {
    return [name, bytes](ReadMeasurementTest& t) { t.Put(name, bytes); };
  };
  SampleFile negative = Numbered(137, 3);
  negative.dataLength = -1;
  SampleFile huge = Numbered(137, 3);
  // A DataLength far above kMaxDataLength.
  huge.dataLength = 0x7FFFFFF0;
  const Case cases[] = {
      {"missing file", "NONE.DAT", [](ReadMeasurementTest&) {}},
      {"FRF with calibration B 0", "H.DAT",
       [](ReadMeasurementTest& t) {
         t.Put("H.DAT", MakeAnalyserFile(Numbered(131, 3)));
         t.settings_.channels[kChannelB].CalibrationFactor = 0;
       }},
      {"CPS with calibration A 0", "X.DAT",
       [](ReadMeasurementTest& t) {
         t.Put("X.DAT", MakeAnalyserFile(Numbered(125, 3)));
         t.settings_.channels[kChannelA].CalibrationFactor = 0;
       }},
      {"TIME with the roving channel's calibration 0", "T.DAT",
       [](ReadMeasurementTest& t) {
         t.Put("T.DAT", MakeAnalyserFile(Numbered(101, 3)));
         t.settings_.channels[kChannelA].CalibrationFactor = 0;
       }},
      {"negative DataLength", "N.DAT", file("N.DAT", MakeAnalyserFile(negative))},
      {"huge DataLength", "N.DAT", file("N.DAT", MakeAnalyserFile(huge))},
      {"shorter than the header", "S.DAT", file("S.DAT", Numbered(137, 3, 200))},
      {"empty file", "E.DAT", file("E.DAT", "")},
      {"parent directory", "../OUT.DAT",
       [](ReadMeasurementTest& t) { t.PutAt(t.dir_ / "OUT.DAT", MakeAnalyserFile(Numbered(137, 1))); }},
      {"subdirectory", "SUB/IN.DAT",
       [](ReadMeasurementTest& t) {
         fs::create_directories(t.dir_ / "src" / "SUB");
         t.PutAt(t.dir_ / "src" / "SUB" / "IN.DAT", MakeAnalyserFile(Numbered(137, 1)));
       }},
      {"backslash path", "SUB\\IN.DAT", [](ReadMeasurementTest&) {}},
      {"a directory", "SUB", [](ReadMeasurementTest& t) { fs::create_directories(t.dir_ / "src" / "SUB"); }},
      {"blank name", "   ", [](ReadMeasurementTest&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink_.messages.clear();
    // Settings are reset for each case because several arrange steps set a calibration factor to
    // 0, which would fail the cases after them.
    settings_ = ExportSettings{};
    settings_.sourceDirectory = (dir_ / "src").string();
    c.arrange(*this);
    EXPECT_EQ(Read(c.queued), ReadOutcome::Failed);
    // Even on failure the measurement takes the trimmed queued name, the same string the message's
    // subject and reason start with.
    EXPECT_EQ(m_.SourceFileName, Trim(c.queued));
    ExpectOneReadMessage(Trim(c.queued));
    EXPECT_FALSE(sink_.messages[0].reason.empty());
    EXPECT_EQ(sink_.messages[0].reason.find(Trim(c.queued)), 0u) << sink_.messages[0].reason;
  }
}

#ifndef _WIN32
// Only regular files are measurements; nothing else may make the read wait (a FIFO has no
// writer, so a blocking open would never return).
TEST_F(ReadMeasurementTest, OnlyRegularFilesAreReadAndNothingElseBlocks) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& src)> arrange;  // makes src / "M.DAT"
    ReadOutcome expected;
    const char* reason;  // what the message's reason begins with after the file name
  };
  // A regular COH file outside src, for the symbolic links to point to.
  const fs::path regular = dir_ / "regular.dat";
  PutAt(regular, MakeAnalyserFile(Numbered(137, 3)));
  const Case cases[] = {
      {"symbolic link to a regular file",
       [&](const fs::path& src) { fs::create_symlink(regular, src / "M.DAT"); },
       ReadOutcome::Read, ""},
      {"FIFO", [](const fs::path& src) { ASSERT_EQ(mkfifo((src / "M.DAT").c_str(), 0600), 0); },
       ReadOutcome::Failed, texts::kNotRegular},
      {"symbolic link to a FIFO",
       [&](const fs::path& src) {
         // The FIFO lies outside src, so only the link bears the queued name.
         ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
         fs::create_symlink(dir_ / "fifo", src / "M.DAT");
       },
       ReadOutcome::Failed, texts::kNotRegular},
      {"character device",
       [](const fs::path& src) { fs::create_symlink("/dev/zero", src / "M.DAT"); },
       ReadOutcome::Failed, texts::kNotRegular},
      {"dangling symbolic link",
       [&](const fs::path& src) { fs::create_symlink(dir_ / "nowhere", src / "M.DAT"); },
       ReadOutcome::Failed, "cannot be read: file not found"},
      {"symbolic link to a directory",
       [&](const fs::path& src) { fs::create_directory_symlink(dir_, src / "M.DAT"); },
       ReadOutcome::Failed, "is a folder"},  // the lookup passes folders over, and says so
      {"a folder of the name, a file of it in another case",
       [&](const fs::path& src) {
         // The folder has the exact name, yet the lookup passes it over for the file of that name
         // in lower case.
         fs::create_directory(src / "M.DAT");
         fs::copy_file(regular, src / "m.dat");
       },
       ReadOutcome::Read, ""},
      {"a loop of symbolic links",
       [](const fs::path& src) {
         // Two links pointing at each other, so the read fails with the system's too-many-levels
         // error.
         fs::create_symlink(src / "L2", src / "M.DAT");
         fs::create_symlink(src / "M.DAT", src / "L2");
       },
       ReadOutcome::Failed, "cannot be read: too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink_.messages.clear();
    // src and the FIFO outside it are made afresh for each case, so no case sees another's files.
    fs::remove_all(dir_ / "src");
    fs::remove(dir_ / "fifo");
    fs::create_directories(dir_ / "src");
    c.arrange(dir_ / "src");
    EXPECT_EQ(Read("M.DAT"), c.expected);
    if (c.expected == ReadOutcome::Read)
      EXPECT_TRUE(sink_.messages.empty());
    else {
      ExpectOneReadMessage("M.DAT");
      EXPECT_TRUE(sink_.messages.back().reason.starts_with(std::string("M.DAT: ") + c.reason))
          << sink_.messages.back().reason;
    }
  }
}
#endif

TEST_F(ReadMeasurementTest, GroupIndexOutsideTheListFailsWithOneMessage) {
  Put("H.DAT", MakeAnalyserFile(Numbered(131, 3)));
  const DofList list = {"H.DAT", "Chan.A:1X", "Chan.B:1Z", ""};
  // Negative indexes and indexes at or past the list's size; the message has an empty subject,
  // there being no name to give.
  for (int index : {-4, -1, 4, 1000}) {
    sink_.messages.clear();
    EXPECT_EQ(ReadMeasurement(m_, list, index, settings_, sink_), ReadOutcome::Failed) << index;
    ExpectOneReadMessage("");
  }
  // An empty list fails for index 0.
  EXPECT_EQ(ReadMeasurement(m_, {}, 0, settings_, sink_), ReadOutcome::Failed);
}

TEST_F(ReadMeasurementTest, TheSourceDirectoryIsTheOneInForceAtTheRead) {
  fs::create_directories(dir_ / "other");
  Put("A.DAT", MakeAnalyserFile(Numbered(137, 1)));
  PutAt(dir_ / "other" / "A.DAT", MakeAnalyserFile(Numbered(131, 1)));
  ASSERT_EQ(Read("A.DAT"), ReadOutcome::Read);
  EXPECT_EQ(m_.KindName, "COH");
  // The directory comes from the settings passed to each read, so the same name now finds the
  // other folder's FRF.
  settings_.sourceDirectory = (dir_ / "other").string();
  ASSERT_EQ(Read("A.DAT"), ReadOutcome::Read);
  EXPECT_EQ(m_.KindName, "FRF");
}

}  // namespace
}  // namespace kt
