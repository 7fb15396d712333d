/*
 * Reads the three fixed records of dataset 164 in order through a RecordReader into a Uff164:
 * first the units code, description and temperature mode, then the length, force and temperature
 * factors, then the temperature offset. Each record is checked for its width and for blanks after
 * its last field, and the closing delimiter is required after the third record.
 */
#include "readback/uff164_reader.h"

#include "core/text.h"

namespace kt {

namespace {

constexpr Column kUnitsCode{1, 10, "units code"};
constexpr Column kDescription{11, 20, "units description"};
constexpr Column kTemperatureMode{31, 10, "temperature mode"};
// The kRecordNEnd values are the last columns used by each record; columns after them, up to 80,
// must be blank.
constexpr std::size_t kRecord1End = 40;
constexpr Column kLength{1, 25, "length factor"};
constexpr Column kForce{26, 25, "force factor"};
constexpr Column kTemperature{51, 25, "temperature factor"};
constexpr std::size_t kRecord2End = 75;
constexpr Column kOffset{1, 25, "temperature offset"};
constexpr std::size_t kRecord3End = 25;

}  // namespace

bool ReadUff164(RecordReader& r, Uff164& u) {
  const char* record = "a record of dataset 164";
  auto l = r.Line("records of dataset 164");
  if (!l || !r.Width(*l, kUffRecordWidth, record) || !r.Integer(*l, kUnitsCode, u.unitsCode) ||
      !r.Integer(*l, kTemperatureMode, u.temperatureMode) ||
      !r.Blank(*l, kRecord1End + 1, kUffRecordWidth, record))
    return false;
  // The description is only trimmed and never checked, so a blank description is stored as an
  // empty string.
  u.description = std::string(TrimView(FieldOf(*l, kDescription)));
  l = r.Line("records of dataset 164");
  // A failure at any step returns false at once, and u keeps the fields filled before it.
  if (!l || !r.Width(*l, kUffRecordWidth, record) ||
      !r.FortranReal(FieldOf(*l, kLength), kLength.name, u.length) ||
      !r.FortranReal(FieldOf(*l, kForce), kForce.name, u.force) ||
      !r.FortranReal(FieldOf(*l, kTemperature), kTemperature.name, u.temperature) ||
      !r.Blank(*l, kRecord2End + 1, kUffRecordWidth, record))
    return false;
  l = r.Line("records of dataset 164");
  if (!l || !r.Width(*l, kUffRecordWidth, record) ||
      !r.FortranReal(FieldOf(*l, kOffset), kOffset.name, u.temperatureOffset) ||
      !r.Blank(*l, kRecord3End + 1, kUffRecordWidth, record))
    return false;
  // Anything other than the delimiter after record 3 is refused.
  return r.Closing("of dataset 164 after its 3 records");
}

}  // namespace kt
