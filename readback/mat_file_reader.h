#pragma once
// Reading a MAT-file Level 5 (little-endian, uncompressed) back into its variables: the
// classes the program's MATLAB file holds (double, complex double, logical, int32, char, cell
// and struct arrays). Written apart from the writer, so it proves what lies on disk. A file
// that does not hold together is refused with the variable and the element it broke at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

struct MatValue {
  enum class Kind { Double, Logical, Int32, Char, Cell, Struct };
  Kind kind = Kind::Double;
  std::vector<std::uint64_t> dims;
  bool complex = false;
  std::vector<double> real, imag;      // Double
  std::vector<std::uint8_t> logical;   // Logical
  std::vector<std::int32_t> int32;     // Int32
  std::u16string chars;                // Char
  std::vector<std::string> fieldNames; // Struct
  std::vector<MatValue> elements;      // Cell; Struct: element by element, fields in order

  std::uint64_t Count() const;
  // The fields of struct element k by name; nothing when there is no such field.
  const MatValue* Field(std::size_t k, std::string_view name) const;
};

struct MatNamedValue {
  std::string name;
  MatValue value;
  std::uint64_t bytes = 0;  // the variable's element, its tag included
};

struct MatFileContent {
  std::string headerText;  // the 116 bytes, blanks at the end removed
  std::vector<MatNamedValue> variables;
};

struct MatReadResult {
  std::optional<MatFileContent> content;
  std::string problem;  // why not: "variable 'frf' (3rd), element 'imaginary part': ..."
};

MatReadResult ReadMatFile(std::string_view bytes);

// "double 401x1x12 complex", "cell 12x1", "struct 1x27"...
std::string MatValueSummary(const MatValue& value);

// A char variable's text with each code unit below 256 as one byte (Latin-1); nothing when
// a code unit is larger.
std::optional<std::string> MatLatin1(const MatValue& value);

}  // namespace kt
