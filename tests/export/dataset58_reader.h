#pragma once
// A small, strict reader of dataset 58 text written the way a UFF importer reads it: fixed
// columns, I and E13.5 fields, CR LF line ends. Any deviation is an error naming the line.

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt::test {

struct Dataset58 {
  std::array<std::string, 5> idLines;
  int functionType = 0;
  int responseNode = 0, responseDirection = 0;
  int referenceNode = 0, referenceDirection = 0;
  int ordinateType = 0, numPoints = 0, spacing = 0;
  float xStart = 0, xIncrement = 0, zValue = 0;
  std::array<int, 4> dataTypes{};  // records 8 to 11, columns 1 to 10
  std::vector<float> re, im;
};

class Dataset58Reader {
 public:
  explicit Dataset58Reader(std::string_view text) : text_(text) {}
  // The reader keeps a view: a temporary text would be gone before ReadAll.
  explicit Dataset58Reader(std::string&&) = delete;

  // Every dataset of the text, in order; nothing (and error() says why) if anything is off.
  std::optional<std::vector<Dataset58>> ReadAll() {
    std::vector<Dataset58> out;
    while (pos_ < text_.size()) {
      auto d = ReadOne();
      if (!d) return std::nullopt;
      out.push_back(std::move(*d));
    }
    return out;
  }

  const std::string& error() const { return error_; }

 private:
  std::optional<std::string_view> NextLine() {
    const auto end = text_.find("\r\n", pos_);
    if (end == std::string_view::npos) return Fail("line without CR LF");
    std::string_view line = text_.substr(pos_, end - pos_);
    if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos)
      return Fail("stray line break");
    pos_ = end + 2;
    ++lineNumber_;
    return line;
  }

  std::nullopt_t Fail(const std::string& why) {
    if (error_.empty()) error_ = "line " + std::to_string(lineNumber_ + 1) + ": " + why;
    return std::nullopt;
  }

  static std::optional<int> Int(std::string_view line, std::size_t column, std::size_t width) {
    if (line.size() < column - 1 + width) return std::nullopt;
    std::string_view field = line.substr(column - 1, width);
    const auto first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    field.remove_prefix(first);
    int v = 0;
    auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || p != field.data() + field.size()) return std::nullopt;
    return v;
  }

  static std::optional<float> E13(std::string_view line, std::size_t column) {
    if (line.size() < column - 1 + 13) return std::nullopt;
    std::string_view field = line.substr(column - 1, 13);
    const auto first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    field.remove_prefix(first);
    // E13.5: a mantissa with five decimals, then E, sign and the exponent.
    const auto e = field.find('E');
    if (e == std::string_view::npos || e < 7 || field[e - 6] != '.' || e + 2 >= field.size() ||
        (field[e + 1] != '+' && field[e + 1] != '-'))
      return std::nullopt;
    float v = 0;
    auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || p != field.data() + field.size()) return std::nullopt;
    return v;
  }

  std::optional<Dataset58> ReadOne() {
    Dataset58 d;
    auto line = NextLine();
    if (!line || *line != "    -1") return Fail("expected the opening -1");
    line = NextLine();
    if (!line || *line != "    58") return Fail("expected 58");
    for (auto& id : d.idLines) {
      line = NextLine();
      if (!line) return std::nullopt;
      id = std::string(*line);
    }

    line = NextLine();
    if (!line || line->size() != 80) return Fail("record 6 is not 80 columns");
    auto type = Int(*line, 1, 5);
    auto rNode = Int(*line, 42, 10), rDir = Int(*line, 52, 4);
    auto fNode = Int(*line, 67, 10), fDir = Int(*line, 77, 4);
    if (!type || !rNode || !rDir || !fNode || !fDir || line->substr(31, 10) != "NONE      " ||
        line->substr(56, 10) != "NONE      ")
      return Fail("record 6");
    d.functionType = *type;
    d.responseNode = *rNode;
    d.responseDirection = *rDir;
    d.referenceNode = *fNode;
    d.referenceDirection = *fDir;

    line = NextLine();
    if (!line || line->size() != 80) return Fail("record 7 is not 80 columns");
    auto ordinate = Int(*line, 1, 10), points = Int(*line, 11, 10), spacing = Int(*line, 21, 10);
    auto start = E13(*line, 31), increment = E13(*line, 44), z = E13(*line, 57);
    if (!ordinate || !points || !spacing || !start || !increment || !z) return Fail("record 7");
    d.ordinateType = *ordinate;
    d.numPoints = *points;
    d.spacing = *spacing;
    d.xStart = *start;
    d.xIncrement = *increment;
    d.zValue = *z;

    for (int& dataType : d.dataTypes) {
      line = NextLine();
      if (!line || line->size() != 80) return Fail("records 8 to 11 are not 80 columns");
      auto code = Int(*line, 1, 10);
      if (!code || line->substr(26, 4) != "NONE" || line->substr(47, 4) != "NONE")
        return Fail("records 8 to 11");
      dataType = *code;
    }

    // Complex values, Re and Im, six fields to a line.
    const int values = 2 * (d.numPoints > 0 ? d.numPoints : 1);
    for (int v = 0; v < values; v += 6) {
      line = NextLine();
      if (!line || line->size() != 80) return Fail("data line is not 80 columns");
      for (int k = 0; k < 6; ++k) {
        const auto column = static_cast<std::size_t>(1 + 13 * k);
        if (v + k >= values) {
          if (line->substr(column - 1, 13) != std::string(13, ' '))
            return Fail("unused data field not blank");
          continue;
        }
        auto value = E13(*line, column);
        if (!value) return Fail("data field " + std::to_string(k + 1));
        ((v + k) % 2 == 0 ? d.re : d.im).push_back(*value);
      }
      if (line->substr(78) != "  ") return Fail("columns 79 and 80 not blank");
    }
    line = NextLine();
    if (!line || *line != "    -1") return Fail("expected the closing -1");
    return d;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int lineNumber_ = 0;
  std::string error_;
};

}  // namespace kt::test
