#include "export/format_e13_vector.h"

#include "core/power_of_ten.h"
#include "export/format_e13.h"

// Built for x86-64 with GCC or clang, whose target attribute compiles these functions for AVX2
// while the rest of the program stays for the baseline processor; elsewhere there is no vector
// way and FormatE13Rows keeps its portable one.
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
#define KT_E13_VECTOR 1
#include <immintrin.h>
#endif

#ifdef KT_E13_VECTOR

#include <array>
#include <cstdint>

namespace kt::e13 {

namespace {

// Every float's binary exponent b lies in -127..128 (subnormals counted as -127): its lower
// decade floor(b log10 2) runs from -39 to 38, indexed from 0.
constexpr int kLowestDecade = -39;
constexpr int kDecades = 78;

// 10^(5 - d) as the nearest double for each lower decade d: takes a value of that decade to
// its mantissa x 10^5 in one rounding.
const std::array<double, kDecades>& Scales() {
  static const std::array<double, kDecades> scales = [] {
    std::array<double, kDecades> s{};
    for (int i = 0; i < kDecades; ++i)
      s[static_cast<std::size_t>(i)] = PowerOfTen(5 - (kLowestDecade + i));
    return s;
  }();
  return scales;
}

#define KT_AVX2 __attribute__((target("avx2")))
// Inlined into the loops, so that the constants are loaded once for all values.
#define KT_AVX2_INLINE inline __attribute__((target("avx2"), always_inline))

// Four values as doubles: the mantissa x 10^5 rounded (hundreds of thousands in the low 16
// bits, the rest above, 2^30 set when the value lay in the decade above the lower one), and
// which of them that answer holds for (bits 0 to 3).
struct Half {
  __m128i packed;
  int sound;
};

KT_AVX2_INLINE Half ScaleFour(__m128 floats, __m128i decadeIndex, const double* scales) {
  const __m256d value = _mm256_cvtps_pd(floats);  // exact
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), value);
  // The masked form: the plain one leaves its unused source undefined, which GCC 12 warns of.
  const __m256d scale = _mm256_mask_i32gather_pd(
      _mm256_setzero_pd(), scales, decadeIndex, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
  const __m256d lower = _mm256_mul_pd(magnitude, scale);
  // From the lower decade's [1e5, 2e6) into [1e5, 1e6): one more rounding, far within the
  // margin of the ties below.
  const __m256d above = _mm256_cmp_pd(lower, _mm256_set1_pd(1e6), _CMP_GE_OQ);
  const __m256d scaled =
      _mm256_blendv_pd(lower, _mm256_mul_pd(lower, _mm256_set1_pd(0.1)), above);
  const __m256d rounded = _mm256_round_pd(scaled, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d off =
      _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(scaled, rounded));
  // As the portable way: away from a power of ten (where the logarithm may choose the decade
  // below) by a relative 1e-9, six digits after rounding, and off a tie by more than the
  // error of one multiplication, so that the rounding is that of the exact mantissa. A value
  // in the wrong decade (a subnormal, say) fails the first two; NaN fails them all.
  const __m256d sound = _mm256_and_pd(
      _mm256_and_pd(_mm256_cmp_pd(scaled, _mm256_set1_pd(100000.0001), _CMP_GE_OQ),
                    _mm256_cmp_pd(scaled, _mm256_set1_pd(999999.5), _CMP_LT_OQ)),
      _mm256_cmp_pd(off, _mm256_set1_pd(0.5 - 4e-9), _CMP_LT_OQ));
  // rounded = 1000 high + low, both below 1000: high + 65536 low + 2^30 above, exactly.
  const __m256d high = _mm256_floor_pd(_mm256_mul_pd(rounded, _mm256_set1_pd(0.001)));
  const __m256d low = _mm256_sub_pd(rounded, _mm256_mul_pd(high, _mm256_set1_pd(1000.0)));
  const __m256d packed =
      _mm256_add_pd(_mm256_add_pd(high, _mm256_mul_pd(low, _mm256_set1_pd(65536.0))),
                    _mm256_and_pd(above, _mm256_set1_pd(1073741824.0)));
  return {_mm256_cvttpd_epi32(packed), _mm256_movemask_pd(sound)};
}

KT_AVX2_INLINE void Store16(char* at, __m128i field) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), field);
}

