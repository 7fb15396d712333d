#include "export/format_e13.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/power_of_ten.h"
#include "export/format_e13_vector.h"

namespace kt {

namespace {

constexpr int kMaxPow10 = 308;
constexpr int kMinBinade = -1022;  // the binary exponents of normal doubles
constexpr int kMaxBinade = 1023;
constexpr int kMaxShortExponent = 99;  // two exponent digits

// The binade [2^b, 2^(b+1)) of a normal double: the decimal exponent of its lower end, the
// power of ten where the next decade starts (inside the binade or above it), and for both
// decades the nearest double to 10^(5 - e), which takes a value to its mantissa x 10^5 in
// one rounding; 0 where the exponent needs three digits.
struct Binade {
  std::uint64_t nextPower;  // its bits: positive doubles order as their bits do
  std::array<double, 2> scale;
  int below;
};

struct E13Tables {
  std::array<double, kMaxPow10 + 1> pow10{};
  std::array<Binade, kMaxBinade - kMinBinade + 1> binades{};
  // "E+dd" and "E-dd" by e + 99.
  std::array<std::uint32_t, 2 * kMaxShortExponent + 1> exponents{};
  // Three digits by their value: "d.dd" at bytes 2 to 5 after a blank, and "ddd".
  std::array<std::uint64_t, 1000> heads{};
  std::array<std::uint32_t, 1000> threes{};
};

const E13Tables& TablesForE13() {
  static const E13Tables tables = [] {
    E13Tables t;
    for (int e = 0; e <= kMaxPow10; ++e) t.pow10[static_cast<std::size_t>(e)] = PowerOfTen(e);
    auto scaleFor = [](int e) {
      if (e < -kMaxShortExponent || e > kMaxShortExponent) return 0.0;
      return PowerOfTen(5 - e);
    };
    for (int b = kMinBinade; b <= kMaxBinade; ++b) {
      const int below =
          static_cast<int>(std::floor(static_cast<double>(b) * 0.30102999566398119521));
      t.binades[static_cast<std::size_t>(b - kMinBinade)] = {
          std::bit_cast<std::uint64_t>(PowerOfTen(below + 1)),
          {scaleFor(below), scaleFor(below + 1)},
          below};
    }
    for (int e = -kMaxShortExponent; e <= kMaxShortExponent; ++e) {
      const int magnitude = e < 0 ? -e : e;
      const char text[4] = {'E', e < 0 ? '-' : '+', static_cast<char>('0' + magnitude / 10),
                            static_cast<char>('0' + magnitude % 10)};
      std::uint32_t word = 0;
      for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(text[i]);
      t.exponents[static_cast<std::size_t>(e + kMaxShortExponent)] = word;
    }
    for (std::uint64_t k = 0; k < 1000; ++k) {
      const std::uint64_t a = '0' + k / 100, b = '0' + k / 10 % 10, c = '0' + k % 10;
      t.heads[k] = ' ' | a << 16 | std::uint64_t{'.'} << 24 | b << 32 | c << 40;
      t.threes[k] = static_cast<std::uint32_t>(a | b << 8 | c << 16);
    }
    return t;
  }();
  return tables;
}

// m x 10^5 rounded half away from zero, exact on m's binary value (m finite, 0 <= m < 2^40).
// m = M x 2^(x - 53) with an integer M below 2^53, so m x 10^5 = M x 3125 x 2^(x - 48): the
// product needs 66 bits, kept in two words.
std::uint64_t ScaleAndRound5(double m) {
  if (m == 0) return 0;
  int x = 0;
  std::uint64_t M = 0;
  const auto bits = std::bit_cast<std::uint64_t>(m);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FFu);
  if (biased != 0) {
    M = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    x = biased - 1022;
  } else {
    M = static_cast<std::uint64_t>(std::ldexp(std::frexp(m, &x), 53));
  }
  const std::uint64_t low32 = (M & 0xFFFFFFFFu) * 3125u;  // below 2^44
  const std::uint64_t high32 = (M >> 32) * 3125u;         // below 2^33
  const std::uint64_t sum = (high32 << 32) + low32;
  const std::uint64_t carry = sum < low32 ? 1u : 0u;
  const std::uint64_t lo = sum;
  const std::uint64_t hi = (high32 >> 32) + carry;

