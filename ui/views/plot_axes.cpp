/*
 * Computes tick values for linear and logarithmic axes, formats tick and readout numbers with SI
 * prefixes taken from SIPrefixes, and places labels so they do not overlap. Scaled shifts a value
 * by powers of 1000 within the prefix table. TickText and ReadoutText build on Scaled and trim
 * zeros through WithoutTrailingZeros, and DecimalsFor derives the decimals from the tick step.
 * TakeIfFree adds each accepted rectangle to the caller's list, so labels placed earlier win over
 * later ones.
 */
#include "ui/views/plot_axes.h"

#include <algorithm>
#include <cmath>

#include "core/format_prefix.h"
#include "core/tables.h"

namespace kt {

namespace {

constexpr int kUnitPrefix = 6;  // the entry of SIPrefixes without a prefix

// The value scaled into [1, 1000) by powers of 1000, and its prefix: unlike the value labels,
// ticks and the readout read 1000 as "1.0K", so one axis never mixes "1000.0" and "2.0K".
double Scaled(double v, QString& prefix) {
  // The number of table entries above the unit entry. Past that limit a stays at or above 1000,
  // and TickText then switches to E notation.
  const int maxUp = static_cast<int>(SIPrefixes.size()) - 1 - kUnitPrefix;
  double a = std::fabs(v);
  int index = kUnitPrefix;
  if (a != 0.0) {
    if (a >= 1) {
      // 2500 takes one pass and becomes 2.5 with the next entry. Both loops stop at the ends of
      // the table.
      for (int k = 0; a >= 1000 && k < maxUp; ++k, ++index) a /= 1000;
    } else {
      for (int k = 0; a < 1 && k < kUnitPrefix; ++k, --index) a *= 1000;
    }
  }
  prefix = QString::fromLatin1(SIPrefixes[static_cast<std::size_t>(index)]);
  // The sign is put back with signbit, so -0.0 keeps its sign as well.
  return std::signbit(v) ? -a : a;
}

// "2.50" gives "2.5", "2.00" gives "2"; all gives "2.500" as "2.500" unless every decimal is 0.
QString WithoutTrailingZeros(QString text, bool all) {
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  // E-notation text is returned unchanged. TickText trims the mantissa of such text on its own.
  if (point < 0 || text.contains(QLatin1Char('e'))) return text;
  qsizetype end = text.size();
  while (end > point + 1 && text[end - 1] == QLatin1Char('0')) --end;
  // When every decimal is zero the point goes too, so "2.00" becomes "2".
  if (end == point + 1) return text.left(point);
  return all ? text.left(end) : text;
}

// Digits after the point that tell values a step apart.
int DecimalsFor(double step) {
  if (!std::isfinite(step) || step == 0.0 || std::fabs(step) >= 1) return 0;
  // The factor 1+1e-9 stops an exact power from rounding up a digit: step 0.1 gives 1 decimal,
  // step 0.05 gives ceil(1.30) = 2.
  return std::clamp(static_cast<int>(std::ceil(-std::log10(std::fabs(step) * (1 + 1e-9)))), 0, 12);
}

}  // namespace

bool TakesPrefix(const QString& unit) {
  return unit != QLatin1String("dB") && unit != QLatin1String("deg");
}

std::vector<double> NiceTicks(double lo, double hi, int maxCount) {
  std::vector<double> ticks;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || maxCount < 2) return ticks;
  // The finest round step that gives no more than maxCount ticks.
  const double rough = (hi - lo) / maxCount;
  double step = 0;
  // The search starts a decade below the rough step so finer steps are tried first. For lo 0, hi
  // 10 and maxCount 6, every step up to 1 gives too many ticks, and 2 gives six: 0, 2, …, 10.
  for (double power = std::pow(10.0, std::floor(std::log10(rough)) - 1); step == 0; power *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      const double s = factor * power;
      if (std::floor(hi / s + 1e-9) - std::ceil(lo / s - 1e-9) + 1 <= maxCount) {
        step = s;
        break;
      }
    }
    // Ends the search if power overflows instead of looping forever.
    if (!std::isfinite(power)) return ticks;
  }
  if (!std::isfinite(step) || step <= 0) return ticks;
  const double first = std::ceil(lo / step - 1e-9);
  for (double k = first; k * step <= hi + step * 1e-9; k += 1) {
    const double v = k * step;
    // Rounding residue near zero becomes an exact 0, which TickText shows as "0".
    ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    if (ticks.size() > static_cast<std::size_t>(maxCount)) break;
  }
  return ticks;
}