// Exactly the 13 bytes of the field: two overlapping stores of eight.
KT_AVX2_INLINE void Store13(char* at, __m128i field) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(at), field);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 5), _mm_srli_si128(field, 5));
}

// Where the fields go: one after the other in a row, rows rowStride apart.
class FieldCursor {
 public:
  FieldCursor(char* out, std::size_t perRow, std::size_t rowStride)
      : row_(out), lastColumn_(2 * perRow - 1), rowStride_(rowStride) {}
  // The next field's place; last: nothing of the row follows it, so that it is written with
  // its 13 bytes alone.
  char* Next(bool& last) {
    char* at = row_ + column_ * kE13Width;
    last = column_ == lastColumn_;
    if (last) {
      column_ = 0;
      row_ += rowStride_;
    } else {
      ++column_;
    }
    return at;
  }

 private:
  char* row_;
  std::size_t column_ = 0;
  std::size_t lastColumn_;
  std::size_t rowStride_;
};

// Eight values (four points) as their fields, and which of them the lanes got right: each
// field is built in a 16-byte lane, " sd.ddddd" "E+dd" and three blanks; value k is in the
// k / 4-th half of fields[k % 4].
struct Eight {
  __m256i fields[4];
  unsigned sound;
};

KT_AVX2_INLINE Eight FieldsOfEight(const DataPoint* points, const double* scales) {
  static_assert(sizeof(DataPoint) == 2 * sizeof(float), "Re and Im side by side");
  const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(points));
  const __m256i magnitude = _mm256_and_si256(bits, _mm256_set1_epi32(0x7FFFFFFF));
  const __m256i zero = _mm256_cmpeq_epi32(magnitude, _mm256_setzero_si256());
  // The lower decade of the binade, floor((exponent - 127) log10 2), for every float.
  const __m256i binade = _mm256_sub_epi32(_mm256_srli_epi32(magnitude, 23), _mm256_set1_epi32(127));
  const __m256i decade = _mm256_srai_epi32(_mm256_mullo_epi32(binade, _mm256_set1_epi32(78913)), 18);
  const __m256i index = _mm256_sub_epi32(decade, _mm256_set1_epi32(kLowestDecade));

  const __m256 floats = _mm256_castsi256_ps(bits);
  const Half first =
      ScaleFour(_mm256_castps256_ps128(floats), _mm256_castsi256_si128(index), scales);
  const Half second =
      ScaleFour(_mm256_extractf128_ps(floats, 1), _mm256_extracti128_si256(index, 1), scales);
  const __m256i packed = _mm256_set_m128i(second.packed, first.packed);
  // Zero is sound too: no digits, exponent 0 and no sign give "  0.00000E+00".
  const int sound = first.sound | second.sound << 4 |
                    _mm256_movemask_ps(_mm256_castsi256_ps(zero));

  const __m256i exponent = _mm256_andnot_si256(
      zero, _mm256_add_epi32(decade, _mm256_srli_epi32(packed, 30)));
  const __m256i digitPairs = _mm256_and_si256(packed, _mm256_set1_epi32(0x03FF03FF));
  // Hundreds, tens and units of both halves at once, in 16-bit lanes (n / 100 is
  // n x 656 >> 16 and n / 10 is n x 6554 >> 16 for n below 1000).
  const __m256i hundreds = _mm256_mulhi_epu16(digitPairs, _mm256_set1_epi16(656));
  const __m256i belowHundred =
      _mm256_sub_epi16(digitPairs, _mm256_mullo_epi16(hundreds, _mm256_set1_epi16(100)));
  const __m256i tens = _mm256_mulhi_epu16(belowHundred, _mm256_set1_epi16(6554));
  const __m256i units =
      _mm256_sub_epi16(belowHundred, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10)));
  // Bytes d0 d1 d3 d4, and d2 . d5 .
  const __m256i digitsA = _mm256_or_si256(hundreds, _mm256_slli_epi32(tens, 8));
  const __m256i digitsB = units;

  // Bytes: the sign (blank or "-"), the exponent's sign ("+" or "-"), its two digits.
  const __m256i negative = _mm256_andnot_si256(zero, _mm256_srli_epi32(bits, 31));
  const __m256i sign = _mm256_add_epi32(_mm256_set1_epi32(' '),
                                        _mm256_mullo_epi16(negative, _mm256_set1_epi32(13)));
  const __m256i absolute = _mm256_abs_epi32(exponent);
  const __m256i expTens = _mm256_srli_epi32(
      _mm256_mullo_epi16(absolute, _mm256_set1_epi32(205)), 11);
  const __m256i expUnits =
      _mm256_sub_epi32(absolute, _mm256_mullo_epi16(expTens, _mm256_set1_epi32(10)));
  // "-" is "+" + 2.
  const __m256i expSign = _mm256_add_epi32(
      _mm256_set1_epi32('+'),
      _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), exponent),
                       _mm256_set1_epi32(2)));
  const __m256i signs = _mm256_or_si256(
      _mm256_or_si256(sign, _mm256_slli_epi32(expSign, 8)),
      _mm256_or_si256(_mm256_slli_epi32(expTens, 16), _mm256_slli_epi32(expUnits, 24)));

  // Each value's three words side by side in a 16-byte lane: value k in lane k % 4 of the
  // k / 4-th half.
  const __m256i ab0 = _mm256_unpacklo_epi32(digitsA, digitsB);
  const __m256i ab1 = _mm256_unpackhi_epi32(digitsA, digitsB);
  const __m256i s0 = _mm256_unpacklo_epi32(signs, _mm256_setzero_si256());
  const __m256i s1 = _mm256_unpackhi_epi32(signs, _mm256_setzero_si256());
  const __m256i words[4] = {
      _mm256_unpacklo_epi64(ab0, s0), _mm256_unpackhi_epi64(ab0, s0),
      _mm256_unpacklo_epi64(ab1, s1), _mm256_unpackhi_epi64(ab1, s1)};
  // Words d0 d1 d3 d4 | d2 . d5 . | sign, expSign, e1, e2 into " sd.ddddd" "E+dd", the
  // digits then turned into characters.
  const __m256i order = _mm256_setr_epi8(
      -1, 8, 0, -1, 1, 4, 2, 3, 6, -1, 9, 10, 11, -1, -1, -1,
      -1, 8, 0, -1, 1, 4, 2, 3, 6, -1, 9, 10, 11, -1, -1, -1);
  const __m256i text = _mm256_setr_epi8(
      ' ', 0, '0', '.', '0', '0', '0', '0', '0', 'E', 0, '0', '0', ' ', ' ', ' ',
      ' ', 0, '0', '.', '0', '0', '0', '0', '0', 'E', 0, '0', '0', ' ', ' ', ' ');
  Eight eight;
  for (std::size_t k = 0; k < 4; ++k)
    eight.fields[k] = _mm256_or_si256(_mm256_shuffle_epi8(words[k], order), text);
  eight.sound = static_cast<unsigned>(sound);
  return eight;
}

