/*
 * Parses the fixed-layout ORVA binary format. The layout is a 16-byte preamble, a 420-byte
 * function header, a 20-byte abscissa record and two 98-byte channel records, followed by 8-byte
 * points of two little-endian floats. Every record is a Record giving its absolute offset, and
 * every value is a Field giving its offset within that record, so At adds the two. ReadOrvaRecords
 * decodes the records, OrvaReservedByteSet requires zero in each reserved span, and ReadOrvaBytes
 * combines the two, checks the exact file size against the point count and then loads the points.
 */
#include "readback/orva_reader.h"

#include <bit>

#include "core/byte_order.h"

namespace kt {

namespace {

float LoadLE32f(const char* p) { return std::bit_cast<float>(LoadLE32u(p)); }

struct Field {
  std::size_t offset, width;
};

struct Record {
  const char* name;
  std::size_t offset, size;
};
constexpr Record kPreamble{"preamble", 0, 16};
constexpr Record kFunctionHeader{"function header", 16, 420};
// The records lie end to end: 0 + 16 = 16, 16 + 420 = 436, 436 + 20 = 456, 456 + 98 = 554 and 554
// + 98 = 652, which equals kOrvaHeaderBytes.
constexpr Record kAbscissa{"abscissa record", 436, 20};
constexpr Record kChannelRecords[2] = {{"channel A record", 456, 98}, {"channel B record", 554, 98}};

// Offsets within their records.
constexpr Field kFileTag{0, 2}, kPreambleSize{2, 2};
constexpr Field kFunctionType{0, 2}, kNumPoints{4, 2}, kTitle{26, 128}, kCreator{338, 24};
constexpr Field kMinReal{392, 4}, kMaxReal{396, 4}, kMinImag{400, 4}, kMaxImag{404, 4},
    kMaxMagnitude{408, 4};
constexpr Field kXStart{0, 4}, kXIncrement{4, 4}, kXEnd{8, 4};
constexpr Field kDofCode{0, 2}, kUnitIndex{2, 2}, kUnitName{4, 8}, kCalibration{36, 4},
    kCouplingCode{96, 2};

// The reserved bytes of each record, written as zeros.
constexpr Field kPreambleReserved[] = {{4, 12}};
constexpr Field kFunctionReserved[] = {{2, 2},    {6, 4},    {10, 16},  {154, 120}, {274, 64},
                                       {362, 4},  {366, 16}, {382, 10}, {412, 8}};
constexpr Field kAbscissaReserved[] = {{12, 8}};
constexpr Field kChannelReserved[] = {{12, 24}, {40, 56}};

// The tag is stored low byte first: 2829 & 0xFF = 13, then 2829 >> 8 = 11.
constexpr char kFileTagValue[2] = {static_cast<char>(2829 & 0xFF), static_cast<char>(2829 >> 8)};

const char* At(std::string_view b, const Record& r, const Field& f) {
  return b.data() + r.offset + f.offset;
}

// Always returns false. The reason is stored only when the caller passed somewhere to put it.
bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

}  // namespace

bool LooksLikeOrva(std::string_view b) {
  // Needs at least the tag and the preamble size, 4 bytes, with the size equal to the preamble's
  // 16.
  return b.size() >= 4 && b[0] == kFileTagValue[0] && b[1] == kFileTagValue[1] &&
         LoadLE16(b.data() + kPreambleSize.offset) == static_cast<std::int16_t>(kPreamble.size);
}

MeasurementKind KindOfOrvaFunctionType(int functionType) {
  switch (functionType) {
    case 1: return MeasurementKind::Time;
    case 12: return MeasurementKind::Aps;
    case 13: return MeasurementKind::Cps;
    case 0: return MeasurementKind::Frf;
    case 2: return MeasurementKind::Coh;
    default: return MeasurementKind::Unknown;
  }
}

long long OrvaStoredPoints(const OrvaContent& h) {
  // TIME files store one point beyond NumPoints.
  return h.NumPoints + (KindOfOrvaFunctionType(h.FunctionType) == MeasurementKind::Time ? 1 : 0);
}

std::optional<OrvaContent> ReadOrvaRecords(std::string_view bytes, std::string* why) {
  if (!LooksLikeOrva(bytes)) {
    Fail(why, "not an ORVA file: no file tag 2829");
    return std::nullopt;
  }
  if (bytes.size() < kOrvaHeaderBytes) {
    Fail(why, "ends before its data: " + std::to_string(bytes.size()) +
                  " bytes, its records need " + std::to_string(kOrvaHeaderBytes));
    return std::nullopt;
  }
  OrvaContent c;
  c.fileBytes = bytes.size();
  c.FileTag = LoadLE16(At(bytes, kPreamble, kFileTag));
  c.PreambleSize = LoadLE16(At(bytes, kPreamble, kPreambleSize));
  c.FunctionType = LoadLE16(At(bytes, kFunctionHeader, kFunctionType));
  c.NumPoints = LoadLE16(At(bytes, kFunctionHeader, kNumPoints));
  // Title, Creator and UnitName keep their full stored width, padding included.
  c.Title.assign(At(bytes, kFunctionHeader, kTitle), kTitle.width);
  c.Creator.assign(At(bytes, kFunctionHeader, kCreator), kCreator.width);
  c.MinReal = LoadLE32f(At(bytes, kFunctionHeader, kMinReal));
  c.MaxReal = LoadLE32f(At(bytes, kFunctionHeader, kMaxReal));
  c.MinImag = LoadLE32f(At(bytes, kFunctionHeader, kMinImag));
  c.MaxImag = LoadLE32f(At(bytes, kFunctionHeader, kMaxImag));
  c.MaxMagnitude = LoadLE32f(At(bytes, kFunctionHeader, kMaxMagnitude));
  c.XStart = LoadLE32f(At(bytes, kAbscissa, kXStart));
  c.XIncrement = LoadLE32f(At(bytes, kAbscissa, kXIncrement));
  c.XEnd = LoadLE32f(At(bytes, kAbscissa, kXEnd));
  for (std::size_t i = 0; i < 2; ++i) {
    const Record& r = kChannelRecords[i];
    OrvaChannel& ch = c.channels[i];
    ch.DofCode = LoadLE16(At(bytes, r, kDofCode));
    ch.UnitIndex = LoadLE16(At(bytes, r, kUnitIndex));
    ch.UnitName.assign(At(bytes, r, kUnitName), kUnitName.width);
    ch.Calibration = LoadLE32f(At(bytes, r, kCalibration));
    ch.CouplingCode = LoadLE16(At(bytes, r, kCouplingCode));
  }
  return c;
}

std::optional<std::string> OrvaReservedByteSet(std::string_view header) {
  auto check = [&](const Record& r, const auto& fields) -> std::optional<std::string> {
    for (const Field& f : fields)
      for (std::size_t k = f.offset; k < f.offset + f.width; ++k)
        if (r.offset + k < header.size() && header[r.offset + k] != 0)
          return "byte " + std::to_string(r.offset + k) + " (" + r.name + ", offset " +
                 std::to_string(k) + ") is reserved and written as 0, the file holds " +
                 std::to_string(static_cast<unsigned char>(header[r.offset + k]));
    return std::nullopt;
  };
  if (auto why = check(kPreamble, kPreambleReserved)) return why;
  if (auto why = check(kFunctionHeader, kFunctionReserved)) return why;
  if (auto why = check(kAbscissa, kAbscissaReserved)) return why;
  for (const Record& r : kChannelRecords)
    if (auto why = check(r, kChannelReserved)) return why;
  return std::nullopt;
}

std::optional<OrvaContent> ReadOrvaBytes(std::string_view bytes, std::uint64_t fileBytes,
                                         bool withData, std::string* why) {
  auto records = ReadOrvaRecords(bytes, why);
  if (!records) return std::nullopt;
  // Only the first kOrvaHeaderBytes bytes are checked, so data points are never taken for reserved
  // bytes.
  if (auto reserved = OrvaReservedByteSet(bytes.substr(0, kOrvaHeaderBytes))) {
    Fail(why, *reserved);
    return std::nullopt;
  }
  OrvaContent& c = *records;
  // The size given by the caller replaces bytes.size(), so a header-only buffer can be checked
  // against the real file size.
  c.fileBytes = fileBytes;
  const long long points = OrvaStoredPoints(c);
  if (points < 1) {
    Fail(why, "NumPoints " + std::to_string(c.NumPoints) + " gives no data");
    return std::nullopt;
  }
  // The file must be exactly the header plus 8 bytes per point. For example, 401 points need 652 +
  // 3208 = 3860 bytes, and a longer or shorter file is refused.
  const std::uint64_t wanted = kOrvaHeaderBytes + 8 * static_cast<std::uint64_t>(points);
  if (fileBytes < wanted) {
    Fail(why, "ends before its data: it has " + std::to_string(fileBytes) +
                  " bytes, its NumPoints " + std::to_string(c.NumPoints) + " asks for " +
                  std::to_string(wanted));
    return std::nullopt;
  }
  if (fileBytes > wanted) {
    Fail(why, "holds " + std::to_string(fileBytes - wanted) + " bytes after its " +
                  std::to_string(points) + " points");
    return std::nullopt;
  }
  if (!withData) return records;
  // With data wanted, the buffer itself must reach the data and not just the stated size.
  if (bytes.size() < wanted) {
    Fail(why, "ends before its data");
    return std::nullopt;
  }
  c.data.resize(static_cast<std::size_t>(points));
  const char* d = bytes.data() + kOrvaHeaderBytes;
  for (auto& point : c.data) {
    point.Re = LoadLE32f(d);
    point.Im = LoadLE32f(d + 4);
    d += 8;
  }
  return records;
}

}  // namespace kt
