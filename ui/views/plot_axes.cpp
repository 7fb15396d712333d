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
  const int maxUp = static_cast<int>(SIPrefixes.size()) - 1 - kUnitPrefix;
  double a = std::fabs(v);
  int index = kUnitPrefix;
  if (a != 0.0) {
    if (a >= 1) {
      for (int k = 0; a >= 1000 && k < maxUp; ++k, ++index) a /= 1000;
    } else {
      for (int k = 0; a < 1 && k < kUnitPrefix; ++k, --index) a *= 1000;
    }
  }
  prefix = QString::fromLatin1(SIPrefixes[static_cast<std::size_t>(index)]);
  return std::signbit(v) ? -a : a;
}

}  // namespace

std::vector<double> NiceTicks(double lo, double hi, int maxCount) {
  std::vector<double> ticks;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || maxCount < 2) return ticks;
  // The finest round step that gives no more than maxCount ticks.
  const double rough = (hi - lo) / maxCount;
  double step = 0;
  for (double power = std::pow(10.0, std::floor(std::log10(rough)) - 1); step == 0; power *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      const double s = factor * power;
      if (std::floor(hi / s + 1e-9) - std::ceil(lo / s - 1e-9) + 1 <= maxCount) {
        step = s;
        break;
      }
    }
    if (!std::isfinite(power)) return ticks;
  }
  if (!std::isfinite(step) || step <= 0) return ticks;
  const double first = std::ceil(lo / step - 1e-9);
  for (double k = first; k * step <= hi + step * 1e-9; k += 1) {
    const double v = k * step;
    ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    if (ticks.size() > static_cast<std::size_t>(maxCount)) break;
  }
  return ticks;
}

QString TickText(double value, double step) {
  if (value == 0.0 || !std::isfinite(value)) return QString::fromStdString(FormatWithPrefix(value));
  QString prefix;
  const double scaled = Scaled(value, prefix);
  const double a = std::fabs(scaled);
  if (a < 1 || a >= 1000) {
    // Beyond the prefix table: the mantissa shows as many digits as the step tells apart.
    const double digits = std::isfinite(step) && step != 0.0
                              ? std::ceil(std::log10(std::fabs(value / step))) : 1.0;
    return QString::number(value, 'e', std::clamp(static_cast<int>(digits), 1, 9));
  }
  const double scaledStep = std::fabs(step * scaled / value);
  const int decimals =
      scaledStep >= 0.1 || !std::isfinite(scaledStep)
          ? 1
          : std::clamp(static_cast<int>(std::ceil(-std::log10(scaledStep * (1 + 1e-9)))), 1, 9);
  return QString::number(scaled, 'f', decimals) + prefix;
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
  const double every = std::max(1.0, std::ceil(decades / maxCount));
  for (double k = first; k <= last; k += every) {
    for (double f : factors) {
      const double v = f * std::pow(10.0, k);
      if (v >= lo * (1 - 1e-9) && v <= hi * (1 + 1e-9)) ticks.push_back(v);
    }
  }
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

QString ReadoutText(double value) {
  if (!std::isfinite(value)) return QString::fromStdString(FormatWithPrefix(value));
  QString prefix;
  const double scaled = Scaled(value, prefix);
  const double a = std::fabs(scaled);
  const int decimals = a < 10 ? 3 : (a < 100 ? 2 : 1);
  return QString::number(scaled, 'f', decimals) + prefix;
}

}  // namespace kt
