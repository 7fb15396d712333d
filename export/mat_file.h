#pragma once
// A MAT-file Level 5 (little-endian, uncompressed) built in memory from named arrays: the
// classes the measurement file needs (double, complex double, logical, int32, char, cell and
// struct arrays) and nothing more. Pure: variables in, bytes out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

enum class MatClass { Double, Logical, Int32, Char, Cell, Struct };

// One array, column-major as MATLAB stores it. Which vectors are used follows the class.
struct MatArray {
  MatClass type = MatClass::Double;
  std::vector<std::size_t> dims{0, 0};  // two or more
  bool complex = false;                 // Double only: imag holds the imaginary parts
  std::vector<double> real;             // Double
  std::vector<double> imag;
  std::vector<std::uint8_t> logical;    // Logical: 0 or 1
  std::vector<std::int32_t> int32;      // Int32
  std::u16string chars;                 // Char: UTF-16 code units (miUINT16)
  std::vector<MatArray> elements;       // Cell: one per cell; Struct: element by element,
                                        // each element's fields in fieldNames' order
  std::vector<std::string> fieldNames;  // Struct: at most 31 bytes each

  std::size_t Count() const;  // product of dims
};

struct MatVariable {
  std::string name;
  MatArray value;
};

// Builders for the common shapes.
MatArray MatDoubleColumn(std::vector<double> values);
MatArray MatScalar(double value);
// A 1 x n char row of text whose bytes are Latin-1 (one code unit per byte).
MatArray MatLatin1Text(std::string_view text);
MatArray MatCellColumn(std::vector<MatArray> cells);

// The quiet NaN every NaN is written as, so that every platform writes the same bytes.
inline constexpr std::uint64_t kMatNaNBits = 0x7FF8000000000000ULL;

// Bytes of one variable's miMATRIX element, its 8-byte tag included.
std::uint64_t MatVariableBytes(const MatVariable& variable);
// Bytes of a numeric matrix element without its name, from its dimensions alone:
// elementBytes per value, twice the data when complex.
std::uint64_t MatNumericBytes(const std::vector<std::uint64_t>& dims, std::size_t elementBytes,
                              bool complex, std::size_t nameBytes);
// The format counts a variable's bytes in 32 bits, and readers take at most 2 GiB.
inline constexpr std::uint64_t kMatVariableLimit = std::uint64_t{1} << 31;

// The 116-byte descriptive text, padded with blanks (cut when longer).
std::string MatHeaderText(std::string_view text);

// The whole file: the 128-byte header (text, no subsystem data, version 0x0100, "IM"), then
// each variable as one miMATRIX element. Variables must each stay under kMatVariableLimit.
std::string EncodeMatFile(std::string_view headerText, const std::vector<MatVariable>& variables);

}  // namespace kt
