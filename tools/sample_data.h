#pragma once
// Analyser data files built from a plain struct, for tests, benchmarks and `make run`.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kt {

struct SampleFile {
  std::string name;  // the file's name in a sample set, e.g. "h01x.dat"
  std::int32_t typeCode = 131;
  std::int32_t dataLength = 0;  // N: the data block holds N + 1 values per part
  double abscissaStart = 0;
  double abscissaEnd = 0;
  std::string headerText1;  // blank-padded or cut to 80 bytes
  std::string headerText2;  // blank-padded or cut to 48 bytes
  std::string abscissaUnit = "Hz";  // ShortText1, blank-padded or cut to 8 bytes
  std::string ordinateUnit;         // ShortText2, likewise
  // The values as the analyser stores them, before any scaling. Each part holds N + 1 values
  // (missing ones are written as 0); with a DataLength outside 0..32766 a part holds exactly
  // the values given. The imaginary part is written for CPS and FRF codes, and for any other
  // code when it is not empty.
  std::vector<float> re;
  std::vector<float> im;
  // Cut the file to (or extend it with zero bytes up to) this many bytes.
  std::optional<std::size_t> fileSize;
};

// The file's exact bytes: the big-endian 320-byte header, 192 filler bytes (0xA5, never
// read), then the data block.
std::string MakeAnalyserFile(const SampleFile& file);

// A roving hammer test of a small bracket: FRF ("hPPd.dat") and coherence ("cPPd.dat") files
// for points 1 to 4 in directions X, Y and Z, hammer on channel A, accelerometer fixed at 1Z
// on channel B, computed from a 3-degree-of-freedom mass-spring-damper model (resonances near
// 86, 238 and 367 Hz), 0 to 500 Hz with DataLength 400; plus the hammer's time record
// ("time01z.dat"), its auto power spectrum ("aps01z.dat") and the cross power spectrum of
// hammer and response ("cps01z.dat"). The TIME and APS header texts name channel A, the
// roving channel the run takes them from with B fixed. The same every time.
std::vector<SampleFile> SampleSet();

// Writes SampleSet() into dir (created if missing) and returns the paths written, in the
// set's order. Throws std::runtime_error naming the file that could not be written.
std::vector<std::filesystem::path> WriteSampleSet(const std::filesystem::path& dir);

// The bracket's geometry as the batch translator's --nodes and --traces read it: points 1 to 9
// (the arm 1 to 5, the plate's corners 6 to 9, in metres) and its wireframe in three trace
// lines.
std::string SampleNodesCsv();
std::string SampleTracesCsv();

// Writes "nodes.csv" and "traces.csv" into dir (created if missing); returns their paths.
std::vector<std::filesystem::path> WriteSampleGeometry(const std::filesystem::path& dir);

// The sample set queued as a DOF table ("file,channel A DOF,channel B DOF"): each hammer
// point's FRF and coherence with the hammer's DOF on A and 1Z on B, and the blow's TIME, APS
// and CPS at 1Z on both.
std::string SampleDofTableCsv();

// The bracket's modes as the FRFs were computed from them: "mode,hz,dof,shape" rows, the
// natural frequency and each point and direction's part in the mode (1/sqrt(kg)).
std::string SampleModesCsv();

// Writes "dof-table.csv" and "modes.csv" into dir (created if missing); returns their paths.
std::vector<std::filesystem::path> WriteSampleTables(const std::filesystem::path& dir);

}  // namespace kt