  // Keep one bit below the units: the rounded value is (kept + 1) / 2.
  const int shift = 48 - x - 1;
  std::uint64_t kept = 0;
  if (shift >= 128) {
    kept = 0;
  } else if (shift >= 64) {
    kept = hi >> (shift - 64);
  } else if (shift > 0) {
    kept = (lo >> shift) | (hi << (64 - shift));
  } else {
    kept = lo;  // not reached by FormatE13, whose mantissas stay near 1 to 10
  }
  return (kept + 1) / 2;
}

void PutPadded(const char* text, std::size_t length, char* out) {
  if (length >= kE13Width) {
    std::memcpy(out, text, kE13Width);
    return;
  }
  const std::size_t pad = kE13Width - length;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, text, length);
}

// Written with the sign in front of the digits; powers beyond the table in two steps, which
// only doubles below 1e-308 need.
double Mantissa(double value, int e, const std::array<double, kMaxPow10 + 1>& p) {
  if (e > 0) return value / p[static_cast<std::size_t>(e)];
  if (e == 0) return value;
  const int up = -e;
  if (up <= kMaxPow10) return value * p[static_cast<std::size_t>(up)];
  return value * p[kMaxPow10] * p[static_cast<std::size_t>(up - kMaxPow10)];
}

// Kept out of line, so that the short way needs no registers saved for it.
#if defined(_MSC_VER)
#define KT_NOINLINE __declspec(noinline)
#else
#define KT_NOINLINE __attribute__((noinline))
#endif

// Every value, the exponent from the logarithm.
KT_NOINLINE void FormatE13ByLogarithm(double value, char* out, const E13Tables& tables) {
  if (value == 0) {
    std::memcpy(out, "  0.00000E+00", kE13Width);
    return;
  }
  if (std::isnan(value)) {
    PutPadded("NaN", 3, out);
    return;
  }
  if (std::isinf(value)) {
    if (value < 0)
      PutPadded("-Inf", 4, out);
    else
      PutPadded("Inf", 3, out);
    return;
  }

  // The natural logarithm of ten, as the start-up tables defined it.
  static const double ln10 = std::log(10.0);
  const int e = static_cast<int>(std::floor(std::log(std::fabs(value)) / ln10));
  const double m = Mantissa(value, e, tables.pow10);
  const std::uint64_t scaled = ScaleAndRound5(std::fabs(m));

  char text[40];
  char* p = text;
  if (m < 0) *p++ = '-';
  p = std::to_chars(p, text + 24, scaled / 100000u).ptr;
  *p++ = '.';
  std::uint64_t decimals = scaled % 100000u;
  for (int i = 4; i >= 0; --i) {
    p[i] = static_cast<char>('0' + decimals % 10u);
    decimals /= 10u;
  }
  p += 5;
  *p++ = 'E';
  *p++ = e < 0 ? '-' : '+';
  const int magnitude = e < 0 ? -e : e;
  if (magnitude < 10) *p++ = '0';
  p = std::to_chars(p, text + sizeof text, magnitude).ptr;
  PutPadded(text, static_cast<std::size_t>(p - text), out);
}

template <typename Word>
void Store(Word word, char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, sizeof word);
  } else {
    for (std::size_t i = 0; i < sizeof word; ++i)
      out[i] = static_cast<char>((word >> (8 * i)) & 0xFFu);
  }
}

// A value ready for the short field " -d.dddddE+dd": its sign bit, the mantissa x 10^5
// rounded (100000 to 999999) and the "E+dd" bytes; rounded is 0 where only the long way
// gives the definition's answer.
struct ShortField {
  std::uint64_t negative;
  std::uint32_t rounded;
  std::uint32_t exponent;
};

