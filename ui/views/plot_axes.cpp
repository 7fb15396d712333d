#include "ui/views/plot_axes.h"

#include <algorithm>
#include <cmath>

#include "core/format_prefix.h"
#include "core/tables.h"

namespace kt {

namespace {

constexpr int kUnitPrefix = 6;  // the entry of SIPrefixes without a prefix

// The value scaled into (1, 1000] as FormatWithPrefix scales it, and its prefix.
double Scaled(double v, QString& prefix) {
  const int maxUp = static_cast<int>(SIPrefixes.size()) - 1 - kUnitPrefix;
  double a = std::fabs(v);
  int index = kUnitPrefix;
  if (a != 0.0) {
    if (a > 1) {
      for (int k = 0; a > 1000 && k < maxUp; ++k, ++index) a /= 1000;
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
  const double rough = (hi - lo) / maxCount;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    step = factor * power;
    if (step >= rough) break;
  }
  if (!std::isfinite(step) || step <= 0) return ticks;
  const double first = std::ceil(lo / step - 1e-9);
  for (double k = first; k * step <= hi + step * 1e-9; k += 1) {
    const double v = k * step;
    ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    if (ticks.size() > static_cast<std::size_t>(maxCount) + 1) break;
  }
  return ticks;
}

QString TickText(double value, double step) {
  QString prefix;
  const double scaled = Scaled(value, prefix);
  const double scale = value != 0.0 ? scaled / value : 1.0;
  const double scaledStep = std::fabs(step * scale);
  if (value == 0.0 || scaledStep >= 0.1 || !std::isfinite(scaledStep))
    return QString::fromStdString(FormatWithPrefix(value));
  const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(scaledStep))), 1, 9);
  return QString::number(scaled, 'f', decimals) + prefix;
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
