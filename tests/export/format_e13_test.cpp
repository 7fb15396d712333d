#include "export/format_e13.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/program_state.h"

namespace kt {
namespace {

TEST(FormatE13, Examples) {
  struct Case {
    double value;
    const char* text;
  };
  const float tiniest = std::numeric_limits<float>::denorm_min();
  const Case cases[] = {
      {0, "  0.00000E+00"},
      {-0.0, "  0.00000E+00"},
      {5, "  5.00000E+00"},
      {-1, " -1.00000E+00"},
      {250, "  2.50000E+02"},
      {-0.00123, " -1.23000E-03"},
      {static_cast<double>(0.1f), "  1.00000E-01"},
      {1.5e-20, "  1.50000E-20"},
      {1000, " 10.00000E+02"},        // ln 1000 / ln 10 falls just below 3
      {-1000, "-10.00000E+02"},
      {9.999996, " 10.00000E+00"},    // rounding reaches 10: not renormalised
      {1.015625, "  1.01563E+00"},    // an exact tie rounds away from zero
      {-1.015625, " -1.01563E+00"},
      {1.234565, "  1.23456E+00"},    // just below the tie in binary
      {0.5, "  5.00000E-01"},
      {800, "  8.00000E+02"},
      {static_cast<double>(tiniest), "  1.40130E-45"},
      {static_cast<double>(2 * tiniest), "  2.80260E-45"},
      {static_cast<double>(std::numeric_limits<float>::min()), "  1.17549E-38"},
      {static_cast<double>(std::numeric_limits<float>::max()), "  3.40282E+38"},
      {-static_cast<double>(std::numeric_limits<float>::max()), " -3.40282E+38"},
      {1e-100, " 1.00000E-100"},
      {1e101, "10.00000E+100"},
      {-1e101, "-10.00000E+10"},      // 14 characters keep their first 13
      {std::numeric_limits<double>::quiet_NaN(), "          NaN"},
      {HUGE_VAL, "          Inf"},
      {-HUGE_VAL, "         -Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatE13Reference(c.value), c.text) << c.value;
    EXPECT_EQ(FormatE13(c.value), c.text) << c.value;
    char buffer[kE13Width + 2] = "##############";
    FormatE13(c.value, buffer);
    EXPECT_EQ(std::string(buffer, kE13Width), c.text);
    EXPECT_EQ(buffer[kE13Width], '#') << "wrote past its 13 characters";
  }
}

// Values of every class the fast way has to get right: what the reader makes (floats, any
// bit pattern), doubles over the whole range, the fifth decimal's ties and their neighbours,
// powers of ten and the margins around them, the ends of the float range, and what is no
// number at all.
std::vector<double> GeneratedValues() {
  std::mt19937_64 random(2710);
  std::vector<double> values;
  auto add = [&values](double v) {
    values.push_back(v);
    values.push_back(-v);
  };
  for (int i = 0; i < 1500000; ++i)
    values.push_back(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(random()))));
  for (int i = 0; i < 400000; ++i) values.push_back(std::bit_cast<double>(random()));
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-300, 300);
  for (int i = 0; i < 200000; ++i) add(mantissa(random) * std::pow(10.0, exponent(random)));

  // d.ddddd5 x 10^e, exact where binary holds it (a sixth decimal of 5 over a power of two),
  // and the nearest doubles and floats to the others, with their neighbours.
  std::uniform_int_distribution<int> sixDigits(100000, 999999);
  std::uniform_int_distribution<int> floatExponent(-40, 38);
  for (int i = 0; i < 100000; ++i) {
    const double tie = (sixDigits(random) * 10 + 5) / 1e6;
    const double scaled = tie * std::pow(10.0, floatExponent(random));
    for (double d : {tie, scaled}) {
      add(d);
      add(std::nextafter(d, 0.0));
      add(std::nextafter(d, HUGE_VAL));
      const float f = static_cast<float>(d);
      add(static_cast<double>(f));
      add(static_cast<double>(std::nextafter(f, 0.0f)));
      add(static_cast<double>(std::nextafter(f, HUGE_VALF)));
    }
  }
  for (int k = 1; k < 64; ++k) add(1.0 + (2 * k - 1) / 128.0 * 1e-5);  // exact binary ties

