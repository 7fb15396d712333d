#pragma once
// The two datasets the complete UFF profile writes at the top of a file: 151 (header: the
// file, its description, the program and when it was written) and 164 (units: SI).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kt {

// A moment as dataset 151 writes it, in UTC: "14-Dec-26" and "00:31:05".
struct UffTimeStamp {
  std::string date;  // DD-MMM-YY
  std::string time;  // HH:MM:SS
};

UffTimeStamp TimeStampOf(std::int64_t secondsSinceEpoch);

// The seconds of SOURCE_DATE_EPOCH when it holds a whole number (so that a run can be
// reproduced byte for byte); nothing otherwise.
std::optional<std::int64_t> SourceDateEpoch();

// SOURCE_DATE_EPOCH when set, otherwise runStarted (the run's start), otherwise now.
UffTimeStamp UffWritingTime(std::optional<std::int64_t> runStarted);

// The program's name and version as record 6 of dataset 151 names them.
std::string UffProgramText();

// Dataset 151 then dataset 164, each from its "    -1" to its closing "    -1", lines ended
// by CR LF. fileName: the output file's name (record 1); description: the first
// measurement's HeaderText1, trimmed, its control bytes as blanks ("NONE" when empty).
void AppendUffHeader(std::string_view fileName, std::string_view description,
                     const UffTimeStamp& stamp, std::string& out);

// The description record 2 carries for a header text.
std::string UffDescription(std::string_view headerText1);

}  // namespace kt
