#include "readback/decimal_field.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>

#include "core/power_of_ten.h"

namespace kt {

namespace {

constexpr int kLowPower = -340, kHighPower = 340;
constexpr int kMaxPower = 308;  // the largest power of ten below the double range's end

// 10^k as the nearest double, read from its text so that every library agrees; and for each
// decade [10^k, 10^(k+1)) the edges within a billionth of its ends, where the logarithm decides
// the exponent.
struct PowerTable {
  static constexpr std::size_t kSize = kHighPower - kLowPower + 1;
  std::array<double, kSize> power{}, lowEdge{}, highEdge{};
  double Power(int k) const {
    if (k < kLowPower) return 0.0;
    if (k > kHighPower) return HUGE_VAL;
    return power[static_cast<std::size_t>(k - kLowPower)];
  }
};

PowerTable MakePowers() {
    PowerTable t;
    for (int k = kLowPower; k <= kHighPower; ++k) {
      t.power[static_cast<std::size_t>(k - kLowPower)] = k > kMaxPower ? HUGE_VAL : PowerOfTen(k);
    }
    for (int k = kLowPower; k < kHighPower; ++k) {
      const auto i = static_cast<std::size_t>(k - kLowPower);
      t.lowEdge[i] = t.power[i] * (1 + 1e-9);
      t.highEdge[i] = t.power[i + 1] * (1 - 1e-9);
    }
    return t;
}

// Made once, before main: every comparison of a field looks it up.
const PowerTable kPowers = MakePowers();

const PowerTable& Powers() { return kPowers; }

std::array<E13Decade, kE13HighestDecade - kE13LowestDecade + 1> MakeDecades() {
  std::array<E13Decade, kE13HighestDecade - kE13LowestDecade + 1> t{};
  for (int e = kE13LowestDecade; e <= kE13HighestDecade; ++e) {
    const auto at = static_cast<std::size_t>(e - kLowPower);
    const double scale = e <= 0 ? kPowers.Power(-e) * 1e5 : 1e5 / kPowers.Power(e);
    t[static_cast<std::size_t>(e - kE13LowestDecade)] = {kPowers.lowEdge[at], kPowers.highEdge[at],
                                                         scale};
  }
  return t;
}

const std::array<E13Decade, kE13HighestDecade - kE13LowestDecade + 1> kDecades = MakeDecades();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != word[i]) return false;
  return true;
}

// d's digits without trailing zeros, the exponent raised to match.
DecimalField Normalised(DecimalField d) {
  if (d.digits == 0) return d;
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

// The exponent of the field's definition: floor(ln a / ln 10) from the library logarithm
// (ln 10 as the double nearest it).
int LibraryExponent(double a) {
  return static_cast<int>(std::floor(std::log(a) / 2.302585092994046));
}

// m x 10^5 rounded half away from zero on m's exact binary value, where y is m x 10^5 in
// double precision (m positive, below 10^7).
std::uint64_t RoundedFiveDecimals(double m, double y) {
  const auto whole = static_cast<std::uint64_t>(y);
  const double fraction = y - static_cast<double>(whole);
  // y lies within 2^-29 of the exact product: away from a half, it decides (without a branch
  // on the digit, which random data would mispredict half the time).
  const double off = fraction - 0.5;
  if (off < -1e-8 || off > 1e-8) [[likely]]
    return whole + (off > 0 ? 1u : 0u);
  // Near a half: m's exact decimal expansion (at most 53 decimals for m of 1 or more) decides.
  char text[128];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, m, std::chars_format::fixed, 60);
  if (ec != std::errc()) return static_cast<std::uint64_t>(std::llround(y));
  std::uint64_t digits = 0;
  int decimals = -1;
  bool up = false;
  for (const char* c = text; c != end; ++c) {
    if (*c == '.') {
      decimals = 0;
      continue;
    }
    if (decimals == 5) {
      up = *c >= '5';
      break;
    }
    digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
    if (decimals >= 0) ++decimals;
  }
  return digits + (up ? 1 : 0);
}

}  // namespace

const E13Decade* const kE13Decades = kDecades.data();