  for (int e = -46; e <= 39; ++e) {
    const float p = static_cast<float>(std::pow(10.0, e));
    float below = p, above = p;
    for (int step = 0; step < 8; ++step) {
      add(static_cast<double>(below));
      add(static_cast<double>(above));
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, HUGE_VALF);
    }
  }
  for (int e = -324; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    for (double d : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), 9.999995 * p})
      add(d);
    // Either side of the margin around a power of ten inside which the logarithm decides.
    for (double r : {5e-10, 1e-9, 2e-9, 1e-8, 2e-8})
      for (double d : {p * (1 + r), p * (1 - r), 10 * p * (1 - r)}) add(d);
  }

  const float tiniest = std::numeric_limits<float>::denorm_min();
  for (float f : {tiniest, 2 * tiniest, 3 * tiniest, std::numeric_limits<float>::min(),
                  std::nextafter(std::numeric_limits<float>::min(), 0.0f),
                  std::numeric_limits<float>::max(),
                  std::nextafter(std::numeric_limits<float>::max(), 0.0f)})
    add(static_cast<double>(f));
  for (double d : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::max(), 0.0, HUGE_VAL,
                   std::numeric_limits<double>::quiet_NaN()})
    add(d);
  return values;
}

TEST(FormatE13, MatchesTheReferenceOverMillionsOfValues) {
  const std::vector<double> values = GeneratedValues();
  ASSERT_GT(values.size(), 3000000u);
  int mismatches = 0;
  char field[kE13Width];
  for (double v : values) {
    FormatE13(v, field);
    const std::string fast(field, kE13Width);
    const std::string slow = FormatE13Reference(v);
    if (fast != slow && ++mismatches <= 10)
      ADD_FAILURE() << std::hexfloat << v << ": " << fast << " vs " << slow;
  }
  EXPECT_EQ(mismatches, 0);
}

// The ways FormatE13Rows can take on this processor: the portable one always, the vector one
// where the processor has it.
std::vector<E13Way> Ways() {
  std::vector<E13Way> ways{E13Way::Portable};
  if (E13WayAvailable(E13Way::Vector)) ways.push_back(E13Way::Vector);
  return ways;
}

const char* NameOf(E13Way way) { return way == E13Way::Vector ? "vector" : "portable"; }

// Every float the fast way meets, through each way: floats of any bit pattern, and of the
// generated values those a float holds exactly (ties, powers of ten, the ends of the range).
// Held to FormatE13 of one value, which the test above holds to the reference on these
// values.
TEST(FormatE13, PointsMatchTheReferenceByEveryWay) {
  std::vector<float> floats;
  for (double v : GeneratedValues()) {
    const auto f = static_cast<float>(v);
    if (static_cast<double>(f) == v || std::isnan(v)) floats.push_back(f);
  }
  if (floats.size() % 2) floats.push_back(0.0f);
  std::vector<DataPoint> points(floats.size() / 2);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {floats[2 * i], floats[2 * i + 1]};
  ASSERT_GT(points.size(), 500000u);
  std::string expected;
  expected.reserve(floats.size() * kE13Width);
  for (float f : floats) expected += FormatE13(static_cast<double>(f));
  for (E13Way way : Ways()) {
    std::string fields(expected.size(), '#');
    FormatE13Rows(way, points, points.size(), 0, fields.data());
    int mismatches = 0;
    for (std::size_t i = 0; i < floats.size(); ++i) {
      const std::string_view got(fields.data() + i * kE13Width, kE13Width);
      const std::string_view want(expected.data() + i * kE13Width, kE13Width);
      if (got != want && ++mismatches <= 10)
        ADD_FAILURE() << NameOf(way) << " " << std::hexfloat << floats[i] << ": " << got
                      << " vs " << want;
    }
    EXPECT_EQ(mismatches, 0) << NameOf(way);
  }
}

