#include "export/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/text.h"

namespace kt {

std::string PadLeft(std::string_view text, int width, char fill) {
  std::string trimmed = Trim(text);
  const auto length = static_cast<long long>(trimmed.size());
  if (length >= width) return trimmed;
  return std::string(static_cast<std::size_t>(width - length), fill) + trimmed;
}

std::string PadLeft(long long value, int width, char fill) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  return PadLeft(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), width,
                 fill);
}

int FindCodeIndex(std::span<const std::string> list, int value, int last) {
  const long long end = std::min<long long>(last, static_cast<long long>(list.size()) - 1);
  for (long long i = 0; i <= end; ++i)
    if (LeadingNumber(list[static_cast<std::size_t>(i)]) == value) return static_cast<int>(i);
  return 0;
}

namespace {

struct LetterMatch {
  int index = -1;  // into DirectionLetters; -1 when no letter occurs
  std::size_t position = 0;
};

LetterMatch FindDirectionLetter(std::string_view label, const Tables& tables) {
  for (std::size_t i = 0; i < tables.DirectionLetters.size(); ++i) {
    const std::string& letter = tables.DirectionLetters[i];
    if (letter.empty()) continue;
    const auto position = label.find(letter);
    if (position != std::string_view::npos) return {static_cast<int>(i), position};
  }
  return {};
}

}  // namespace

double DofLabelToCode(std::string_view label, const Tables& tables) {
  const LetterMatch match = FindDirectionLetter(label, tables);
  if (match.index < 0) return 0.0;
  const double v = LeadingNumber(label.substr(0, match.position)) * 10.0;
  const double d = match.index + 1.0;
  return v < 0 ? v - d : v + d;
}

DofCodeParts SplitDofCode(std::int16_t code) {
  const int c = code;
  return {std::abs(c) / 10, c % 10};
}

std::string DirectionLetterOf(std::int16_t code, const Tables& tables) {
  const int d = std::abs(SplitDofCode(code).direction);
  if (d < 1 || d > static_cast<int>(tables.DirectionLetters.size())) return {};
  return tables.DirectionLetters[static_cast<std::size_t>(d - 1)];
}

std::optional<std::int16_t> EncodeDofLabel(std::string_view label, const Tables& tables) {
  const LetterMatch match = FindDirectionLetter(label, tables);
  if (match.index < 0) return std::nullopt;
  const auto code = ToInt16(DofLabelToCode(label, tables));
  if (!code || std::abs(SplitDofCode(*code).direction) != match.index + 1) return std::nullopt;
  return code;
}

