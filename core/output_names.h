#pragma once
// The names of the outputs: a DOF's part of a file name ("001X"), the name of the file a
// writer writes for a measurement, the geometry file beside per-file outputs, and where a
// file lands in the destination. The writers, the check before a run and the readers of
// written files all name files through these.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/measurement.h"
#include "core/settings.h"

namespace kt {

// The destination directory joined with a file name by AddBackslash; nothing when no directory
// is set, so a file never lands in whatever the process's current directory happens to be.
std::optional<std::filesystem::path> OutputPath(std::string_view directory,
                                                std::string_view fileName);

// The DofName of both channels' codes: the point zero-padded to 3 digits (4 when either point
// is above 999), then the direction letter: "001X", "1000Y".
std::array<std::string, 2> DofNames(const std::array<std::int16_t, 2>& codes);

// ".TIM", ".APS", ".CPS", ".FRF", ".COH"; empty for Unknown.
const char* OrvaExtension(MeasurementKind kind);

// ORVA: TIME and APS the roving channel's DofName (B when channel A is fixed), the others
// DofName A then B; then the kind's extension.
std::string OrvaOutputName(MeasurementKind kind, const std::array<std::string, 2>& dofNames,
                           int rovingChannel);

// UFF per file: DofName A, DofName B, ".", the UffExtension.
std::string UffOutputName(const std::array<std::string, 2>& dofNames, std::string_view extension);

// The name of the file the writer writes in per-file mode for a measurement with this header
// and these label lines; empty when it writes none (no known kind, a DataLength outside 0 to
// kMaxDataLength, a label that gives no DOF code).
std::string OutputFileName(const MeasurementHeader& header, std::string_view lineA,
                           std::string_view lineB, const ExportSettings& settings);

// The name of the file beside per-file outputs: "geometry." and the extension.
std::string GeometryFileName(std::string_view extension);

}  // namespace kt