TEST(FormatE13, PointsAreWrittenAsTheirValuesOneByOne) {
  std::mt19937 random(13);
  std::vector<DataPoint> points;
  for (int i = 0; i < 20000; ++i)
    points.push_back({std::bit_cast<float>(static_cast<std::uint32_t>(random())),
                      std::bit_cast<float>(static_cast<std::uint32_t>(random()))});
  points.push_back({-0.0f, 0.0f});
  std::string fields(points.size() * 2 * kE13Width, '#');
  FormatE13(points, fields.data());
  std::string expected;
  for (const DataPoint& p : points)
    expected += FormatE13(static_cast<double>(p.Re)) + FormatE13(static_cast<double>(p.Im));
  EXPECT_EQ(fields, expected);
}

// Rows of points in the layout given, as FormatE13 writes each value, '#' everywhere else.
std::string ExpectedRows(const std::vector<DataPoint>& points, std::size_t perRow,
                         std::size_t stride, std::size_t size) {
  std::string expected(size, '#');
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::size_t at = i / perRow * stride + i % perRow * 2 * kE13Width;
    expected.replace(at, 2 * kE13Width,
                     FormatE13Reference(static_cast<double>(points[i].Re)) +
                         FormatE13Reference(static_cast<double>(points[i].Im)));
  }
  return expected;
}

TEST(FormatE13, RowsPlaceEachPointAndLeaveTheRestAlone) {
  std::vector<DataPoint> points;
  for (int i = 0; i < 14; ++i)
    points.push_back({static_cast<float>(i) * 1.5f - 3.0f, 1e-7f * static_cast<float>(i + 1)});
  constexpr std::size_t kPerRow = 3, kStride = 82;
  for (E13Way way : Ways()) {
    std::string rows(5 * kStride, '#');
    FormatE13Rows(way, points, kPerRow, kStride, rows.data());
    EXPECT_EQ(rows, ExpectedRows(points, kPerRow, kStride, rows.size())) << NameOf(way);
  }
}

// The vector way takes four points (eight values) at a time, in rows of three twelve at a
// time, and writes each field with three bytes to spare, which the next field covers: every
// count of points (whole groups and the tails after them), every row length, and a value only
// the long way can place at each position of a group, with nothing written outside the fields.
TEST(FormatE13, RowsAreRightAtEveryPositionOfAGroupOfFour) {
  const float awkward[] = {
      std::numeric_limits<float>::quiet_NaN(),          // no number
      1000.0f,                                          // " 10.00000E+02"
      9.999996f,                                        // rounds up to 10
      1.015625f,                                        // an exact tie
      std::numeric_limits<float>::denorm_min(),         // subnormal
      -std::numeric_limits<float>::infinity(),
      -0.0f,                                            // zero, no sign
      0.0f,
  };
  for (E13Way way : Ways()) {
    for (std::size_t count = 0; count <= 26; ++count) {
      for (std::size_t perRow : {std::size_t{1}, std::size_t{3}, std::size_t{4}, count}) {
        if (perRow == 0) continue;
        const std::size_t stride = 2 * kE13Width * perRow + 4;
        const std::size_t size = (count / perRow + 1) * stride;
        for (std::size_t position = 0; position < 2 * count + 1; ++position) {
          for (float odd : awkward) {
            std::vector<DataPoint> points;
            for (std::size_t i = 0; i < count; ++i)
              points.push_back({-1.25f * static_cast<float>(i + 1), 3e-5f / static_cast<float>(i + 1)});
            if (position < 2 * count)
              (position % 2 ? points[position / 2].Im : points[position / 2].Re) = odd;
            std::string rows(size, '#');
            FormatE13Rows(way, points, perRow, stride, rows.data());
            ASSERT_EQ(rows, ExpectedRows(points, perRow, stride, size))
                << NameOf(way) << ": " << count << " points, " << perRow << " a row, "
                << odd << " at value " << position;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kt
