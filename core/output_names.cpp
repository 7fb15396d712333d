/*
 * Builds output file names from a measurement's header, its two channels' label lines and the
 * export settings: the labels become DOF codes, the codes become padded point-and-direction names,
 * and the kind and settings choose the ORVA or UFF form. Directory joining and the geometry file's
 * name are kept here too.
 */
#include "core/output_names.h"

#include "core/atomic_file.h"
#include "core/dof_code.h"
#include "core/dof_list.h"
#include "core/path.h"
#include "core/reader.h"

namespace kt {

std::optional<std::filesystem::path> OutputPath(std::string_view directory,
                                                std::string_view fileName) {
  if (directory.empty()) return std::nullopt;
  // Not path's operator/: it keeps doubled separators and joins "C:" and a name drive-relative.
  return PathFromUtf8(AddBackslash(directory) + std::string(fileName));
}

std::array<std::string, 2> DofNames(const std::array<std::int16_t, 2>& codes) {
  const int pointA = SplitDofCode(codes[0]).point;
  const int pointB = SplitDofCode(codes[1]).point;
  // One width serves both channels so the names line up: points 7 and 1000 give width 4, so 7
  // becomes "0007"; points 7 and 12 give "007" and "012".
  const std::size_t width = (pointA > 999 || pointB > 999) ? 4 : 3;
  std::array<std::string, 2> names;
  for (std::size_t i = 0; i < 2; ++i) {
    std::string point = std::to_string(SplitDofCode(codes[i]).point);
    // A point already as wide or wider is left unpadded.
    if (point.size() < width) point.insert(0, width - point.size(), '0');
    names[i] = point + DirectionLetterOf(codes[i]);
  }
  return names;
}

const char* OrvaExtension(MeasurementKind kind) {
  switch (kind) {
    case MeasurementKind::Time: return ".TIM";
    case MeasurementKind::Aps: return ".APS";
    case MeasurementKind::Cps: return ".CPS";
    case MeasurementKind::Frf: return ".FRF";
    case MeasurementKind::Coh: return ".COH";
    case MeasurementKind::Unknown: break;
  }
  return "";
}

std::string OrvaOutputName(MeasurementKind kind, const std::array<std::string, 2>& dofNames,
                           int rovingChannel) {
  const bool oneChannel = kind == MeasurementKind::Time || kind == MeasurementKind::Aps;
  // One-channel kinds take only the roving channel's name; rovingChannel indexes the array, so it
  // must be 0 or 1.
  const std::string name = oneChannel ? dofNames[static_cast<std::size_t>(rovingChannel)]
                                      : dofNames[0] + dofNames[1];
  return name + OrvaExtension(kind);
}

std::string UffOutputName(const std::array<std::string, 2>& dofNames, std::string_view extension) {
  return dofNames[0] + dofNames[1] + "." + std::string(extension);
}

std::string OutputFileName(const MeasurementHeader& header, std::string_view lineA,
                           std::string_view lineB, const ExportSettings& settings) {
  const MeasurementKind kind = KindOfTypeCode(header.TypeCode());
  const std::int32_t n = header.DataLength();
  // The header is checked before the labels, so an unknown kind or a DataLength below 0 or above
  // kMaxDataLength gives no name whatever the labels hold.
  if (kind == MeasurementKind::Unknown || n < 0 || n > kMaxDataLength) return {};
  const auto codeA = EncodeDofLabel(LabelOfLine(lineA));
  const auto codeB = EncodeDofLabel(LabelOfLine(lineB));
  // A label of either channel that gives no DOF code leaves the measurement without a file name.
  if (!codeA || !codeB) return {};
  const auto names = DofNames({*codeA, *codeB});
  // The settings choose between the two name forms; UFF takes its extension from the settings,
  // ORVA from the kind.
  return settings.exportOrva ? OrvaOutputName(kind, names, settings.RovingChannel())
                             : UffOutputName(names, settings.UffExtension);
}

std::string GeometryFileName(std::string_view extension) {
  return "geometry." + std::string(extension);
}

}  // namespace kt
