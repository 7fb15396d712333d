#pragma once
// The lines of one UFF dataset and the fields of its fixed-width records, as every dataset's
// reader takes them: a field is described once by its columns and name, and every refusal
// names the line and the column where the text is not what the program writes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "readback/decimal_field.h"

namespace kt {

// Columns of a record, from 1 as the dataset's definition counts them.
struct Column {
  std::size_t first;
  std::size_t width;
  const char* name;
};

// Every record line the program writes is this wide, blank-filled.
inline constexpr std::size_t kUffRecordWidth = 80;
inline constexpr std::string_view kUffDelimiter = "    -1";

// The lines of a text held whole (one dataset), each ended by CR LF.
class UffLines {
 public:
  // lineBefore: the number of the line before the text's first.
  explicit UffLines(std::string_view text, std::size_t lineBefore = 0)
      : text_(text), number_(lineBefore) {}
  bool Done() const { return pos_ >= text_.size(); }
  std::size_t Remaining() const { return pos_ < text_.size() ? text_.size() - pos_ : 0; }
  std::size_t Taken() const { return pos_ < text_.size() ? pos_ : text_.size(); }
  std::size_t Number() const { return number_; }  // of the line last taken
  // The line last taken is the text's last and has no line end.
  bool CutShort() const { return pos_ > text_.size(); }
  // The line last taken ended with LF alone.
  bool LfAlone() const { return lfAlone_; }
  // The next n bytes as they lie (binary data); nothing when the text ends before them.
  std::optional<std::string_view> Bytes(std::size_t n);
  std::optional<std::string_view> Next();

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
  bool lfAlone_ = false;
};

// Why a dataset's text is refused goes into *why, naming its line and column.
bool Refused(std::string* why, std::string text);

struct RecordReader {
  UffLines& lines;
  std::string* why;

  bool Refuse(const std::string& what);
  bool RefuseAt(std::size_t column, const std::string& what);

  // The next line, or a refusal: the text ends, the line has no CR LF.
  std::optional<std::string_view> Line(const char* record);

  // The record is exactly width columns.
  bool Width(std::string_view line, std::size_t width, const char* record);
  // Columns first to last (from 1; past the line's end counts as blank) hold blanks only.
  bool Blank(std::string_view line, std::size_t first, std::size_t last, const char* record);

  // A right-aligned integer (blanks before it only).
  bool Integer(std::string_view line, const Column& c, int& out);
  bool Integer(std::string_view line, std::size_t column, std::size_t width, const char* name,
               int& out) {
    return Integer(line, Column{column, width, name}, out);
  }
  // A real field as a number.
  bool Real(std::string_view field, const char* name, double& out);
  // A real field as the decimal it holds; one of more digits than the decimal holds is Unheld.
  bool Decimal(std::string_view field, const char* name, DecimalField& out);
  // A D25.17 or E25.16 field: a D exponent read as E.
  bool FortranReal(std::string_view field, const char* name, double& out);
  // The line is the closing delimiter; where names what it closes.
  bool Closing(const std::string& where);
};

// The width columns of line from column first; shorter where the line ends.
inline std::string_view FieldOf(std::string_view line, std::size_t first, std::size_t width) {
  if (first - 1 >= line.size()) return {};
  return line.substr(first - 1, width);
}
inline std::string_view FieldOf(std::string_view line, const Column& c) {
  return FieldOf(line, c.first, c.width);
}

// The data field the writers write, "  1.23457E+00" or " -1.23457E-07", as a number; false
// for any other field, which RecordReader::Real takes.
bool E13Number(std::string_view f, double& out);

}  // namespace kt