namespace {

constexpr int kMaxPow10 = 308;
constexpr int kMinBinade = -1022;  // the binary exponents of normal doubles
constexpr int kMaxBinade = 1023;

// 10^e as the nearest double, as the literal "1e<e>" reads: the same bytes on every platform,
// where pow may round differently (10^23 lies exactly between two doubles).
double PowerOfTen(int e) {
  char text[8] = "1e";
  auto end = std::to_chars(text + 2, text + sizeof text, e).ptr;
  double power = 0;
  std::from_chars(text, end, power);
  return power;
}

// The binade [2^b, 2^(b+1)) of a normal double: the decimal exponent of its lower end, and the
// power of ten where the next decade starts (inside the binade or above it).
struct Binade {
  double nextPower;
  int below;
};

// A normal double's mantissa as (value x multiplier[e]) / divisor[e], indexed by e + 308:
// 10^-e and 1 for e < 0, 1 and 10^e for e > 0. The steps by 1 are exact, so this is the
// quotient or the product that Mantissa gives, without a branch on the sign of e.
struct Scaling {
  double multiplier;
  double divisor;
};

struct E13Tables {
  std::array<double, kMaxPow10 + 1> pow10{};
  std::array<Binade, kMaxBinade - kMinBinade + 1> binades{};
  std::array<Scaling, 2 * kMaxPow10 + 1> scalings{};
};

const E13Tables& TablesForE13() {
  static const E13Tables tables = [] {
    E13Tables t;
    for (int e = 0; e <= kMaxPow10; ++e) t.pow10[static_cast<std::size_t>(e)] = PowerOfTen(e);
    for (int e = -kMaxPow10; e <= kMaxPow10; ++e) {
      const double p = t.pow10[static_cast<std::size_t>(e < 0 ? -e : e)];
      t.scalings[static_cast<std::size_t>(e + kMaxPow10)] =
          e < 0 ? Scaling{p, 1.0} : Scaling{1.0, p};
    }
    for (int b = kMinBinade; b <= kMaxBinade; ++b) {
      const int below = static_cast<int>(std::floor(b * 0.30102999566398119521));  // log10 2
      t.binades[static_cast<std::size_t>(b - kMinBinade)] = {PowerOfTen(below + 1), below};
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

// The same for 1 <= m < 10, mostly without the exact product: m x 10^5 in double lies within
// 1.2e-10 of it, so a fraction farther than 1e-9 from one half rounds as the exact one does.
std::uint64_t RoundFiveDecimals(double m) {
  const double t = m * 100000.0;
  const auto whole = static_cast<std::int64_t>(t);
  const double fraction = t - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) <= 1e-9) return ScaleAndRound5(m);
  return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1u : 0u);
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

constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void PutPair(std::uint32_t value, char* out) { std::memcpy(out, &kDigitPairs[2 * value], 2); }

// " -d.dddddE+dd": one integer digit (scaled below 10^6) and a two-digit exponent.
void PutShortField(bool negative, std::uint32_t scaled, int e, char* out) {
  std::memcpy(out, "  0.00000E+00", kE13Width);
  // Signs by arithmetic: they change from value to value, too often to guess.
  out[1] = static_cast<char>(' ' + ('-' - ' ') * static_cast<int>(negative));
  const std::uint32_t whole = scaled / 100000u;
  const std::uint32_t decimals = scaled - whole * 100000u;
  const std::uint32_t first = decimals / 10000u;
  const std::uint32_t rest = decimals - first * 10000u;
  out[2] = static_cast<char>('0' + whole);
  out[4] = static_cast<char>('0' + first);
  PutPair(rest / 100u, out + 5);
  PutPair(rest % 100u, out + 7);
  out[10] = static_cast<char>('+' + ('-' - '+') * static_cast<int>(e < 0));
  PutPair(static_cast<std::uint32_t>(e < 0 ? -e : e), out + 11);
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

  // Same constant as Tables::Ln10.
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

// Most values take a short way with the same result. Away from powers of ten, comparing the
// magnitude with the power that starts its decade gives the logarithm's exponent: the
// logarithm errs by less than 1e-12 decades, and values within a relative 1e-9 of a power of
// ten (where it may choose the decade below: 1000 gives 2) go the long way, as do subnormals,
// zero, NaN, infinities, exponents of three digits and mantissas that round up to 10.
inline void FormatE13With(double value, char* out, const E13Tables& tables) {
  const double magnitude = std::fabs(value);
  const auto biased = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52);
  if (biased != 0 && biased != 0x7FF) {
    const Binade& binade = tables.binades[static_cast<std::size_t>(biased - 1)];
    const int e = magnitude >= binade.nextPower ? binade.below + 1 : binade.below;
    // The mantissa of a negative value is the negated one of its magnitude: IEEE division
    // and multiplication round symmetrically.
    const Scaling& scaling = tables.scalings[static_cast<std::size_t>(e + kMaxPow10)];
    const double m = magnitude * scaling.multiplier / scaling.divisor;
    if (m >= 1.000000001 && m <= 9.99999999 && e > -100 && e < 100) {
      const std::uint64_t scaled = RoundFiveDecimals(m);
      if (scaled < 1000000u) {
        PutShortField(value < 0, static_cast<std::uint32_t>(scaled), e, out);
        return;
      }
    }
  }
  FormatE13ByLogarithm(value, out, tables);
}

}  // namespace

void FormatE13(double value, char* out) { FormatE13With(value, out, TablesForE13()); }

void FormatE13(std::span<const DataPoint> points, char* out) {
  const E13Tables& tables = TablesForE13();
  for (const DataPoint& point : points) {
    FormatE13With(point.Re, out, tables);
    FormatE13With(point.Im, out + kE13Width, tables);
    out += 2 * kE13Width;
  }
}

std::string FormatE13(double value) {
  std::string text(kE13Width, ' ');
  FormatE13(value, text.data());
  return text;
}

}  // namespace kt