// Value k's field of the eight.
KT_AVX2_INLINE __m128i Lane(const Eight& eight, std::size_t k) {
  return k < 4 ? _mm256_castsi256_si128(eight.fields[k])
               : _mm256_extracti128_si256(eight.fields[k - 4], 1);
}

// The few values the lanes cannot place, the long way, over what the lane wrote.
void PlaceUnsound(const DataPoint* points, unsigned sound, char* const* places) {
  for (unsigned rest = ~sound & 0xFFu; rest != 0; rest &= rest - 1) {
    const auto k = static_cast<std::size_t>(__builtin_ctz(rest));
    const DataPoint& p = points[k / 2];
    FormatE13(static_cast<double>(k % 2 == 0 ? p.Re : p.Im), places[k]);
  }
}

// Eight values into the places the cursor gives; the last field of a row, and the last of
// all, are stored as 13 bytes, every other one whole, its three blanks covered by the next.
KT_AVX2 void FormatEight(const DataPoint* points, FieldCursor& cursor, bool lastOfAll,
                         const double* scales) {
  const Eight eight = FieldsOfEight(points, scales);
  std::array<char*, 8> places;
  for (std::size_t k = 0; k < 8; ++k) {
    bool last = false;
    places[k] = cursor.Next(last);
    if (last || (lastOfAll && k == 7))
      Store13(places[k], Lane(eight, k));
    else
      Store16(places[k], Lane(eight, k));
  }
  if (eight.sound != 0xFFu) PlaceUnsound(points, eight.sound, places.data());
}

