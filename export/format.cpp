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

// Powers of ten as the nearest doubles, as the literals 1e0 to 1e308 read: the same bytes on
// every platform, where pow may round differently (10^23 lies exactly between two doubles).
const std::array<double, kMaxPow10 + 1>& Pow10Table() {
  static const std::array<double, kMaxPow10 + 1> table = [] {
    std::array<double, kMaxPow10 + 1> t{};
    for (int e = 0; e <= kMaxPow10; ++e) {
      char text[8] = "1e";
      auto end = std::to_chars(text + 2, text + sizeof text, e).ptr;
      std::from_chars(text, end, t[static_cast<std::size_t>(e)]);
    }
    return t;
  }();
  return table;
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
double Mantissa(double value, int e) {
  const auto& p = Pow10Table();
  if (e > 0) return value / p[static_cast<std::size_t>(e)];
  if (e == 0) return value;
  const int up = -e;
  if (up <= kMaxPow10) return value * p[static_cast<std::size_t>(up)];
  return value * p[kMaxPow10] * p[static_cast<std::size_t>(up - kMaxPow10)];
}

}  // namespace

void FormatE13(double value, char* out) {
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
  const double m = Mantissa(value, e);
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

std::string FormatE13(double value) {
  std::string text(kE13Width, ' ');
  FormatE13(value, text.data());
  return text;
}

}  // namespace kt
