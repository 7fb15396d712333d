#pragma once
// Dataset 58 (function at nodal DOF), as text or as 58b: its ID lines, records 6 to 11 and
// values, every column of the records read or held blank as the program writes them.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "readback/decimal_field.h"
#include "readback/uff_record.h"

namespace kt {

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

// How the data values of a dataset 58 are read: skipped (not checked), as numbers (values),
// or the text fields as the decimals they hold (fields; 58b values still as numbers).
enum class UffValueReading { Skip, Numbers, Decimals };

// The fields of a 58b line 2 after "    58b": byte order, float format, ASCII lines, bytes.
struct Uff58bHeader {
  int byteOrder = 0, floatFormat = 0, asciiLines = 0;
  long long bytes = 0;
};
bool ReadUff58bHeader(RecordReader& r, std::string_view numberLine, Uff58bHeader& b);

// Dataset 58 after its number line (binary: 58b, with its header's fields). d keeps the
// capacity of its vectors from dataset to dataset.
bool ReadUff58(RecordReader& r, Uff58& d, UffValueReading reading, const Uff58bHeader* binary);

}  // namespace kt