// Away from powers of ten, comparing the magnitude with the power that starts its decade
// gives the logarithm's exponent: the logarithm errs by less than 1e-12 decades, and values
// within a relative 1e-9 of a power of ten (where it may choose the decade below: 1000 gives
// 2) go the long way, as do subnormals, zero, NaN, infinities, exponents of three digits and
// mantissas that round up to 10. m x 10^5 is taken by one multiplication, within 5e-10 of the
// product of the exact mantissa; only values within 4e-9 of a tie (common among floats above
// 10^5) need the exact mantissa and product.
inline ShortField PrepareShortField(double value, const E13Tables& tables) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t index = ((bits >> 52) & 0x7FFu) - 1;  // zero and subnormals wrap
  if (index >= tables.binades.size()) return {0, 0, 0};
  const double magnitude = std::fabs(value);
  const Binade& binade = tables.binades[index];
  const int above = (bits & ~(std::uint64_t{1} << 63)) >= binade.nextPower ? 1 : 0;
  const double scaled = magnitude * binade.scale[static_cast<std::size_t>(above)];
  // Adding 2^52 rounds to a whole number (scaled < 2^20), which the low bits then hold: to
  // even at a tie, and ties take the exact way below.
  const double shifted = scaled + 0x1p52;
  auto rounded = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(shifted));
  if (!(scaled >= 100000.0001 && scaled <= 999999.999)) return {0, 0, 0};
  const int e = binade.below + above;
  if (std::fabs(scaled - (shifted - 0x1p52)) >= 0.5 - 4e-9) {
    const auto exact = ScaleAndRound5(Mantissa(magnitude, e, tables.pow10));
    rounded = static_cast<std::uint32_t>(exact);
  }
  if (rounded >= 1000000u) rounded = 0;
  return {bits >> 63, rounded,
          tables.exponents[static_cast<std::size_t>(e + kMaxShortExponent)]};
}

// The six digits by two table lookups of three, stored in two overlapping words.
inline void PutShortField(const ShortField& field, char* out, const E13Tables& t) {
  const std::uint32_t high = field.rounded / 1000u;
  const std::uint32_t low = field.rounded - 1000u * high;
  const std::uint64_t head = t.heads[high];
  const std::uint64_t three = t.threes[low];
  Store(head | (std::uint64_t{' '} + 13u * field.negative) << 8 | three << 48, out);
  Store((head >> 40 & 0xFFu) | three << 8 | std::uint64_t{field.exponent} << 32, out + 5);
}

inline void FormatE13With(double value, char* out, const E13Tables& tables) {
  const ShortField field = PrepareShortField(value, tables);
  if (field.rounded != 0)
    PutShortField(field, out, tables);
  else
    FormatE13ByLogarithm(value, out, tables);
}

// The reference's own steps on texts: the exact decimal expansion of a finite m >= 0,
// "digits.digits", worked out in base 10^9 (m x 10^k is an integer once k reaches the
// number of halvings in m).
std::string ExactDecimal(double m) {
  constexpr std::uint64_t kBase = 1000000000;
  int x = 0;
  const double fraction = std::frexp(m, &x);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int twos = x - 53;  // m = mantissa x 2^twos
  std::vector<std::uint64_t> limbs;  // least significant first
  for (; mantissa != 0; mantissa /= kBase) limbs.push_back(mantissa % kBase);
  auto multiply = [&limbs](std::uint64_t factor) {  // factor below 2^32
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t v = limb * factor + carry;
      limb = v % kBase;
      carry = v / kBase;
    }
    for (; carry != 0; carry /= kBase) limbs.push_back(carry % kBase);
  };
  std::size_t fractionDigits = 0;
  for (; twos > 0; --twos) multiply(2);
  for (; twos < 0; ++twos, ++fractionDigits) multiply(5);  // 2^-1 = 5 / 10
  std::string digits;
  for (std::size_t i = limbs.size(); i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    digits += std::string(9 - limb.size(), '0') + limb;
  }
  if (digits.size() <= fractionDigits) digits.insert(0, fractionDigits + 1 - digits.size(), '0');
  const std::size_t leadingZeros = digits.find_first_not_of('0');
  digits.erase(0, std::min(leadingZeros, digits.size() - fractionDigits - 1));
  digits.insert(digits.size() - fractionDigits, ".");
  return digits;
}

// "digits.digits" to five decimals, half away from zero, by its digits.
std::string RoundToFiveDecimals(std::string_view exact) {
  const std::size_t point = exact.find('.');
  const std::string decimals = std::string(exact.substr(point + 1)) + "000000";
  std::string kept = std::string(exact.substr(0, point)) + decimals.substr(0, 5);
  if (decimals[5] >= '5') {
    std::size_t i = kept.size();
    for (; i > 0 && kept[i - 1] == '9'; --i) kept[i - 1] = '0';
    if (i == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i - 1];
  }
  return kept.substr(0, kept.size() - 5) + "." + kept.substr(kept.size() - 5);
}

