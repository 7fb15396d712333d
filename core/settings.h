#pragma once
// The settings a translation reads before each measurement, taken from the window (or the
// batch translator's command line) as one value, so both share every line that decides a byte.

#include <array>
#include <string>

#include "core/program_state.h"

namespace kt {

struct ExportSettings {
  std::string sourceDirectory;       // where queued names are looked up (File1's path)
  std::string destinationDirectory;  // Dir1(1)'s path, DestinationPath
  bool channelAFixed = false;        // Option1(0) "Channel A" selected; otherwise B is fixed
  std::array<ChannelSettings, 2> channels{{{4, 1.0, 0}, {1, 1.0, 0}}};
  bool exportOrva = true;            // "Export &ORVA Files" checked; otherwise UFF
  bool uffSingleFile = false;        // "UFF Single File" checked
  std::string uffSingleFileName = "file.asc";  // Text1
  std::string uffExtension = "asc";            // UffExtension

  int RovingChannel() const { return channelAFixed ? kChannelB : kChannelA; }
  int FixedChannel() const { return channelAFixed ? kChannelA : kChannelB; }
};

}  // namespace kt
