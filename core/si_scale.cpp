/*
 * Computes, for each measurement kind, the factor from raw to SI out of the two channels'
 * calibration factors and the UnitTable toSi of their units; SiFactorUsable screens that factor
 * and SiValue applies it.
 */
#include "core/si_scale.h"

#include "core/tables.h"

namespace kt {

namespace {

double SiOf(const ChannelSettings& channel) {
  const int index = channel.UnitIndex;
  // An index outside the table takes UnitTable's first entry.
  if (index < 0 || index >= static_cast<int>(UnitTable.size())) return UnitTable[0].toSi;
  return UnitTable[static_cast<std::size_t>(index)].toSi;
}

const ChannelSettings& Roving(const std::array<ChannelSettings, 2>& channels, int rovingChannel) {
  // Any value other than kChannelB takes channel A.
  return rovingChannel == kChannelB ? channels[kChannelB] : channels[kChannelA];
}

}  // namespace

double SiFactor(MeasurementKind kind, const std::array<ChannelSettings, 2>& channels,
                int rovingChannel) {
  const ChannelSettings& a = channels[kChannelA];
  const ChannelSettings& b = channels[kChannelB];
  const ChannelSettings& roving = Roving(channels, rovingChannel);
  switch (kind) {
    case MeasurementKind::Time:
      return SiOf(roving) / roving.CalibrationFactor;
    case MeasurementKind::Aps:
      return (SiOf(roving) * SiOf(roving)) / (roving.CalibrationFactor * roving.CalibrationFactor);
    case MeasurementKind::Cps:
      // With SI factors of 1 and calibrations 2 and 4 this gives 1 / 8.
      return (SiOf(a) * SiOf(b)) / (a.CalibrationFactor * b.CalibrationFactor);
    case MeasurementKind::Frf:
      // With SI factors of 1, calibration A 2 and B 4 give 0.5.
      return (a.CalibrationFactor / b.CalibrationFactor) * (SiOf(b) / SiOf(a));
    case MeasurementKind::Coh:
    case MeasurementKind::Unknown:
      break;
  }
  return 1.0;
}

bool SiFactorUsable(MeasurementKind kind, const std::array<ChannelSettings, 2>& channels,
                    int rovingChannel) {
  const double factor = SiFactor(kind, channels, rovingChannel);
  // A zero calibration that is divided by makes the factor infinite or NaN, which fails here.
  if (!std::isfinite(factor)) return false;
  // Only an FRF multiplies by a calibration factor (A's); the other kinds divide by theirs.
  const bool zeroAllowed =
      kind == MeasurementKind::Frf && channels[kChannelA].CalibrationFactor == 0;
  return factor != 0 || zeroAllowed;
}

float SiValue(float raw, MeasurementKind kind, const std::array<ChannelSettings, 2>& channels,
              int rovingChannel) {
  // Goes through the two-argument form, so both give the same bits.
  return SiValue(raw, SiFactor(kind, channels, rovingChannel));
}

}  // namespace kt
