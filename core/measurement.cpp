/*
 * Maps type codes to kinds by fixed ranges and kinds to names; codes in the gaps, such as 105 to
 * 120 or 128 to 130, fall to Unknown.
 */
#include "core/measurement.h"

namespace kt {

MeasurementKind KindOfTypeCode(std::int32_t c) {
  if (c >= 101 && c <= 104) return MeasurementKind::Time;
  if (c >= 121 && c <= 124) return MeasurementKind::Aps;
  if (c >= 125 && c <= 127) return MeasurementKind::Cps;
  if (c >= 131 && c <= 133) return MeasurementKind::Frf;
  if (c >= 137 && c <= 139) return MeasurementKind::Coh;
  return MeasurementKind::Unknown;
}

const char* KindNameOf(MeasurementKind kind) {
  switch (kind) {
    case MeasurementKind::Time: return "TIME";
    case MeasurementKind::Aps: return "APS";
    case MeasurementKind::Cps: return "CPS";
    case MeasurementKind::Frf: return "FRF";
    case MeasurementKind::Coh: return "COH";
    case MeasurementKind::Unknown: break;
  }
  // Reached only for Unknown or a value outside the enum, so the caller gets an empty text rather
  // than no pointer.
  return "";
}

}  // namespace kt
