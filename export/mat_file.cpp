/*
 * Encodes named arrays as one Level 5 MAT-file held in a single buffer. ElementBytes,
 * MatrixBodyBytes and DataBytesOf count every element's size first, recursing through cells and
 * struct fields, so EncodeMatFile can allocate the exact total and Out can write without bounds
 * checks. WriteMatrix must then emit exactly the bytes MatrixBodyBytes counted, in the same order:
 * tag, flags, dimensions, name, data, then any nested matrices. Out writes every integer byte by
 * byte, low byte first, so the file is little-endian whatever the host's order.
 */
#include "export/mat_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace kt {

namespace {

// Data types and array classes of the Level 5 format.
enum : std::uint32_t {
  miINT8 = 1,
  miUINT8 = 2,
  miUINT16 = 4,
  miINT32 = 5,
  miUINT32 = 6,
  miDOUBLE = 9,
  miMATRIX = 14,
};
enum : std::uint32_t {
  mxCELL = 1,
  mxSTRUCT = 2,
  mxCHAR = 4,
  mxDOUBLE = 6,
  mxUINT8 = 9,
  mxINT32 = 12,
};
constexpr std::uint32_t kComplexFlag = 1u << 11;
constexpr std::uint32_t kLogicalFlag = 1u << 9;
constexpr std::size_t kFieldNameBytes = 32;  // 31 characters and a terminating zero
constexpr std::size_t kHeaderTextBytes = 116;

// Rounds up to a multiple of 8: 5 gives 8, 8 stays 8, 0 stays 0.
constexpr std::uint64_t Padded(std::uint64_t n) { return (n + 7) / 8 * 8; }

// A data element: small (tag and up to 4 bytes in 8) or tag then data padded to 8 bytes.
constexpr std::uint64_t ElementBytes(std::uint64_t dataBytes) {
  // Worked: 3 bytes give 8 (small element), 0 bytes give 8 (tag alone), 9 bytes give 8 + 16 = 24.
  if (dataBytes > 0 && dataBytes <= 4) return 8;
  return 8 + Padded(dataBytes);
}

// Declared ahead because DataBytesOf and MatrixBodyBytes call each other for cell and struct
// contents.
std::uint64_t MatrixBodyBytes(const MatArray& a, std::size_t nameBytes);

std::uint64_t DataBytesOf(const MatArray& a) {
  const std::uint64_t n = a.Count();
  switch (a.type) {
    // A complex double holds a second element of the same size for the imaginary parts: 3 values
    // give 2 x (8 + 24) = 64 bytes.
    case MatClass::Double: return ElementBytes(8 * n) + (a.complex ? ElementBytes(8 * n) : 0);
    case MatClass::Logical: return ElementBytes(n);
    case MatClass::Int32: return ElementBytes(4 * n);
    case MatClass::Char: return ElementBytes(2 * n);
    case MatClass::Cell:
    case MatClass::Struct: break;
  }
  std::uint64_t bytes = 0;
  // A struct first holds the small field-name-length element (always 8 bytes), then one 32-byte
  // slot per field name.
  if (a.type == MatClass::Struct)
    bytes += ElementBytes(4) + ElementBytes(kFieldNameBytes * a.fieldNames.size());
  // Cells and fields are matrices without a name.
  for (const MatArray& e : a.elements) bytes += 8 + MatrixBodyBytes(e, 0);
  return bytes;
}

// The matrix element's contents after its tag: flags, dimensions, name, data.
std::uint64_t MatrixBodyBytes(const MatArray& a, std::size_t nameBytes) {
  // Flags take 16 bytes; a two-dimension array's dimensions take 8 + 8 = 16.
  return ElementBytes(8) + ElementBytes(4 * a.dims.size()) + ElementBytes(nameBytes) +
         DataBytesOf(a);
}

// Writes through a raw cursor into a buffer sized beforehand; there is no bounds check, so writes
// must stay within what the size functions counted.
class Out {
 public:
  explicit Out(char* p) : p_(p) {}

  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) *p_++ = static_cast<char>((v >> (8 * i)) & 0xFFu);
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) *p_++ = static_cast<char>((v >> (8 * i)) & 0xFFu);
  }
  void U16(std::uint16_t v) {
    *p_++ = static_cast<char>(v & 0xFFu);
    *p_++ = static_cast<char>(v >> 8);
  }
  void Bytes(const void* data, std::size_t n) {
    if (n) std::memcpy(p_, data, n);
    p_ += n;
  }
  void Zeros(std::size_t n) {
    std::memset(p_, 0, n);
    p_ += n;
  }
  // The tag of a data element; the caller writes the data and then Pad(dataBytes).
  void Tag(std::uint32_t type, std::uint64_t dataBytes) {
    if (dataBytes > 0 && dataBytes <= 4) {
      // Small format: the size goes in the upper 16 bits and the type in the lower, one 32-bit
      // word in all. In the normal format the size is kept in 32 bits only, which is why each
      // variable must stay under kMatVariableLimit.
      U32(static_cast<std::uint32_t>(dataBytes << 16) | type);
    } else {
      U32(type);
      U32(static_cast<std::uint32_t>(dataBytes));
    }
  }
  // A small element's data fills its second 4 bytes; a normal one's ends on an 8-byte boundary.
  void Pad(std::uint64_t dataBytes) {
    // A 2-byte char row gets 2 zero bytes; 9 bytes of normal data get 7.
    if (dataBytes > 0 && dataBytes <= 4)
      Zeros(static_cast<std::size_t>(4 - dataBytes));
    else
      Zeros(static_cast<std::size_t>(Padded(dataBytes) - dataBytes));
  }
  void Doubles(const std::vector<double>& values) {
    Tag(miDOUBLE, 8 * values.size());
    // Each NaN becomes kMatNaNBits whatever its payload or sign, so identical input gives
    // identical bytes.
    for (double v : values) U64(std::isnan(v) ? kMatNaNBits : std::bit_cast<std::uint64_t>(v));
    Pad(8 * values.size());
  }
  char* At() const { return p_; }

 private:
  char* p_;
};

