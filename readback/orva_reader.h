#pragma once
// An ORVA file: the preamble, the function header, the abscissa record, two channel records
// and the points, each record described once by its named offsets and widths; the reserved
// bytes, which the program writes as zeros, must be zeros.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/measurement.h"

namespace kt {

inline constexpr std::size_t kOrvaHeaderBytes = 652;  // preamble and the four records

struct OrvaChannel {
  std::int16_t DofCode = 0;
  std::int16_t UnitIndex = 0;
  std::string UnitName;  // 8 bytes as stored
  float Calibration = 0;
  std::int16_t CouplingCode = 0;
};

struct OrvaContent {
  std::int16_t FileTag = 0, PreambleSize = 0;
  std::int16_t FunctionType = 0, NumPoints = 0;
  std::string Title;    // 128 bytes
  std::string Creator;  // 24 bytes
  float MinReal = 0, MaxReal = 0, MinImag = 0, MaxImag = 0, MaxMagnitude = 0;
  float XStart = 0, XIncrement = 0, XEnd = 0;
  std::array<OrvaChannel, 2> channels;
  std::vector<DataPoint> data;  // every point stored (NumPoints, one more for TIME)
  std::uint64_t fileBytes = 0;
};

// The ORVA file tag and preamble size at the start of bytes.
bool LooksLikeOrva(std::string_view firstBytes);

// The kind of an ORVA function type code (1 TIME, 12 APS, 13 CPS, 0 FRF, 2 COH).
MeasurementKind KindOfOrvaFunctionType(int functionType);

// The points a file of this header holds: NumPoints, one more for TIME.
long long OrvaStoredPoints(const OrvaContent& header);

// The records of an ORVA file from its first kOrvaHeaderBytes bytes, the size not checked.
std::optional<OrvaContent> ReadOrvaRecords(std::string_view bytes, std::string* why);

// The first reserved byte of the records that is not zero: "byte 640 (channel B record,
// offset 86)"; nothing when all are zero.
std::optional<std::string> OrvaReservedByteSet(std::string_view header);

// Reads an ORVA file held in memory. With withData false only the records are read (bytes may
// then be the file's first kOrvaHeaderBytes and fileBytes its size). Nothing, and why, when
// the file is not an ORVA file, a reserved byte is set, it ends before its data or holds bytes
// after it.
std::optional<OrvaContent> ReadOrvaBytes(std::string_view bytes, std::uint64_t fileBytes,
                                         bool withData, std::string* why);

}  // namespace kt