bool ParseAnyDecimalField(std::string_view text, DecimalField& out) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  DecimalField d;
  std::size_t i = 0;
  if (text[0] == '-' || text[0] == '+') {
    d.negative = text[0] == '-';
    ++i;
  }
  const std::string_view word = text.substr(i);
  if (SameWord(word, "inf") || SameWord(word, "infinity")) {
    d.kind = DecimalField::Kind::Infinite;
    out = d;
    return true;
  }
  if (SameWord(word, "nan")) {
    d.kind = DecimalField::Kind::NaN;
    out = d;
    return true;
  }
  int significant = 0, shift = 0;
  bool any = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    any = true;
    if (point) --shift;
    if (d.digits == 0 && c == '0') continue;
    if (significant == 19) {
      // Digits past what 64 bits hold: only zeros, which scale the value.
      if (c != '0') return false;
      ++shift;
      continue;
    }
    d.digits = d.digits * 10 + static_cast<std::uint64_t>(c - '0');
    ++significant;
  }
  if (!any) return false;
  int exponent = 0;
  if (i < text.size()) {
    const char letter = Lower(text[i]);
    if (letter != 'e' && letter != 'd') return false;
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size() || text.size() - i > 6) return false;
    for (; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return false;
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  d.exponent = exponent + shift;
  out = d;
  return true;
}

bool SameDecimal(const DecimalField& a, const DecimalField& b) {
  if (a.kind != b.kind || a.kind == DecimalField::Kind::Unheld) return false;
  if (a.kind == DecimalField::Kind::NaN) return true;
  if (a.kind == DecimalField::Kind::Infinite) return a.negative == b.negative;
  if (a.digits == 0 || b.digits == 0) return a.digits == b.digits;
  if (a.negative != b.negative) return false;
  if (a.exponent == b.exponent) return a.digits == b.digits;
  const DecimalField x = Normalised(a), y = Normalised(b);
  return x.exponent == y.exponent && x.digits == y.digits;
}

DecimalField E13Decimal(double value) {
  DecimalField d;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  d.negative = (bits >> 63) != 0;
  if (biased == 0x7FF) {
    d.kind = (bits << 12) != 0 ? DecimalField::Kind::NaN : DecimalField::Kind::Infinite;
    if (d.kind == DecimalField::Kind::NaN) d.negative = false;
    return d;
  }
  if (value == 0) {
    d.negative = false;
    return d;
  }
  const PowerTable& p = Powers();
  const double a = std::bit_cast<double>(bits & ~(std::uint64_t{1} << 63));
  int e = 0;
  if (biased == 0) {
    e = LibraryExponent(a);  // subnormal
  } else {
    // 10^k <= 2^(biased - 1023) <= a < 10^(k + 2): one comparison finds the decade. Within a
    // billionth of its ends the library's quotient may fall either side: it decides there.
    const int binary = biased - 1023;
    e = (binary * 78913) >> 18;
    auto at = static_cast<std::size_t>(e - kLowPower);
    const std::size_t up = a >= p.power[at + 1] ? 1 : 0;
    at += up;
    e += static_cast<int>(up);
    if (a <= p.lowEdge[at] || a >= p.highEdge[at]) e = LibraryExponent(a);
  }
  double m = a;
  if (e > 0) m = a / p.Power(e);
  if (e < 0 && -e <= kMaxPower) m = a * p.Power(-e);
  if (e < -kMaxPower) m = a * p.Power(kMaxPower) * p.Power(-e - kMaxPower);
  d.digits = RoundedFiveDecimals(m, m * 1e5);
  d.exponent = e - 5;
  return d;
}

bool IsE13OfSlowly(const DecimalField& field, double value) {
  if (field.kind == DecimalField::Kind::Finite && field.digits == 0 && value == 0) return true;
  return SameDecimal(field, E13Decimal(value));
}

std::string ShownDecimal(const DecimalField& d) {
  const std::string sign = d.negative ? "-" : "";
  if (d.kind == DecimalField::Kind::NaN) return "NaN";
  if (d.kind == DecimalField::Kind::Unheld) return "(too many digits)";
  if (d.kind == DecimalField::Kind::Infinite) return sign + "Inf";
  if (d.digits == 0) return "0";
  const std::string digits = std::to_string(d.digits);
  const long long exponent = d.exponent + static_cast<long long>(digits.size()) - 1;
  std::string text = sign + digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
  return text + "E" + (exponent < 0 ? "-" : "+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

}  // namespace kt