void WriteMatrix(Out& out, const MatArray& a, std::string_view name) {
  // The tag's size is the body counted by the same function the allocation used, so the bytes
  // written match the space reserved.
  out.Tag(miMATRIX, MatrixBodyBytes(a, name.size()));

  std::uint32_t flags = 0;
  switch (a.type) {
    case MatClass::Double: flags = mxDOUBLE | (a.complex ? kComplexFlag : 0); break;
    case MatClass::Logical: flags = mxUINT8 | kLogicalFlag; break;
    case MatClass::Int32: flags = mxINT32; break;
    case MatClass::Char: flags = mxCHAR; break;
    case MatClass::Cell: flags = mxCELL; break;
    case MatClass::Struct: flags = mxSTRUCT; break;
  }
  out.Tag(miUINT32, 8);
  out.U32(flags);
  // The second flags word is always zero.
  out.U32(0);

  out.Tag(miINT32, 4 * a.dims.size());
  for (std::size_t d : a.dims) out.U32(static_cast<std::uint32_t>(d));
  out.Pad(4 * a.dims.size());

  // An empty name gives a tag with size 0 in the normal format and no padding: 8 bytes, matching
  // ElementBytes(0).
  out.Tag(miINT8, name.size());
  out.Bytes(name.data(), name.size());
  out.Pad(name.size());

  const std::size_t n = a.Count();
  switch (a.type) {
    case MatClass::Double:
      // The imaginary parts follow the real ones as a second element.
      out.Doubles(a.real);
      if (a.complex) out.Doubles(a.imag);
      return;
    case MatClass::Logical:
      out.Tag(miUINT8, n);
      // One byte per value, flagged logical in the flags word.
      out.Bytes(a.logical.data(), n);
      out.Pad(n);
      return;
    case MatClass::Int32:
      out.Tag(miINT32, 4 * n);
      for (std::int32_t v : a.int32) out.U32(static_cast<std::uint32_t>(v));
      out.Pad(4 * n);
      return;
    case MatClass::Char:
      out.Tag(miUINT16, 2 * n);
      for (char16_t c : a.chars) out.U16(static_cast<std::uint16_t>(c));
      out.Pad(2 * n);
      return;
    case MatClass::Struct: {
      out.Tag(miINT32, 4);
      // The field-name length is written as a small element: tag and value in 8 bytes.
      out.U32(kFieldNameBytes);
      const std::size_t namesBytes = kFieldNameBytes * a.fieldNames.size();
      out.Tag(miINT8, namesBytes);
      for (const std::string& field : a.fieldNames) {
        // Longer names are cut to 31 bytes so each slot of 32 keeps at least one terminating zero.
        const std::size_t len = std::min(field.size(), kFieldNameBytes - 1);
        out.Bytes(field.data(), len);
        out.Zeros(kFieldNameBytes - len);
      }
      out.Pad(namesBytes);
      break;
    }
    case MatClass::Cell: break;
  }
  // Only cells and structs reach here; their elements follow as unnamed matrices, a struct's in
  // element order with each element's fields in fieldNames' order.
  for (const MatArray& e : a.elements) WriteMatrix(out, e, {});
}

}  // namespace