QString TickText(double value, double step, bool prefixed) {
  if (!std::isfinite(value)) return QString::fromStdString(FormatWithPrefix(value));
  if (value == 0.0) return QStringLiteral("0");
  // Unprefixed values show in fixed point below 1e12. Anything larger falls through to E notation.
  if (!prefixed && std::fabs(value) < 1e12)
    return WithoutTrailingZeros(QString::number(value, 'f', DecimalsFor(step)), true);
  QString prefix;
  const double scaled = Scaled(value, prefix);
  const double a = std::fabs(scaled);
  if (a < 1 || a >= 1000 || !prefixed) {
    // Beyond the prefix table: the mantissa shows as many digits as the step tells apart.
    const double digits = std::isfinite(step) && step != 0.0
                              ? std::ceil(std::log10(std::fabs(value / step))) : 1.0;
    QString text = QString::number(value, 'e', std::clamp(static_cast<int>(digits), 1, 9));
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    return WithoutTrailingZeros(text.left(e), true) + text.mid(e);
  }
  // The step is scaled by the same ratio as the value. Value 1050 with step 50 gives 1.05 with
  // step 0.05, which needs 2 decimals.
  const double scaledStep = std::fabs(step * scaled / value);
  return WithoutTrailingZeros(QString::number(scaled, 'f', DecimalsFor(scaledStep)), true) + prefix;
}

std::vector<double> LogTicks(double lo, double hi, int maxCount) {
  std::vector<double> ticks;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo > 0) || !(hi > lo) || maxCount < 2)
    return ticks;
  const double first = std::floor(std::log10(lo));
  const double last = std::ceil(std::log10(hi));
  const double decades = last - first;
  // Within a few decades 2 and 5 times each power help; over many, every k-th power.
  const std::vector<double> factors =
      decades <= 3 && decades * 3 <= maxCount + 3 ? std::vector<double>{1, 2, 5}
                                                  : std::vector<double>{1};
  // Over 10 decades with maxCount 5, every second power is kept.
  const double every = std::max(1.0, std::ceil(decades / maxCount));
  for (double k = first; k <= last; k += every) {
    for (double f : factors) {
      const double v = f * std::pow(10.0, k);
      if (v >= lo * (1 - 1e-9) && v <= hi * (1 + 1e-9)) ticks.push_back(v);
    }
  }
  // When a range within one decade yields fewer than two powers, the 2 and 5 multiples are added.
  // They are appended after the powers, hence the sort.
  if (ticks.size() < 2 && factors.size() == 1) {
    for (double k = first; k <= last; ++k)
      for (double f : {2.0, 5.0}) {
        const double v = f * std::pow(10.0, k);
        if (v >= lo && v <= hi) ticks.push_back(v);
      }
    std::sort(ticks.begin(), ticks.end());
  }
  return ticks;
}

bool TakeIfFree(std::vector<QRectF>& taken, const QRectF& rect, const QRectF& bounds) {
  if (!bounds.contains(rect)) return false;
  for (const QRectF& other : taken)
    if (rect.intersected(other).width() > 0 && rect.intersected(other).height() > 0) return false;
  taken.push_back(rect);
  return true;
}

QString ReadoutText(double value, bool prefixed) {
  if (!std::isfinite(value)) return QString::fromStdString(FormatWithPrefix(value));
  QString prefix;
  const double scaled = prefixed ? Scaled(value, prefix) : value;
  const double a = std::fabs(scaled);
  // Four significant digits for scaled values in [1, 1000): 12.345 gives "12.35". With all false,
  // "1.250" keeps its zero.
  const int decimals = a < 10 ? 3 : (a < 100 ? 2 : (a < 1000 ? 1 : 0));
  return WithoutTrailingZeros(QString::number(scaled, 'f', decimals), false) + prefix;
}

}  // namespace kt
