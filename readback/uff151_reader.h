#pragma once
// Dataset 151 (header): seven 80-column records; the moments written are real dates and times
// in the form "14-Dec-26 " "00:31:05  " and the version numbers as the program writes them.

#include <array>
#include <cstddef>
#include <string>

#include "readback/uff_record.h"

namespace kt {

// Its seven records, trailing blanks trimmed (1 the model file name, 2 its description, 3 the
// program, 4 to 7 dates, versions and programs).
struct Uff151 {
  std::size_t line = 0;  // line number of its "151" line
  std::array<std::string, 7> records;
};

// After its number line, up to and with the closing delimiter.
bool ReadUff151(RecordReader& r, Uff151& h);

// "DD-Mon-YY HH:MM:SS" at the start of text is a real date and time; false and why otherwise.
bool IsUffMoment(std::string_view text, std::string& why);

}  // namespace kt