// Twelve points in four whole rows of three (the layout of every UFF data line): the places
// are fixed, so the fields go out without a cursor; the last of each row as 13 bytes.
constexpr std::size_t kRowPoints = 3;
constexpr std::size_t kGroupPoints = 4 * kRowPoints;

KT_AVX2_INLINE void PlaceEightInRows(const DataPoint* points, const Eight& eight,
                                     std::size_t firstValue, char* out, std::size_t rowStride) {
  constexpr std::size_t kRowValues = 2 * kRowPoints;
  std::array<char*, 8> places;
#pragma GCC unroll 8
  for (std::size_t k = 0; k < 8; ++k) {
    const std::size_t value = firstValue + k;
    places[k] = out + value / kRowValues * rowStride + value % kRowValues * kE13Width;
    if (value % kRowValues == kRowValues - 1)
      Store13(places[k], Lane(eight, k));
    else
      Store16(places[k], Lane(eight, k));
  }
  if (eight.sound != 0xFFu) PlaceUnsound(points, eight.sound, places.data());
}

// Returns the points it placed: every whole group of twelve.
KT_AVX2 std::size_t FormatGroupsInRows(std::span<const DataPoint> points, char* out,
                                       std::size_t rowStride, const double* scales) {
  std::size_t i = 0;
  for (; i + kGroupPoints <= points.size(); i += kGroupPoints) {
    const DataPoint* group = &points[i];
    char* rows = out + i / kRowPoints * rowStride;
    PlaceEightInRows(group, FieldsOfEight(group, scales), 0, rows, rowStride);
    PlaceEightInRows(group + 4, FieldsOfEight(group + 4, scales), 8, rows, rowStride);
    PlaceEightInRows(group + 8, FieldsOfEight(group + 8, scales), 16, rows, rowStride);
  }
  return i;
}

}  // namespace

bool VectorAvailable() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

void FormatRowsVector(std::span<const DataPoint> points, std::size_t perRow,
                      std::size_t rowStride, char* out) {
  if (perRow == 0) return;
  const double* scales = Scales().data();
  FieldCursor cursor(out, perRow, rowStride);
  constexpr std::size_t kPoints = 4;
  std::size_t i = 0;
  if (perRow == kRowPoints) {
    i = FormatGroupsInRows(points, out, rowStride, scales);
    // What is left starts a row: the cursor takes it from there.
    cursor = FieldCursor(out + i / kRowPoints * rowStride, perRow, rowStride);
  }
  for (; i + kPoints <= points.size(); i += kPoints)
    FormatEight(&points[i], cursor, i + kPoints == points.size(), scales);
  for (; i < points.size(); ++i) {
    bool last = false;
    FormatE13(static_cast<double>(points[i].Re), cursor.Next(last));
    FormatE13(static_cast<double>(points[i].Im), cursor.Next(last));
  }
}

}  // namespace kt::e13

#else  // no vector way

namespace kt::e13 {

bool VectorAvailable() { return false; }

void FormatRowsVector(std::span<const DataPoint> points, std::size_t perRow,
                      std::size_t rowStride, char* out) {
  FormatE13Rows(points, perRow, rowStride, out);
}

}  // namespace kt::e13

#endif