// No dimensions gives 1; any zero dimension gives 0, so the default 0 x 0 array is empty.
std::size_t MatArray::Count() const {
  std::size_t n = 1;
  for (std::size_t d : dims) n *= d;
  return n;
}

MatArray MatDoubleColumn(std::vector<double> values) {
  MatArray a;
  a.dims = {values.size(), 1};
  a.real = std::move(values);
  return a;
}

MatArray MatScalar(double value) {
  MatArray a;
  a.dims = {1, 1};
  a.real = {value};
  return a;
}

MatArray MatLatin1Text(std::string_view text) {
  MatArray a;
  a.type = MatClass::Char;
  // Empty text gives a 0 x 0 array; "ab" gives 1 x 2.
  a.dims = {text.empty() ? 0u : 1u, text.size()};
  a.chars.reserve(text.size());
  // Passing through unsigned char keeps bytes above 0x7F as code units 0x80 to 0xFF rather than
  // sign-extending them.
  for (char c : text) a.chars.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return a;
}

MatArray MatCellColumn(std::vector<MatArray> cells) {
  MatArray a;
  a.type = MatClass::Cell;
  a.dims = {cells.size(), 1};
  a.elements = std::move(cells);
  return a;
}

std::uint64_t MatVariableBytes(const MatVariable& variable) {
  return 8 + MatrixBodyBytes(variable.value, variable.name.size());
}

std::uint64_t MatNumericBytes(const std::vector<std::uint64_t>& dims, std::size_t elementBytes,
                              bool complex, std::size_t nameBytes) {
  // Counts like MatrixBodyBytes without building the array. Worked: dims {1000, 1}, 8 bytes,
  // complex: each part is 8 + 8000 = 8008, so the data take 16016, plus 16 for flags, 16 for
  // dimensions and the name's element.
  std::uint64_t n = 1;
  for (std::uint64_t d : dims) n *= d;
  const std::uint64_t part = ElementBytes(n * elementBytes);
  return ElementBytes(8) + ElementBytes(4 * dims.size()) + ElementBytes(nameBytes) +
         (complex ? 2 * part : part);
}

std::string MatHeaderText(std::string_view text) {
  // Text past 116 bytes is dropped; shorter text is filled with blanks to 116.
  std::string header(text.substr(0, std::min(text.size(), kHeaderTextBytes)));
  header.resize(kHeaderTextBytes, ' ');
  return header;
}

std::string EncodeMatFile(std::string_view headerText, const std::vector<MatVariable>& variables) {
  // The header is 116 text bytes, 8 subsystem bytes, 2 version bytes and 2 byte-order bytes.
  std::uint64_t total = 128;
  for (const MatVariable& v : variables) total += MatVariableBytes(v);
  std::string bytes(static_cast<std::size_t>(total), '\0');
  Out out(bytes.data());
  const std::string text = MatHeaderText(headerText);
  out.Bytes(text.data(), text.size());
  out.Zeros(8);  // no subsystem data
  // Written low byte first, so the version appears as bytes 00 01.
  out.U16(0x0100);
  out.Bytes("IM", 2);  // read as "MI" by a reader of the other byte order
  for (const MatVariable& v : variables) WriteMatrix(out, v.value, v.name);
  return bytes;
}

}  // namespace kt
