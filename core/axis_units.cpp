/*
 * Turns the channels' unit-table rows into dataset 58's data-characteristics records. The abscissa
 * depends on the measurement kind alone, and the ordinates on the rows of channels A and B that
 * the kind picks. An out-of-range unit index reads as the table's first row, and labels joined
 * from two rows are cut to kLabelWidth characters.
 */
#include "core/axis_units.h"

#include <algorithm>

#include "core/tables.h"

namespace kt {

namespace {

constexpr std::size_t kLabelWidth = 20;

const UnitRow& RowOf(const ChannelSettings& channel) {
  const int index = channel.UnitIndex;
  // A negative or too-large UnitIndex does not fail: it falls back to row 0.
  if (index < 0 || index >= static_cast<int>(UnitTable.size())) return UnitTable[0];
  return UnitTable[static_cast<std::size_t>(index)];
}

std::string Cut(std::string text) {
  if (text.size() > kLabelWidth) text.resize(kLabelWidth);
  return text;
}

AxisUnits UnitsOf(const UnitRow& row) {
  return {row.dataType,          row.lengthExponent,      row.forceExponent,
          row.temperatureExponent, std::string(row.axisLabel), std::string(row.unitLabel)};
}

// b x a: exponents add; one data type when both share it, general otherwise.
AxisUnits Product(const UnitRow& b, const UnitRow& a) {
  // When either row has data type 0, the whole product is the default record (type 0, "NONE"
  // labels), not a combination.
  if (b.dataType == 0 || a.dataType == 0) return AxisUnits{};
  AxisUnits u;
  // Example: data types 12 and 12 keep 12, while types 12 and 8 give 1.
  u.dataType = b.dataType == a.dataType ? b.dataType : 1;
  u.lengthExponent = b.lengthExponent + a.lengthExponent;
  u.forceExponent = b.forceExponent + a.forceExponent;
  u.temperatureExponent = b.temperatureExponent + a.temperatureExponent;
  // Equal unit labels are written as a square, so "g" with "g" gives "(g)^2" rather than "g*g".
  if (b.unitLabel == a.unitLabel) {
    u.axisLabel = Cut(std::string(b.axisLabel) + "^2");
    u.unitLabel = Cut("(" + std::string(b.unitLabel) + ")^2");
  } else {
    u.axisLabel = Cut(std::string(b.axisLabel) + "*" + std::string(a.axisLabel));
    u.unitLabel = Cut(std::string(b.unitLabel) + "*" + std::string(a.unitLabel));
  }
  return u;
}

}  // namespace

AxisUnits AbscissaUnits(MeasurementKind kind) {
  if (kind == MeasurementKind::Time) return {17, 0, 0, 0, "Time", "s"};
  return {18, 0, 0, 0, "Frequency", "Hz"};
}

std::array<AxisUnits, 2> OrdinateUnits(MeasurementKind kind,
                                       const std::array<ChannelSettings, 2>& channels,
                                       int rovingChannel) {
  const UnitRow& a = RowOf(channels[kChannelA]);
  const UnitRow& b = RowOf(channels[kChannelB]);
  // Any roving channel other than kChannelB takes channel A, including a value that names neither.
  const UnitRow& roving = rovingChannel == kChannelB ? b : a;
  switch (kind) {
    case MeasurementKind::Time:
      return {UnitsOf(roving), AxisUnits{}};
    case MeasurementKind::Aps:
      return {Product(roving, roving), AxisUnits{}};
    case MeasurementKind::Cps:
      return {Product(b, a), AxisUnits{}};
    case MeasurementKind::Frf:
      return {UnitsOf(b), UnitsOf(a)};
    case MeasurementKind::Coh:
    case MeasurementKind::Unknown:
      break;
  }
  return {AxisUnits{}, AxisUnits{}};
}

}  // namespace kt
