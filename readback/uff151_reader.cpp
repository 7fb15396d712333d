/*
 * Reads and checks the seven records of dataset 151 one line at a time through a RecordReader,
 * keeping each record trimmed of trailing blanks and refusing the first line that breaks its
 * column layout. Records 4, 5 and 7 must begin with a real date and time, which IsUffMoment checks
 * against the calendar. Record 4 then carries two non-negative integers and an integer file type,
 * and record 6 must end in a blank followed by a dotted version. The closing delimiter must come
 * directly after the seventh record.
 */
#include "readback/uff151_reader.h"

#include <chrono>
#include <string_view>

#include "core/text.h"

namespace kt {

namespace {

// Records 4, 5 and 7 start with the moment: date in 10 columns, time in 10.
constexpr Column kDate{1, 10, "date"};
constexpr Column kTime{11, 10, "time"};
// Record 4 goes on with the version, the version again and the file type.
constexpr Column kVersion1{21, 10, "version"};
constexpr Column kVersion2{31, 10, "subversion"};
constexpr Column kFileType{41, 10, "file type"};
// Last columns (from 1) of the moment and of record 4's fields; every column after them, up to the
// record width, must be blank.
constexpr std::size_t kMomentEnd = 20, kRecord4End = 50;
// Record 6: the program, a blank and its version.

bool TwoDigits(std::string_view s, int& out) {
  // Only two ASCII digits pass: a sign or a blank fails, so " 5" is refused while "05" gives 5.
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
  out = (s[0] - '0') * 10 + (s[1] - '0');
  return true;
}

// "1", "1.2", "1.2.0": whole numbers between points.
bool VersionForm(std::string_view v) {
  // A point at either end, or two points in a row, fails: "1.2.0" passes, while "1." and "1..2"
  // fail.
  if (v.empty() || v.front() == '.' || v.back() == '.') return false;
  char previous = '.';
  for (char c : v) {
    // A point fails when the character before it was a point; any other character must be a digit.
    if (c == '.' ? previous == '.' : (c < '0' || c > '9')) return false;
    previous = c;
  }
  return true;
}

}  // namespace

// Fixed 0-based positions: in "14-Dec-26 00:31:05" the dashes are at 2 and 6, the blank at 9 and
// the colons at 12 and 15. Text shorter than 18 characters fails before any of them is indexed.
bool IsUffMoment(std::string_view r, std::string& why) {
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  int day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
  if (r.size() < 18 || r[2] != '-' || r[6] != '-' || r[9] != ' ' || r[12] != ':' ||
      r[15] != ':' || !TwoDigits(r.substr(0, 2), day) || !TwoDigits(r.substr(7, 2), year) ||
      !TwoDigits(r.substr(10, 2), hours) || !TwoDigits(r.substr(13, 2), minutes) ||
      !TwoDigits(r.substr(16, 2), seconds)) {
    why = "not a moment written as DD-Mon-YY HH:MM:SS";
    return false;
  }
  // Only a hit at a multiple of 3 in the joined month names is a month. "ebM" is found at 1 and
  // refused; "Dec" is found at 33, which gives month 33/3+1 = 12.
  const auto at = kMonths.find(r.substr(3, 3));
  if (at == std::string_view::npos || at % 3 != 0) {
    why = "no month '" + std::string(r.substr(3, 3)) + "'";
    return false;
  }
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{2000 + year},
                            month{static_cast<unsigned>(at / 3 + 1)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // The century is not written: a 29 February is real in the leap years of either century.
  const year_month_day earlier{std::chrono::year{1900 + year}, date.month(), date.day()};
  // A day that neither century makes real, such as 31-Apr, fails both checks and is refused.
  if (!date.ok() && !earlier.ok()) {
    why = "no such date";
    return false;
  }
  // The ranges stop at 23:59:59, so a seconds value of 60 is refused.
  if (hours > 23 || minutes > 59 || seconds > 59) {
    why = "no such time of day";
    return false;
  }
  return true;
}

// h.records holds seven entries. A delimiter before the seventh record is refused with the count
// that came, and each record must be kUffRecordWidth wide before any of its fields is read.
bool ReadUff151(RecordReader& r, Uff151& h) {
  for (std::size_t k = 0; k < h.records.size(); ++k) {
    auto l = r.Line("records of dataset 151");
    if (!l) return false;
    if (*l == kUffDelimiter)
      return r.Refuse("dataset 151 ends after " + std::to_string(k) + " of its 7 records");
    const std::string record = "record " + std::to_string(k + 1) + " of dataset 151";
    if (!r.Width(*l, kUffRecordWidth, record.c_str())) return false;
    // The record is stored before it is checked, so after a refusal h holds the records read so
    // far.
    h.records[k] = std::string(TrimRight(*l));
    // k counts from 0: 3, 4 and 6 are records 4, 5 and 7.
    if (k == 3 || k == 4 || k == 6) {
      std::string why;
      if (!IsUffMoment(*l, why)) return r.RefuseAt(kDate.first, record + ": " + why);
      // The moment takes 18 columns, so columns 19 and 20 of its 20-column span must be blank.
      if (!r.Blank(*l, kTime.first + 8, kMomentEnd, record.c_str())) return false;
    }
    if (k == 3) {
      int version = 0, subversion = 0, fileType = 0;
      if (!r.Integer(*l, kVersion1, version) || !r.Integer(*l, kVersion2, subversion) ||
          !r.Integer(*l, kFileType, fileType))
        return false;
      // Only the two versions are range-checked; the file type may be any integer.
      if (version < 0 || subversion < 0)
        return r.RefuseAt(kVersion1.first, record + ": a version below 0");
      if (!r.Blank(*l, kRecord4End + 1, kUffRecordWidth, record.c_str())) return false;
    }
    if (k == 4 || k == 6) {
      if (!r.Blank(*l, kMomentEnd + 1, kUffRecordWidth, record.c_str())) return false;
    }
    // The text after the last blank must have the version form. With no blank the refusal points
    // at column 1; otherwise it points at the version's first column, blank + 2 counted from 1.
    if (k == 5) {
      const std::string_view text = TrimRight(*l);
      const auto blank = text.rfind(' ');
      if (blank == std::string_view::npos || !VersionForm(text.substr(blank + 1)))
        return r.RefuseAt(blank == std::string_view::npos ? 1 : blank + 2,
                          record + ": '" + std::string(text) +
                              "' is not a program and its version (1.2.0)");
    }
  }
  // The delimiter must be the line directly after record 7.
  return r.Closing("of dataset 151 after its 7 records");
}

}  // namespace kt
