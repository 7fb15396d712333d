/*
 * Decodes a little-endian Level 5 MAT file held whole in memory into named values. ReadMatFile
 * checks the 128-byte header, then reads one top-level matrix element per variable. ReadMatrix
 * decodes each matrix's flags, dimensions, name and data, and calls itself for cell and struct
 * members. Any malformed part throws Broken from deep inside. Each level adds its place to the
 * message, and ReadMatFile turns the first failure into one problem naming the variable, after
 * which no content is returned.
 */
#include "readback/mat_file_reader.h"

#include <bit>
#include <cstring>

namespace kt {

namespace {

// Data types and classes of the Level 5 format.
constexpr std::uint32_t kInt8 = 1, kUInt8 = 2, kUInt16 = 4, kInt32 = 5, kUInt32 = 6,
                        kDouble = 9, kMatrix = 14;
// Only double, logical uint8, int32, char, cell and struct classes are decoded; any other class is
// refused.
constexpr std::uint32_t kCellClass = 1, kStructClass = 2, kCharClass = 4, kDoubleClass = 6,
                        kUInt8Class = 9, kInt32Class = 12;
constexpr std::size_t kHeaderBytes = 128;

// This reads little-endian bytes: 01 00 00 00 gives 1.
std::uint32_t U32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
std::uint64_t U64(const char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// A failure while reading one variable: which element, what.
struct Broken {
  // where names the element, with nested places joined, as in "cell 3, dimensions"; what says what
  // is wrong with it.
  std::string where;
  std::string what;
};

// Data elements one after another within [at, end).
class Elements {
 public:
  // Next never reads outside [at, end); anything that would is thrown as Broken instead.
  Elements(std::string_view bytes, std::size_t at, std::size_t end)
      : bytes_(bytes), at_(at), end_(end) {}

  struct Element {
    std::uint32_t type = 0;
    std::string_view data;
  };

  // The next element, checked to lie within the range; its name says what it is for.
  Element Next(const char* what) {
    // Every element begins with an 8-byte tag, so fewer than 8 bytes left means the element is
    // missing.
    if (end_ - at_ < 8) throw Broken{what, "missing"};
    const std::uint32_t first = U32(bytes_.data() + at_);
    Element e;
    // A first word of 0x00040005 gives size 4 and type 5, with the data in bytes 4 to 7 of the
    // tag.
    if ((first >> 16) != 0) {
      // Small element: the size in the upper half, the data in the second four bytes.
      const std::uint32_t size = first >> 16;
      if (size > 4) throw Broken{what, "a small element of " + std::to_string(size) + " bytes"};
      e.type = first & 0xFFFFu;
      e.data = bytes_.substr(at_ + 4, size);
      at_ += 8;
      return e;
    }
    e.type = first;
    const std::uint64_t size = U32(bytes_.data() + at_ + 4);
    // Non-matrix data is padded to a multiple of 8 (13 bytes take 16), while a matrix's size
    // already covers its contents. The check above keeps end_ - at_ - 8 from wrapping.
    const std::uint64_t padded = e.type == kMatrix ? size : (size + 7) / 8 * 8;
    if (padded > end_ - at_ - 8)
      throw Broken{what, std::to_string(size) + " bytes announced, " +
                             std::to_string(end_ - at_ - 8) + " left"};
    e.data = bytes_.substr(at_ + 8, static_cast<std::size_t>(size));
    at_ += 8 + static_cast<std::size_t>(padded);
    return e;
  }
  std::size_t At() const { return at_; }
  // Done requires the last element to end exactly at end_. Fewer than 8 leftover bytes make the
  // next Next throw "missing".
  bool Done() const { return at_ == end_; }

 private:
  std::string_view bytes_;
  std::size_t at_, end_;
};

// Both the data type and the exact byte count must match.
void Expect(const Elements::Element& e, std::uint32_t type, std::uint64_t bytes,
            const char* what) {
  if (e.type != type)
    throw Broken{what, "data type " + std::to_string(e.type) + ", " + std::to_string(type) +
                           " expected"};
  if (e.data.size() != bytes)
    throw Broken{what, std::to_string(e.data.size()) + " bytes, " + std::to_string(bytes) +
                           " expected"};
}

MatValue ReadMatrix(std::string_view bytes, std::size_t at, std::size_t end, std::string* name);

// count doubles need exactly 8 x count bytes (3 need 24), each read as little-endian bits.
std::vector<double> Doubles(const Elements::Element& e, std::uint64_t count, const char* what) {
  Expect(e, kDouble, 8 * count, what);
  std::vector<double> v(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = std::bit_cast<double>(U64(e.data.data() + 8 * k));
  return v;
}

// The matrix element's contents, [at, end): flags, dimensions, name, data.
MatValue ReadMatrix(std::string_view bytes, std::size_t at, std::size_t end, std::string* name) {
  Elements in(bytes, at, end);
  MatValue v;
  const auto flags = in.Next("array flags");
  Expect(flags, kUInt32, 8, "array flags");
  // The class is in the low byte of the flags word; bit 11 marks complex and bit 9 marks logical.
  const std::uint32_t word = U32(flags.data.data());
  const std::uint32_t cls = word & 0xFFu;
  v.complex = (word & (1u << 11)) != 0;
  const bool logical = (word & (1u << 9)) != 0;

  const auto dims = in.Next("dimensions");
  // At least two dimensions are required, each read as an unsigned 32-bit value.
  if (dims.type != kInt32 || dims.data.size() < 8 || dims.data.size() % 4 != 0)
    throw Broken{"dimensions", "not two or more int32"};
  for (std::size_t k = 0; k < dims.data.size(); k += 4) v.dims.push_back(U32(dims.data.data() + k));
  const std::uint64_t n = v.Count();
  // Each value takes at least one byte, so a count above the file's size cannot be real. This
  // check refuses such a count before any vector is sized from it.
  if (n > bytes.size()) throw Broken{"dimensions", "more values than the file has bytes"};

  const auto nameElement = in.Next("name");
  if (nameElement.type != kInt8) throw Broken{"name", "not int8"};
  if (name) *name = std::string(nameElement.data);

  switch (cls) {
    case kDoubleClass:
      v.kind = MatValue::Kind::Double;
      v.real = Doubles(in.Next("real part"), n, "real part");
      // The imaginary part is present only when the flags mark the value complex.
      if (v.complex) v.imag = Doubles(in.Next("imaginary part"), n, "imaginary part");
      break;
    case kUInt8Class: {
      if (!logical) throw Broken{"array flags", "uint8 that is not logical"};
      v.kind = MatValue::Kind::Logical;
      const auto data = in.Next("values");
      Expect(data, kUInt8, n, "values");
      v.logical.assign(data.data.begin(), data.data.end());
      break;
    }
    case kInt32Class: {
      v.kind = MatValue::Kind::Int32;
      const auto data = in.Next("values");
      Expect(data, kInt32, 4 * n, "values");
      for (std::size_t k = 0; k < n; ++k)
        v.int32.push_back(static_cast<std::int32_t>(U32(data.data.data() + 4 * k)));
      break;
    }
    case kCharClass: {
      v.kind = MatValue::Kind::Char;
      const auto data = in.Next("characters");
      Expect(data, kUInt16, 2 * n, "characters");
      // Each character is two little-endian bytes.
      for (std::size_t k = 0; k < n; ++k)
        v.chars.push_back(static_cast<char16_t>(static_cast<unsigned char>(data.data[2 * k]) |
                                                static_cast<unsigned char>(data.data[2 * k + 1]) << 8));
      break;
    }
    case kCellClass:
    case kStructClass: {
      // A cell reads n members. A struct reads n x fields members, field by field within each
      // element: field f of element k sits at k x fields + f, the order Field looks them up in.
      std::size_t fields = 1;
      if (cls == kStructClass) {
        v.kind = MatValue::Kind::Struct;
        const auto length = in.Next("field name length");
        Expect(length, kInt32, 4, "field name length");
        // Each field name fills width bytes and is cut at its first NUL; 64 bytes at width 32 give
        // two names.
        const std::uint32_t width = U32(length.data.data());
        const auto names = in.Next("field names");
        if (names.type != kInt8 || width == 0 || names.data.size() % width != 0)
          throw Broken{"field names", "not whole names of " + std::to_string(width) + " bytes"};
        for (std::size_t k = 0; k < names.data.size(); k += width) {
          const std::string_view raw = names.data.substr(k, width);
          v.fieldNames.emplace_back(raw.substr(0, std::min(raw.find('\0'), raw.size())));
        }
        fields = v.fieldNames.size();
      } else {
        v.kind = MatValue::Kind::Cell;
      }
      for (std::uint64_t k = 0; k < n * fields; ++k) {
        const std::string what = cls == kCellClass
                                     ? "cell " + std::to_string(k + 1)
                                     : "element " + std::to_string(k / fields + 1) + " field " +
                                           v.fieldNames[static_cast<std::size_t>(k % fields)];
        const std::size_t start = in.At();
        Elements::Element e;
        try {
          e = in.Next(what.c_str());
        } catch (const Broken& b) {
          // The member's place is put in front of the message.
          throw Broken{what, b.what};
        }
        if (e.type != kMatrix) throw Broken{what, "not a matrix"};
        try {
          std::string inner;
          // The member's contents start just past its 8-byte tag, at start + 8.
          v.elements.push_back(ReadMatrix(bytes, start + 8, start + 8 + e.data.size(), &inner));
        } catch (const Broken& b) {
          throw Broken{what + ", " + b.where, b.what};
        }
      }
      break;
    }
    default:
      throw Broken{"array flags", "class " + std::to_string(cls) + " is not one this file holds"};
  }
  // A matrix must use every byte its tag announced.
  if (!in.Done()) throw Broken{"end", "bytes after the data"};
  return v;
}

// 11, 12 and 13 take "th" (as do 111 to 113), while 21 gives "21st" and 22 gives "22nd".
std::string Ordinal(std::size_t k) {
  const char* suffix = (k % 10 == 1 && k % 100 != 11)   ? "st"
                       : (k % 10 == 2 && k % 100 != 12) ? "nd"
                       : (k % 10 == 3 && k % 100 != 13) ? "rd"
                                                        : "th";
  return std::to_string(k) + suffix;
}

// The name of a variable whose element does not hold together, where its first elements do.
std::string PeekName(std::string_view bytes, std::size_t start) {
  try {
    Elements in(bytes, start + 8, bytes.size());
    in.Next("array flags");
    in.Next("dimensions");
    const auto name = in.Next("name");
    if (name.type == kInt8) return std::string(name.data);
  } catch (const Broken&) {
  }
  return {};
}

}  // namespace

// The product of the dimensions; no dimensions give 1.
std::uint64_t MatValue::Count() const {
  std::uint64_t n = 1;
  for (std::uint64_t d : dims) n *= d;
  return n;
}

// This gives null when there is no field of that name or when k x fields + f lies past the members
// read.
const MatValue* MatValue::Field(std::size_t k, std::string_view name) const {
  for (std::size_t f = 0; f < fieldNames.size(); ++f)
    if (fieldNames[f] == name) {
      const std::size_t at = k * fieldNames.size() + f;
      return at < elements.size() ? &elements[at] : nullptr;
    }
  return nullptr;
}

MatReadResult ReadMatFile(std::string_view bytes) {
  MatReadResult result;
  if (bytes.size() < kHeaderBytes) {
    result.problem = "shorter than the 128-byte header";
    return result;
  }
  // Bytes 126 and 127 must read "IM", which marks little-endian order, and the 16-bit version at
  // 124 must be 0x0100.
  if (bytes.substr(126, 2) != "IM" || U32(bytes.data() + 124) % 65536 != 0x0100) {
    result.problem = "not a little-endian MAT-file Level 5 (version and byte order at 124)";
    return result;
  }
  MatFileContent content;
  std::string_view text = bytes.substr(0, 116);
  // Trailing spaces are cut from the first 116 bytes; a text of spaces only becomes empty, since
  // npos + 1 is 0.
  content.headerText = std::string(text.substr(0, text.find_last_not_of(' ') + 1));
  Elements top(bytes, kHeaderBytes, bytes.size());
  // k counts variables from 1 for messages. The first broken variable ends the read, and no
  // content is returned.
  for (std::size_t k = 1; !top.Done(); ++k) {
    MatNamedValue named;
    const std::size_t start = top.At();
    try {
      const auto e = top.Next("variable");
      if (e.type != kMatrix) throw Broken{"variable", "not a matrix"};
      named.value = ReadMatrix(bytes, start + 8, start + 8 + e.data.size(), &named.name);
      // A variable's size includes its 8-byte tag.
      named.bytes = 8 + e.data.size();
    } catch (const Broken& b) {
      if (named.name.empty()) named.name = PeekName(bytes, start);
      result.problem = (named.name.empty() ? "the " + Ordinal(k) + " variable"
                                           : "variable '" + named.name + "' (" + Ordinal(k) + ")") +
                       ", " + b.where + ": " + b.what;
      return result;
    }
    content.variables.push_back(std::move(named));
  }
  result.content = std::move(content);
  return result;
}

std::string MatValueSummary(const MatValue& value) {
  static const char* const kNames[] = {"double", "logical", "int32", "char", "cell", "struct"};
  // The name is picked by the kind's value, and the dimensions are joined with "x", as in "double
  // 1x1024 complex".
  std::string s = kNames[static_cast<int>(value.kind)];
  s += " ";
  for (std::size_t k = 0; k < value.dims.size(); ++k)
    s += (k ? "x" : "") + std::to_string(value.dims[k]);
  if (value.complex) s += " complex";
  return s;
}

// This gives a result only for char values whose every unit is at most 0xFF. Each unit becomes one
// byte.
std::optional<std::string> MatLatin1(const MatValue& value) {
  if (value.kind != MatValue::Kind::Char) return std::nullopt;
  std::string s;
  for (char16_t c : value.chars) {
    if (c > 0xFF) return std::nullopt;
    s.push_back(static_cast<char>(c));
  }
  return s;
}

}  // namespace kt