void FormatE13RowsPortable(std::span<const DataPoint> points, std::size_t perRow,
                           std::size_t rowStride, char* out) {
  const E13Tables& tables = TablesForE13();
  if (perRow == 0) return;
  char* row = out;
  std::size_t column = 0;
  auto next = [&]() {
    char* at = row + column * 2 * kE13Width;
    if (++column == perRow) {
      column = 0;
      row += rowStride;
    }
    return at;
  };
  // A few points at a time, all values prepared before any is written: the long chains of
  // several values then overlap instead of waiting behind each other's stores.
  constexpr std::size_t kBatch = 4;
  std::size_t i = 0;
  for (; i + kBatch <= points.size(); i += kBatch) {
    std::array<ShortField, 2 * kBatch> fields;
    for (std::size_t k = 0; k < kBatch; ++k) {
      fields[2 * k] = PrepareShortField(static_cast<double>(points[i + k].Re), tables);
      fields[2 * k + 1] = PrepareShortField(static_cast<double>(points[i + k].Im), tables);
    }
    for (std::size_t k = 0; k < kBatch; ++k) {
      char* at = next();
      for (std::size_t part = 0; part < 2; ++part) {
        const ShortField& field = fields[2 * k + part];
        char* place = at + part * kE13Width;
        if (field.rounded != 0) {
          PutShortField(field, place, tables);
        } else {
          const DataPoint& p = points[i + k];
          FormatE13ByLogarithm(static_cast<double>(part == 0 ? p.Re : p.Im), place, tables);
        }
      }
    }
  }
  for (; i < points.size(); ++i) {
    char* at = next();
    FormatE13With(static_cast<double>(points[i].Re), at, tables);
    FormatE13With(static_cast<double>(points[i].Im), at + kE13Width, tables);
  }
}

}  // namespace

void FormatE13(double value, char* out) { FormatE13With(value, out, TablesForE13()); }

bool E13WayAvailable(E13Way way) { return way == E13Way::Portable || e13::VectorAvailable(); }

void FormatE13Rows(E13Way way, std::span<const DataPoint> points, std::size_t perRow,
                   std::size_t rowStride, char* out) {
  if (way == E13Way::Vector && e13::VectorAvailable())
    e13::FormatRowsVector(points, perRow, rowStride, out);
  else
    FormatE13RowsPortable(points, perRow, rowStride, out);
}

void FormatE13Rows(std::span<const DataPoint> points, std::size_t perRow,
                   std::size_t rowStride, char* out) {
  FormatE13Rows(E13Way::Vector, points, perRow, rowStride, out);
}

void FormatE13(std::span<const DataPoint> points, char* out) {
  FormatE13Rows(points, points.size(), 0, out);
}

std::string FormatE13(double value) {
  std::string text(kE13Width, ' ');
  FormatE13(value, text.data());
  return text;
}

std::string FormatE13Reference(double value) {
  auto padded = [](std::string text) {
    if (text.size() < kE13Width) text.insert(0, kE13Width - text.size(), ' ');
    return text.substr(0, kE13Width);
  };
  if (std::isnan(value)) return padded("NaN");
  if (std::isinf(value)) return padded(value < 0 ? "-Inf" : "Inf");
  if (value == 0) return "  0.00000E+00";
  const int e =
      static_cast<int>(std::floor(std::log(std::fabs(value)) / std::log(10.0)));
  double m = value;
  if (e > 0) m = value / PowerOfTen(e);
  if (e < 0 && -e <= kMaxPow10) m = value * PowerOfTen(-e);
  if (e < -kMaxPow10) m = value * PowerOfTen(kMaxPow10) * PowerOfTen(-e - kMaxPow10);
  std::string text = (m < 0 ? "-" : "") + RoundToFiveDecimals(ExactDecimal(std::fabs(m)));
  std::string exponent = std::to_string(e < 0 ? -e : e);
  if (exponent.size() < 2) exponent.insert(0, "0");
  return padded(text + "E" + (e < 0 ? "-" : "+") + exponent);
}

}  // namespace kt
