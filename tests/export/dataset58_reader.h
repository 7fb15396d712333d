/*
 * Parses UFF text held as a view into plain structs, one per dataset kind, checking every fixed
 * column exactly. ReadFile requires each dataset to open with a "    -1" line. It then peeks at
 * the following line to pick Read151, Read164, Read2411, Read82 or, for anything else, ReadOne;
 * each of these consumes its own number line and closing -1. All readers share pos_, lineNumber_
 * and error_, and Fail keeps only the first message. The text must outlive the reader and any call
 * to ReadAll or ReadFile.
 */
#pragma once
// A small, strict reader of UFF files written the way a UFF importer reads them: fixed
// columns, I, E13.5, E25.16 and D25.17 fields, CR LF line ends. Datasets 58 (text), 58b
// (binary, little-endian float32), 151 (header), 164 (units), 2411 (nodes) and 82 (trace
// lines). Any deviation is an error naming the
// line. It shares no code with the writer.

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt::test {

// Records 8 to 11: one axis's data characteristics.
struct AxisRecord {
  // The same code as column 1 to 10 of the record, also kept in Dataset58::dataTypes.
  int dataType = 0;
  int lengthExponent = 0, forceExponent = 0, temperatureExponent = 0;
  std::string axisLabel, unitLabel;  // trailing blanks removed
  bool operator==(const AxisRecord&) const = default;
};

struct Dataset58 {
  // 58b: the fields of line 2 after "    58b".
  bool binary = false;
  // ReadOne accepts only byte ordering 1, float format 2 and 11 ASCII lines.
  int byteOrdering = 0, floatFormat = 0, asciiLines = 0;
  // Must equal 4 bytes per stored float, or ReadOne fails.
  long long byteCount = 0;
  // The four trailing integer fields of the 58b header line, stored but never checked.
  std::array<long long, 4> spare{};
  // Records 1 to 5, kept verbatim with any length and trailing blanks.
  std::array<std::string, 5> idLines;
  int functionType = 0;
  // Node and direction from record 6 columns 42 to 55; the reference pair comes from columns 67 to
  // 80.
  int responseNode = 0, responseDirection = 0;
  int referenceNode = 0, referenceDirection = 0;
  // A numPoints of zero or less is read as one point.
  int ordinateType = 0, numPoints = 0, spacing = 0;
  // Parsed from E13.5 fields at columns 31, 44 and 57 of record 7.
  float xStart = 0, xIncrement = 0, zValue = 0;
  std::array<int, 4> dataTypes{};  // records 8 to 11, columns 1 to 10
  std::array<AxisRecord, 4> axes;  // records 8 to 11 whole
  // Complex data (ordinate type 5) in re and im; real data (type 2) in re, im empty.
  std::vector<float> re, im;
};

// Filled from records 1 to 7; each date and time is one of the first two 10-column fields of
// records 4, 5 and 7, trimmed.
struct Dataset151 {
  std::string modelName, description, databaseProgram;  // trailing blanks removed
  std::string dateCreated, timeCreated;
  int version1 = 0, version2 = 0, fileType = 0;
  std::string dateSaved, timeSaved, program, dateWritten, timeWritten;
};

// Record 1 holds the code, description and mode; the four factors are D25.17 fields from records 2
// and 3.
struct Dataset164 {
  int unitsCode = 0;
  std::string description;
  int temperatureMode = 0;
  double length = 0, force = 0, temperature = 0, temperatureOffset = 0;
};

// One node from its record 1 (four I10 fields) and record 2 (three E25.16 coordinates).
struct Node2411 {
  int label = 0, exportSystem = 0, displacementSystem = 0, colour = 0;
  double x = 0, y = 0, z = 0;
};

// nodes holds nodeCount labels, read up to eight per record 3.
struct Dataset82 {
  int number = 0, nodeCount = 0, colour = 0;
  std::string id;  // trailing blanks removed
  std::vector<int> nodes;
};

// A whole file: the datasets of each kind in order, and the order of the kinds (58, 151, 164,
// 2411, 82).
struct UffFile {
  std::vector<Dataset151> headers;
  std::vector<Dataset164> units;
  std::vector<std::vector<Node2411>> nodeSets;  // one per dataset 2411
  std::vector<Dataset82> traces;
  std::vector<Dataset58> functions;
  // Each dataset appends its kind here, so the k-th 58 in order is functions[k], and likewise for
  // the other kinds.
  std::vector<int> order;
};

class Dataset58Reader {
 public:
  // Parsing starts at the first byte of text; nothing is copied.
  explicit Dataset58Reader(std::string_view text) : text_(text) {}
  // The reader keeps a view: a temporary text would be gone before ReadAll.
  explicit Dataset58Reader(std::string&&) = delete;

  // Every dataset of the text, in order, when all are datasets 58 (text or binary); nothing
  // (and error() says why) if anything is off.
  std::optional<std::vector<Dataset58>> ReadAll() {
    auto file = ReadFile();
    if (!file) return std::nullopt;
    // Every dataset adds exactly one entry to order, so equal sizes mean every dataset was a 58.
    if (file->functions.size() != file->order.size()) return Fail("a dataset other than 58");
    return std::move(file->functions);
  }

  // Every dataset of the text: 58, 58b, 151 and 164.
  std::optional<UffFile> ReadFile() {
    UffFile out;
    // An empty text gives an empty UffFile, so ReadAll returns an empty vector for it.
    while (pos_ < text_.size()) {
      auto line = NextLine();
      if (!line || *line != "    -1") return Fail("expected the opening -1");
      // A peek only: pos_ stays before the number line, which the chosen reader consumes itself.
      const std::string_view rest = text_.substr(pos_);
      if (rest.starts_with("   151\r\n")) {
        auto d = Read151();
        if (!d) return std::nullopt;
        out.headers.push_back(std::move(*d));
        out.order.push_back(151);
      } else if (rest.starts_with("   164\r\n")) {
        auto d = Read164();
        if (!d) return std::nullopt;
        out.units.push_back(std::move(*d));
        out.order.push_back(164);
      } else if (rest.starts_with("  2411\r\n")) {
        auto d = Read2411();
        if (!d) return std::nullopt;
        out.nodeSets.push_back(std::move(*d));
        out.order.push_back(2411);
      } else if (rest.starts_with("    82\r\n")) {
        auto d = Read82();
        if (!d) return std::nullopt;
        out.traces.push_back(std::move(*d));
        out.order.push_back(82);
      } else {
        // Any unknown number also lands here, and ReadOne fails with "expected 58 or 58b".
        auto d = ReadOne();
        if (!d) return std::nullopt;
        out.functions.push_back(std::move(*d));
        out.order.push_back(58);
      }
    }
    return out;
  }

  const std::string& error() const { return error_; }

 private:
  // Returns the line without its CR LF and moves pos_ past the CR LF. A last line with no CR LF is
  // an error, so the text must end with CR LF.
  std::optional<std::string_view> NextLine() {
    const auto end = text_.find("\r\n", pos_);
    if (end == std::string_view::npos) return Fail("line without CR LF");
    std::string_view line = text_.substr(pos_, end - pos_);
    // A bare LF or CR inside a line would otherwise hide a malformed line ending.
    if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos)
      return Fail("stray line break");
    pos_ = end + 2;
    ++lineNumber_;
    return line;
  }

  // Returns nullopt_t so any reader can return Fail(...) whatever its optional type. The message
  // numbers the line lineNumber_ + 1, one past the lines consumed so far.
  std::nullopt_t Fail(const std::string& why) {
    if (error_.empty()) error_ = "line " + std::to_string(lineNumber_ + 1) + ": " + why;
    return std::nullopt;
  }

  // Columns are 1-based. Leading blanks are allowed, but a trailing blank, a '+' sign or an
  // out-of-range value leaves from_chars short or failing. Example: "       -12" at column 1,
  // width 10, gives -12; "12        " fails.
  static std::optional<int> Int(std::string_view line, std::size_t column, std::size_t width) {
    if (line.size() < column - 1 + width) return std::nullopt;
    std::string_view field = line.substr(column - 1, width);
    const auto first = field.find_first_not_of(' ');
    // An all-blank field is an error, not zero.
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
    // After the leading blanks, e >= 7 and a '.' at e - 6 demand five decimals and at least one
    // leading character. The exponent needs a sign and a digit. Example: "1.23450E+02" has e = 7
    // and '.' at index 1, so it is accepted as 123.45.
    if (e == std::string_view::npos || e < 7 || field[e - 6] != '.' || e + 2 >= field.size() ||
        (field[e + 1] != '+' && field[e + 1] != '-'))
      return std::nullopt;
    float v = 0;
    auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || p != field.data() + field.size()) return std::nullopt;
    return v;
  }

  // Removes only spaces; an all-blank or empty input gives an empty string.
  static std::string TrimRight(std::string_view s) {
    const auto last = s.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1));
  }

  // D25.17: a mantissa with 17 decimals, then the letter, sign and two exponent digits (E25.16:
  // 16 decimals, E, and two or three exponent digits).
  static std::optional<double> D25(std::string_view line, std::size_t column,
                                   std::size_t decimals = 17, char letter = 'D') {
    if (line.size() < column - 1 + 25) return std::nullopt;
    // Copied to a std::string so the exponent letter can be rewritten below.
    std::string field(line.substr(column - 1, 25));
    const auto first = field.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    field.erase(0, first);
    const auto d = field.find(letter);
    // Counts what follows the letter and its sign. Example: "1.00000000000000000D+00" has d = 19
    // and size 23, so there are 2 exponent digits. Trailing blanks in the 25 columns are counted
    // too, so values must be right-justified.
    const std::size_t exponentDigits = d == std::string::npos ? 0 : field.size() - d - 2;
    // A letter in the last position makes exponentDigits wrap to a huge value, so the test fails
    // before field[d + 1] is read.
    if (d == std::string::npos || d < decimals + 1 || field[d - decimals - 1] != '.' ||
        (exponentDigits != 2 && !(letter == 'E' && exponentDigits == 3)) ||
        (field[d + 1] != '+' && field[d + 1] != '-'))
      return std::nullopt;
    // from_chars knows only 'e' or 'E' exponents, so a 'D' must become 'E' before parsing.
    field[d] = 'E';
    double v = 0;
    auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || p != field.data() + field.size()) return std::nullopt;
    return v;
  }

  static float LittleEndianFloat(std::string_view bytes) {
    std::uint32_t v = 0;
    // Walks from byte 3 down to byte 0, so bytes[0] ends least significant whatever the host
    // order. Example: 00 00 80 3F gives 0x3F800000, which is 1.0f. The input must hold at least 4
    // bytes.
    for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return std::bit_cast<float>(v);
  }

  // A record of exactly 80 columns.
  std::optional<std::string_view> Record80(const char* what) {
    auto line = NextLine();
    if (!line || line->size() != 80) return Fail(std::string(what) + " is not 80 columns");
    return line;
  }

  std::optional<Dataset151> Read151() {
    Dataset151 d;
    // Not checked here, because ReadFile matched this line before dispatching.
    NextLine();  // "   151"
    auto r1 = Record80("record 1"), r2 = Record80("record 2"), r3 = Record80("record 3");
    if (!r1 || !r2 || !r3) return std::nullopt;
    d.modelName = TrimRight(*r1);
    d.description = TrimRight(*r2);
    d.databaseProgram = TrimRight(*r3);
    auto r4 = Record80("record 4");
    if (!r4) return std::nullopt;
    // Record 4 holds date 1-10, time 11-20 and three I10 fields at 21, 31 and 41; columns 51 to 80
    // must be blank.
    auto v1 = Int(*r4, 21, 10), v2 = Int(*r4, 31, 10), type = Int(*r4, 41, 10);
    if (!v1 || !v2 || !type || TrimRight(r4->substr(50)) != "") return Fail("record 4");
    d.dateCreated = TrimRight(r4->substr(0, 10));
    d.timeCreated = TrimRight(r4->substr(10, 10));
    d.version1 = *v1;
    d.version2 = *v2;
    d.fileType = *type;
    auto r5 = Record80("record 5");
    if (!r5 || TrimRight(r5->substr(20)) != "") return Fail("record 5");
    d.dateSaved = TrimRight(r5->substr(0, 10));
    d.timeSaved = TrimRight(r5->substr(10, 10));
    auto r6 = Record80("record 6");
    if (!r6) return std::nullopt;
    d.program = TrimRight(*r6);
    auto r7 = Record80("record 7");
    if (!r7 || TrimRight(r7->substr(20)) != "") return Fail("record 7");
    d.dateWritten = TrimRight(r7->substr(0, 10));
    d.timeWritten = TrimRight(r7->substr(10, 10));
    auto line = NextLine();
    if (!line || *line != "    -1") return Fail("expected the closing -1 of 151");
    return d;
  }

  std::optional<Dataset164> Read164() {
    Dataset164 d;
    NextLine();  // "   164"
    auto r1 = Record80("record 1");
    if (!r1) return std::nullopt;
    // Code in columns 1-10, description 11-30 and mode 31-40; columns 41 to 80 must be blank.
    auto code = Int(*r1, 1, 10), mode = Int(*r1, 31, 10);
    if (!code || !mode || TrimRight(r1->substr(40)) != "") return Fail("record 1 of 164");
    d.unitsCode = *code;
    d.description = TrimRight(r1->substr(10, 20));
    d.temperatureMode = *mode;
    auto r2 = Record80("record 2");
    if (!r2) return std::nullopt;
    // Three D25.17 fields at columns 1, 26 and 51.
    auto length = D25(*r2, 1), force = D25(*r2, 26), temperature = D25(*r2, 51);
    if (!length || !force || !temperature) return Fail("record 2 of 164");
    auto r3 = Record80("record 3");
    if (!r3) return std::nullopt;
    auto offset = D25(*r3, 1);
    if (!offset || TrimRight(r3->substr(25)) != "") return Fail("record 3 of 164");
    d.length = *length;
    d.force = *force;
    d.temperature = *temperature;
    d.temperatureOffset = *offset;
    auto line = NextLine();
    if (!line || *line != "    -1") return Fail("expected the closing -1 of 164");
    return d;
  }

  // Record 1 (4I10) and record 2 (1P3E25.16) per node until the closing -1.
  std::optional<std::vector<Node2411>> Read2411() {
    std::vector<Node2411> nodes;
    NextLine();  // "  2411"
    for (;;) {
      auto r1 = NextLine();
      if (!r1) return std::nullopt;
      // The -1 test comes before the length test because that line is only 6 columns. A -1 right
      // after the number line gives zero nodes.
      if (*r1 == "    -1") return nodes;
      if (r1->size() != 80) return Fail("record 1 of 2411 is not 80 columns");
      auto label = Int(*r1, 1, 10), exportCs = Int(*r1, 11, 10), dispCs = Int(*r1, 21, 10);
      auto colour = Int(*r1, 31, 10);
      if (!label || !exportCs || !dispCs || !colour || TrimRight(r1->substr(40)) != "")
        return Fail("record 1 of 2411");
      auto r2 = Record80("record 2 of 2411");
      if (!r2) return std::nullopt;
      // E25.16 with 'E' and two or three exponent digits, unlike the D25.17 default.
      auto x = D25(*r2, 1, 16, 'E'), y = D25(*r2, 26, 16, 'E'), z = D25(*r2, 51, 16, 'E');
      if (!x || !y || !z || TrimRight(r2->substr(75)) != "") return Fail("record 2 of 2411");
      nodes.push_back({*label, *exportCs, *dispCs, *colour, *x, *y, *z});
    }
  }

  // Record 1 (3I10), record 2 (80A1), record 3 (8I10) until the node count, then -1.
  std::optional<Dataset82> Read82() {
    Dataset82 d;
    NextLine();  // "    82"
    auto r1 = Record80("record 1 of 82");
    if (!r1) return std::nullopt;
    auto number = Int(*r1, 1, 10), count = Int(*r1, 11, 10), colour = Int(*r1, 21, 10);
    if (!number || !count || !colour || TrimRight(r1->substr(30)) != "")
      return Fail("record 1 of 82");
    d.number = *number;
    d.nodeCount = *count;
    d.colour = *colour;
    auto r2 = Record80("record 2 of 82");
    if (!r2) return std::nullopt;
    d.id = TrimRight(*r2);
    // A nodeCount of zero or less reads no record 3 at all.
    while (static_cast<int>(d.nodes.size()) < d.nodeCount) {
      auto r3 = Record80("record 3 of 82");
      if (!r3) return std::nullopt;
      // Stops mid-record once nodeCount labels are read, so only the last record may be partly
      // filled.
      for (std::size_t k = 0; k < 8 && static_cast<int>(d.nodes.size()) < d.nodeCount; ++k) {
        auto node = Int(*r3, 1 + 10 * k, 10);
        if (!node) return Fail("record 3 of 82, field " + std::to_string(k + 1));
        d.nodes.push_back(*node);
      }
      // Columns filled on the last record. Example: nodeCount 10 leaves 2 on the second record,
      // (10 - 1) % 8 + 1 = 2, so used = 20 and columns 21 to 80 must be blank. With nodeCount 8,
      // used = 80 and nothing is left to check.
      const std::size_t used = 10 * ((d.nodes.size() - 1) % 8 + 1);
      if (static_cast<int>(d.nodes.size()) == d.nodeCount && TrimRight(r3->substr(used)) != "")
        return Fail("record 3 of 82: fields beyond the node count");
    }
    auto line = NextLine();
    if (!line || *line != "    -1") return Fail("expected the closing -1 of 82");
    return d;
  }

  // From line 2 on; the opening -1 has been read.
  std::optional<Dataset58> ReadOne() {
    Dataset58 d;
    auto line = NextLine();
    if (line && *line != "    58") {
      // (I6,A1,I6,I6,I12,I12,I6,I6,I12,I12)
      if (line->size() != 79 || Int(*line, 1, 6) != 58 || (*line)[6] != 'b')
        return Fail("expected 58 or 58b");
      auto order = Int(*line, 8, 6), format = Int(*line, 14, 6), lines = Int(*line, 20, 12);
      auto bytes = Int(*line, 32, 12), s1 = Int(*line, 44, 6), s2 = Int(*line, 50, 6);
      auto s3 = Int(*line, 56, 12), s4 = Int(*line, 68, 12);
      if (!order || !format || !lines || !bytes || !s1 || !s2 || !s3 || !s4)
        return Fail("58b header fields");
      d.binary = true;
      d.byteOrdering = *order;
      d.floatFormat = *format;
      d.asciiLines = *lines;
      d.byteCount = *bytes;
      d.spare = {*s1, *s2, *s3, *s4};
      // Only these values are read, because the data loop below decodes little-endian float32
      // right after the 11 text records.
      if (d.byteOrdering != 1 || d.floatFormat != 2 || d.asciiLines != 11)
        return Fail("58b: only little-endian IEEE data after 11 lines is read");
    } else if (!line) {
      return Fail("expected 58");
    }
    // NextLine has already recorded the error when it returns nothing.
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
    // The type is in columns 1-5. Both entity names, at columns 32-41 and 57-66, must be exactly
    // "NONE" padded to 10.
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
    // Three I10 fields, then three E13.5 fields at columns 31, 44 and 57.
    auto ordinate = Int(*line, 1, 10), points = Int(*line, 11, 10), spacing = Int(*line, 21, 10);
    auto start = E13(*line, 31), increment = E13(*line, 44), z = E13(*line, 57);
    if (!ordinate || !points || !spacing || !start || !increment || !z) return Fail("record 7");
    d.ordinateType = *ordinate;
    d.numPoints = *points;
    d.spacing = *spacing;
    d.xStart = *start;
    d.xIncrement = *increment;
    d.zValue = *z;

    for (std::size_t r = 0; r < 4; ++r) {
      line = NextLine();
      if (!line || line->size() != 80) return Fail("records 8 to 11 are not 80 columns");
      auto code = Int(*line, 1, 10), length = Int(*line, 11, 5), force = Int(*line, 16, 5);
      auto temperature = Int(*line, 21, 5);
      // Index 25 and 46 are the blank columns 26 and 47. Both labels must start right after them
      // at columns 27 and 48, and columns 68 to 80 must be blank.
      if (!code || !length || !force || !temperature || (*line)[25] != ' ' ||
          (*line)[46] != ' ' || (*line)[26] == ' ' || (*line)[47] == ' ' ||
          TrimRight(line->substr(67)) != "")
        return Fail("records 8 to 11");
      d.dataTypes[r] = *code;
      d.axes[r] = {*code, *length, *force, *temperature, TrimRight(line->substr(26, 20)),
                   TrimRight(line->substr(47, 20))};
    }

    // Complex values, Re and Im, or real values, six fields to a line.
    if (d.ordinateType != 2 && d.ordinateType != 5) return Fail("ordinate data type");
    const bool real = d.ordinateType == 2;
    // Example: 3 complex points give 6 values, one text line or 24 bytes. 7 real points give two
    // text lines, the second with 1 value and 5 blank fields.
    const int pointCount = d.numPoints > 0 ? d.numPoints : 1;
    const int values = real ? pointCount : 2 * pointCount;
    if (d.binary) {
      if (d.byteCount != 4LL * values) return Fail("58b byte count");
      const auto count = static_cast<std::size_t>(d.byteCount);
      // pos_ never passes text_.size(), so this subtraction cannot wrap.
      if (text_.size() - pos_ < count) return Fail("58b data cut short");
      const std::string_view bytes = text_.substr(pos_, count);
      // The binary bytes bypass NextLine, so lineNumber_ counts only text lines after this point.
      pos_ += count;
      // Values alternate Re, Im in complex data, so even indices go to re and odd ones to im.
      for (int v = 0; v < values; ++v) {
        const float value = LittleEndianFloat(bytes.substr(4 * static_cast<std::size_t>(v), 4));
        (real || v % 2 == 0 ? d.re : d.im).push_back(value);
      }
      // No CR LF may separate the data from the -1: the next line read starts at the first byte
      // after the data.
      line = NextLine();
      if (!line || *line != "    -1") return Fail("expected -1 right after the 58b data");
      return d;
    }
    // Each text line holds six E13.5 fields at columns 1, 14, …, 66, with the same even and odd
    // split into re and im.
    for (int v = 0; v < values; v += 6) {
      line = NextLine();
      if (!line || line->size() != 80) return Fail("data line is not 80 columns");
      for (int k = 0; k < 6; ++k) {
        const auto column = static_cast<std::size_t>(1 + 13 * k);
        // Fields past the last value must be exactly 13 blanks.
        if (v + k >= values) {
          if (line->substr(column - 1, 13) != std::string(13, ' '))
            return Fail("unused data field not blank");
          continue;
        }
        auto value = E13(*line, column);
        if (!value) return Fail("data field " + std::to_string(k + 1));
        (real || (v + k) % 2 == 0 ? d.re : d.im).push_back(*value);
      }
      // Six 13-column fields fill 78 columns, so columns 79 and 80 must be blank.
      if (line->substr(78) != "  ") return Fail("columns 79 and 80 not blank");
    }
    line = NextLine();
    if (!line || *line != "    -1") return Fail("expected the closing -1");
    return d;
  }

  // Not owned; see the deleted rvalue constructor.
  std::string_view text_;
  // Byte offset of the next unread character, moved by NextLine and by the 58b data copy.
  std::size_t pos_ = 0;
  // Number of lines NextLine has consumed.
  int lineNumber_ = 0;
  // Empty until the first Fail; later failures leave it unchanged.
  std::string error_;
};

}  // namespace kt::test
