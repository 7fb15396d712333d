/*
 * Builds the two datasets that open a complete-profile UFF file: 151 (file name, description,
 * program, writing time) and 164 (SI units). UffWritingTime picks the moment from the environment,
 * then the run's start, then the clock, and TimeStampOf formats it in UTC. AppendUffHeader lays
 * every record out as an 80-column line ended by CR LF, except the short delimiter and
 * dataset-number lines.
 */
#include "export/uff_header.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>

#include "core/texts.h"
#include "kt2710/version.h"

namespace kt {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kLineWidth = 80;
constexpr std::string_view kProgramName = texts::kUffProgramName;

// A text record: the text cut to 80 columns and blank-filled to them.
void AppendRecord(std::string_view text, std::string& out) {
  text = text.substr(0, std::min(text.size(), kLineWidth));
  out.append(text);
  out.append(kLineWidth - text.size(), ' ');
  out.append(kLineEnd);
}

void AppendShort(std::string_view text, std::string& out) {
  out.append(text);
  out.append(kLineEnd);
}

// A text left-aligned in width columns (10A1).
std::string Left(std::string_view text, std::size_t width) {
  // Cuts as well as pads, so the result is always exactly width characters.
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.append(width - s.size(), ' ');
  return s;
}

// An integer right-aligned in width columns (I10).
std::string Right(long long value, std::size_t width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string s(digits, end);
  // Unlike Left this never cuts: a value wider than width keeps all its digits.
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// The leading whole numbers of the version ("1.4.0" gives 1 and 4).
std::array<int, 2> VersionNumbers() {
  std::array<int, 2> numbers{};
  std::string_view v = KT2710_VERSION;
  // Stops at the first part that is not a number or is not followed by a dot, leaving 0 in
  // whatever is unparsed: "2" gives 2 and 0, "x1" gives 0 and 0.
  for (int& n : numbers) {
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc()) break;
    v.remove_prefix(static_cast<std::size_t>(end - v.data()));
    if (v.empty() || v.front() != '.') break;
    v.remove_prefix(1);
  }
  return numbers;
}

}  // namespace

UffTimeStamp TimeStampOf(std::int64_t secondsSinceEpoch) {
  using namespace std::chrono;
  const sys_seconds moment{seconds{secondsSinceEpoch}};
  // floor rather than truncation keeps moments before the epoch on the right day with a
  // non-negative time of day.
  const sys_days day = floor<days>(moment);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> clock{moment - day};
  static constexpr std::array<std::string_view, 12> kMonths{
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto two = [](long long n) {
    std::string s = Right(n, 2);
    // Pads to two digits with a zero: day 5 becomes "05".
    if (s[0] == ' ') s[0] = '0';
    return s;
  };
  UffTimeStamp stamp;
  // Adding 100 before the second modulo keeps a negative year's two digits non-negative. Second 0
  // gives "01-Jan-70" and "00:00:00".
  const int yearOfCentury = ((static_cast<int>(ymd.year()) % 100) + 100) % 100;
  stamp.date = two(static_cast<unsigned>(ymd.day())) + "-" +
               std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]) + "-" +
               two(yearOfCentury);
  stamp.time = two(clock.hours().count()) + ":" + two(clock.minutes().count()) + ":" +
               two(clock.seconds().count());
  return stamp;
}

std::optional<std::int64_t> SourceDateEpoch() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return std::nullopt;
  const std::string_view v(text);
  std::int64_t seconds = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
  // A leading plus, blanks, any trailing character or a number beyond int64 refuses the whole
  // value.
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return seconds;
}

UffTimeStamp UffWritingTime(std::optional<std::int64_t> runStarted) {
  if (auto epoch = SourceDateEpoch()) return TimeStampOf(*epoch);
  if (runStarted) return TimeStampOf(*runStarted);
  using namespace std::chrono;
  return TimeStampOf(
      duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

std::string UffProgramText() { return std::string(kProgramName) + " " + KT2710_VERSION; }

std::string UffDescription(std::string_view headerText1) {
  std::string s(headerText1);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "NONE";
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  return s;
}

void AppendUffHeader(std::string_view fileName, std::string_view description,
                     const UffTimeStamp& stamp, std::string& out) {
  // Date and time take 10 columns each, so the created, saved and written records share the same
  // 20 columns; the created record adds three I10 fields for 50 columns in all.
  const std::string when = Left(stamp.date, 10) + Left(stamp.time, 10);
  const auto version = VersionNumbers();

  AppendShort("    -1", out);
  AppendShort("   151", out);
  AppendRecord(fileName, out);
  AppendRecord(description, out);
  AppendRecord(kProgramName, out);
  // Created, version and version again, file type 0 (universal).
  AppendRecord(when + Right(version[0], 10) + Right(version[1], 10) + Right(0, 10), out);
  AppendRecord(when, out);  // last saved
  AppendRecord(UffProgramText(), out);
  AppendRecord(when, out);  // this file written
  AppendShort("    -1", out);

  // SI: metre, newton, kelvin; factors 1, temperature offset 273.15, relative temperatures.
  AppendShort("    -1", out);
  AppendShort("   164", out);
  // I10, a 20-column label and I10: 40 columns before the blank fill.
  AppendRecord(Right(1, 10) + Left("SI: Meter (newton)", 20) + Right(2, 10), out);
  AppendRecord("  1.00000000000000000D+00  1.00000000000000000D+00  1.00000000000000000D+00",
               out);
  AppendRecord("  2.73150000000000000D+02", out);
  AppendShort("    -1", out);
}

}  // namespace kt
