#pragma once
// The program's own readers of what it writes: ORVA files, and UFF files with their datasets
// 58 (text or 58b), 151, 164, 2411 and 82; and a written file read back as a measurement for
// the display. They are written from the file layouts, never through the writers' code, so
// that reading a file back proves what lies on disk.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/measurement.h"
#include "readback/decimal_field.h"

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

// Reads an ORVA file held in memory. With withData false only the records are read (bytes may
// then be the file's first kOrvaHeaderBytes and fileBytes its size). Nothing, and why, when
// the file is not an ORVA file, ends before its data or holds bytes after it.
std::optional<OrvaContent> ReadOrvaBytes(std::string_view bytes, std::uint64_t fileBytes,
                                         bool withData, std::string* why);

// One dataset 58 as its fields read.
struct Uff58 {
  std::size_t line = 0;  // line number of its "58" line, from 1
  std::array<std::string, 5> idLines;
  int functionType = 0, functionId = 0, version = 0, loadCase = 0;
  std::string responseName, referenceName;
  int responseNode = 0, responseDirection = 0, referenceNode = 0, referenceDirection = 0;
  int ordinateType = 0, numPoints = 0, spacing = 0;
  double xStart = 0, xIncrement = 0, zValue = 0;
  struct Axis {
    int dataType = 0, lengthExp = 0, forceExp = 0, temperatureExp = 0;
    std::string label, unitLabel;  // blanks trimmed
  };
  std::array<Axis, 4> axes;  // records 8 to 11: abscissa, numerator, denominator, z
  // Record 7's three real fields as the decimals they hold.
  DecimalField xStartField, xIncrementField, zField;
  // The values in file order (re, im, re, im, ... for complex data): as numbers, or for a text
  // dataset read as decimals, the decimal each field holds (UffValueReading).
  std::vector<double> values;
  std::vector<DecimalField> fields;
  bool binary = false;  // 58b: the values as little-endian binary, always read as numbers
  bool Complex() const { return ordinateType == 5 || ordinateType == 6; }
};

// Dataset 151 (header): its seven records, trailing blanks trimmed (1 the model file name,
// 2 its description, 3 the program, 4 to 7 dates, versions and programs).
struct Uff151 {
  std::size_t line = 0;  // line number of its "151" line
  std::array<std::string, 7> records;
};

// Dataset 164 (units): the units code, its description, the temperature mode, and the
// factors of length, force and temperature and the temperature offset.
struct Uff164 {
  std::size_t line = 0;
  int unitsCode = 0, temperatureMode = 0;
  std::string description;  // blanks trimmed
  double length = 0, force = 0, temperature = 0, temperatureOffset = 0;
};

// One node of a dataset 2411: its label, export and displacement coordinate systems, colour
// and coordinates.
struct Uff2411Node {
  int label = 0, exportSystem = 0, displacementSystem = 0, colour = 0;
  double x = 0, y = 0, z = 0;
};

// Dataset 82 (trace line): its number, node count, colour, label (blanks trimmed) and nodes,
// 0 lifting the pen.
struct Uff82 {
  std::size_t line = 0;
  int number = 0, colour = 0;
  std::string label;
  std::vector<int> nodes;
};

struct UffContent {
  std::vector<Uff58> datasets;
  std::vector<Uff151> headers;  // every dataset 151, in file order
  std::vector<Uff164> units;    // every dataset 164, in file order
  std::vector<Uff2411Node> nodes;  // the nodes of every dataset 2411, in file order
  std::vector<Uff82> traces;       // every dataset 82, in file order
  // Every dataset in file order: its number and the line of its number (58s included).
  std::vector<std::pair<int, std::size_t>> order;
};

// The first line of a UFF file: "    -1" after blanks.
bool LooksLikeUff(std::string_view firstBytes);

// The kind of a UFF function type (1 TIME, 2 APS, 3 CPS, 4 FRF, 6 COH).
MeasurementKind KindOfUffFunctionType(int functionType);

// How the data values of a dataset 58 are read: skipped (not checked), as numbers (values),
// or the text fields as the decimals they hold (fields; 58b values still as numbers).
enum class UffValueReading { Skip, Numbers, Decimals };

// Reads every dataset of a UFF file, 58 as text or as 58b (little-endian IEEE values, exactly
// the bytes its line 2 announces, the closing delimiter directly after them), 151, 164, 2411
// and 82 by their records; other datasets are passed over (their numbers kept). Nothing, and
// why (naming the line), when a record is not as the dataset's definition has it or the text
// ends inside a dataset.
std::optional<UffContent> ReadUffText(std::string_view text, UffValueReading values,
                                      std::string* why);
// withValues: the values as numbers; otherwise skipped.
inline std::optional<UffContent> ReadUffText(std::string_view text, bool withValues,
                                             std::string* why) {
  return ReadUffText(text, withValues ? UffValueReading::Numbers : UffValueReading::Skip, why);
}

// A file read back as the measurement it holds, for the display: the kind's first type code,
// DataLength and abscissa range from the records, HeaderText1 from the title or first ID line,
// the values as stored, and the extremes.
Measurement MeasurementOfOrva(const OrvaContent& file, const std::string& name);
Measurement MeasurementOfUff58(const Uff58& dataset, const std::string& name);

// A dataset's entry in a picker: "3 FRF  A 1X  B 2Y".
std::string Uff58Caption(const Uff58& dataset, std::size_t index);

// Reads a written file (ORVA, or UFF with its datasets 58) from disk: nothing, and why, when
// it cannot be read or holds no measurement.
struct TranslatedFile {
  std::optional<OrvaContent> orva;
  std::optional<UffContent> uff;
};
std::optional<TranslatedFile> ReadTranslatedFile(const std::string& pathUtf8, std::string* why);

}  // namespace kt
