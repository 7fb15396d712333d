#pragma once
// The settings a translation reads before each measurement, taken from the window (or the
// batch translator's command line) as one value, so both share every line that decides a byte.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kt {

struct Geometry;
class ProtectedFiles;

inline constexpr int kChannelA = 0;
inline constexpr int kChannelB = 1;

struct ChannelSettings {
  std::int16_t UnitIndex = 0;       // 1 to 14, into UnitNames and UffDataTypeMap
  double CalibrationFactor = 1.0;
  std::int16_t Coupling = 0;        // 0 AC, any other value DC
};

// What a UFF dataset carries: classic is the plain dataset 58 every earlier output has
// (no units, APS and CPS scaled as they always were); complete adds the header and units
// datasets, true units and values in SI.
enum class UffProfile { Classic, Complete };

struct ExportSettings {
  std::string sourceDirectory;  // where queued names are looked up (File1's path)
  std::string DestinationPath;  // Dir1(1)'s path
  bool channelAFixed = false;   // Option1(0) "Channel A" selected; otherwise B is fixed
  std::array<ChannelSettings, 2> channels{{{4, 1.0, 0}, {1, 1.0, 0}}};  // A: N, B: m/s2
  bool exportOrva = true;                      // "Export &ORVA Files" checked; otherwise UFF
  bool uffSingleFile = false;                  // "UFF Single File" checked
  std::string uffSingleFileName = "file.asc";  // Text1
  std::string UffExtension = "asc";            // Combo1's choice
  UffProfile uffProfile = UffProfile::Classic;  // "Complete UFF (units, header)" checked
  bool uffBinary = false;                       // "Binary UFF (58b)" checked
  // "MATLAB file" checked: the run writes the whole queue into one .mat file, in place of
  // ORVA or UFF files.
  bool exportMat = false;
  std::string matFileName = "file.mat";
  // "Geometry...": the two tables as chosen, and what was read from them (null or empty:
  // no geometry is written).
  std::string nodesFile;
  std::string tracesFile;
  std::shared_ptr<const Geometry> geometry;
  // The file the batch translator's queue was read from (--setup or --dof-table): read by the
  // run as its sources are, so never replaced by an output. Empty in the window.
  std::string setupFile;
  std::string dofTableFile;
  // Set by a run for its writers: the files it reads, never replaced by an output.
  std::shared_ptr<ProtectedFiles> protectedFiles;
  // Set by a run for its writers: when it started, in seconds since 1970 (UTC), the time
  // every file of the run carries. Unset outside a run: the moment of writing.
  std::optional<std::int64_t> runStarted;

  // The complete profile (and the MATLAB file, which takes its values) scales from the values
  // as the file holds them, so the reader keeps those too.
  bool KeepsRawData() const {
    return exportMat || (!exportOrva && uffProfile == UffProfile::Complete);
  }

  // UFF output with a node or trace table: the geometry datasets are written.
  bool WritesGeometry() const;

  int RovingChannel() const { return channelAFixed ? kChannelB : kChannelA; }
};

}  // namespace kt
