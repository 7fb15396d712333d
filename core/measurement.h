#pragma once
// The measurement most recently read from an analyser data file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kt {

// The 320-byte header with its numbers in the machine's byte order; texts are the file's
// bytes, unchanged (80, 48 and 8 bytes long once read).
struct MeasurementHeader {
  std::string HeaderText1;
  std::string HeaderText2;
  std::array<std::int32_t, 5> IntGroup1{};  // [0] TypeCode, [3] DataLength
  std::array<float, 2> FloatGroup1{};
  std::array<std::int32_t, 5> IntGroup2{};
  std::array<double, 3> DoubleGroup1{};
  std::array<float, 2> FloatGroup2{};
  std::string ShortText1;
  std::string ShortText2;
  std::array<float, 2> FloatGroup3{};
  std::string ShortText3;
  std::array<std::int32_t, 6> IntGroup3{};
  float FloatValue1 = 0;
  std::array<std::int32_t, 2> IntGroup4{};
  std::array<float, 2> FloatGroup4{};
  std::array<double, 2> AbscissaRange{};  // [0] AbscissaStart, [1] AbscissaEnd
  std::array<std::int32_t, 4> IntGroup5{};
  float FloatValue2 = 0;

  std::int32_t TypeCode() const { return IntGroup1[0]; }
  std::int32_t DataLength() const { return IntGroup1[3]; }
  double AbscissaStart() const { return AbscissaRange[0]; }
  double AbscissaEnd() const { return AbscissaRange[1]; }
};

struct DataPoint {
  float Re = 0;
  float Im = 0;
};

enum class MeasurementKind { Unknown, Time, Aps, Cps, Frf, Coh };

// The kind a type code selects (101-104 TIME, 121-124 APS, 125-127 CPS, 131-133 FRF,
// 137-139 COH); Unknown for any other code.
MeasurementKind KindOfTypeCode(std::int32_t typeCode);

// "TIME", "APS", "CPS", "FRF", "COH"; empty for Unknown.
const char* KindNameOf(MeasurementKind kind);

// One part (TIME, APS, COH) or two parts (CPS, FRF) of data per point.
inline bool IsTwoPart(MeasurementKind kind) {
  return kind == MeasurementKind::Cps || kind == MeasurementKind::Frf;
}

struct Measurement {
  MeasurementHeader header;
  std::vector<DataPoint> MeasurementData;  // indices 0 to DataLength
  // The same points as the file holds them, before any scale; filled only when the settings
  // of the read ask for it (ExportSettings::KeepsRawData), empty otherwise.
  std::vector<DataPoint> RawData;
  std::string SourceFileName;
  std::string KindName;              // empty until a file of a known kind was read
  std::optional<double> DataScale;   // unset until a file of a known kind was read
  float MinReal = 0, MaxReal = 0;
  float MinImag = 0, MaxImag = 0;
  float MinMagnitude = 0, MaxMagnitude = 0;
};

}  // namespace kt
