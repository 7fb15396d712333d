#include "export/decimal_field.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace kt {

namespace {

constexpr int kLowPower = -340, kHighPower = 340;
constexpr int kMaxPower = 308;  // the largest power of ten below the double range's end

// 10^k as the nearest double, read from its text so that every library agrees.
const std::array<double, kHighPower - kLowPower + 1>& Powers() {
  static const auto table = [] {
    std::array<double, kHighPower - kLowPower + 1> t{};
    for (int k = kLowPower; k <= kHighPower; ++k) {
      const std::string text = "1e" + std::to_string(k);
      double v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      t[static_cast<std::size_t>(k - kLowPower)] = k > kMaxPower ? HUGE_VAL : v;
    }
    return t;
  }();
  return table;
}

double PowerOfTen(int k, const std::array<double, kHighPower - kLowPower + 1>& p) {
  if (k < kLowPower) return 0.0;
  if (k > kHighPower) return HUGE_VAL;
  return p[static_cast<std::size_t>(k - kLowPower)];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != word[i]) return false;
  return true;
}

// The field the writers write, " d.dddddE+dd" or "-d.dddddE-dd", read at its fixed places.
bool WrittenField(std::string_view f, DecimalField& out) {
  if (f.size() != 13 || f[0] != ' ' || (f[1] != ' ' && f[1] != '-') || f[3] != '.' ||
      f[9] != 'E' || (f[10] != '+' && f[10] != '-'))
    return false;
  auto digit = [&](std::size_t i) { return static_cast<unsigned>(f[i]) - '0'; };
  std::uint64_t digits = digit(2);
  if (digits > 9) return false;
  for (std::size_t i = 4; i < 9; ++i) {
    const unsigned d = digit(i);
    if (d > 9) return false;
    digits = digits * 10 + d;
  }
  const unsigned e1 = digit(11), e0 = digit(12);
  if (e1 > 9 || e0 > 9) return false;
  out.kind = DecimalField::Kind::Finite;
  out.digits = digits;
  out.exponent = (f[10] == '-' ? -1 : 1) * static_cast<int>(e1 * 10 + e0) - 5;
  out.negative = f[1] == '-';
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

// The exponent of the field's definition: floor(ln a / ln 10) from the library logarithm.
int LibraryExponent(double a) {
  return static_cast<int>(std::floor(std::log(a) / 2.302585092994046));
}

// The same without the logarithm where a lies clearly inside a decade: the library's quotient
// is then within far less than its distance from a whole number. Near a power of ten (within
// a billionth) and for subnormal values, the logarithm decides.
int DecimalExponent(double a, const std::array<double, kHighPower - kLowPower + 1>& p) {
  const auto biased = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7FF);
  if (biased == 0) return LibraryExponent(a);
  const int binary = biased - 1023;  // 2^binary <= a < 2^(binary + 1)
  int k = static_cast<int>(std::floor(binary * 0.30102999566398119521));  // 10^k <= 2^binary
  const double next = PowerOfTen(k + 1, p);
  if (a >= next) ++k;
  const double low = PowerOfTen(k, p), high = PowerOfTen(k + 1, p);
  if (a <= low * (1 + 1e-9) || a >= high * (1 - 1e-9)) return LibraryExponent(a);
  return k;
}

// m x 10^5 rounded half away from zero on m's exact binary value (m positive, below 10^7).
std::uint64_t RoundedFiveDecimals(double m) {
  const double y = m * 1e5;  // within 2^-29 of the exact product
  const double whole = std::floor(y);
  const double fraction = y - whole;
  if (std::fabs(fraction - 0.5) > 1e-8)
    return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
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

bool ParseDecimalField(std::string_view text, DecimalField& out) {
  if (WrittenField(text, out)) return true;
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
  if (std::isnan(value)) {
    d.kind = DecimalField::Kind::NaN;
    return d;
  }
  d.negative = value < 0;
  if (std::isinf(value)) {
    d.kind = DecimalField::Kind::Infinite;
    return d;
  }
  if (value == 0) {
    d.negative = false;
    return d;
  }
  const auto& p = Powers();
  const double a = std::fabs(value);
  const int e = DecimalExponent(a, p);
  double m = a;
  if (e > 0) m = a / PowerOfTen(e, p);
  if (e < 0 && -e <= kMaxPower) m = a * PowerOfTen(-e, p);
  if (e < -kMaxPower) m = a * PowerOfTen(kMaxPower, p) * PowerOfTen(-e - kMaxPower, p);
  d.digits = RoundedFiveDecimals(m);
  d.exponent = e - 5;
  return d;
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
