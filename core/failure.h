#pragma once
// The one table of failure numbers shown after "File I/O Error." and the other messages.

#include <string>
#include <system_error>

namespace kt {

enum class Failure : int {
  InvalidArgument = 5,
  Overflow = 6,
  SubscriptOutOfRange = 9,
  DivisionByZero = 11,
  BadFileName = 52,
  FileNotFound = 53,
  DeviceIo = 57,
  DiskFull = 61,
  PermissionDenied = 70,
  PathFileAccess = 75,  // the run reports this one as "Directory is already existing."
  PathNotFound = 76,
  // An existing output file that is write-protected: shown as 75, with its own reason.
  WriteProtected = 1075,
};

// The number as shown to the user ("File I/O Error.75").
constexpr int FailureNumber(Failure f) {
  return f == Failure::WriteProtected ? FailureNumber(Failure::PathFileAccess)
                                      : static_cast<int>(f);
}

// A short English description, for the batch translator's messages.
const char* FailureDescription(Failure f);

// Operating-system errors mapped into the table; anything unknown is a device I/O failure.
Failure FailureFromError(std::error_code ec);

}  // namespace kt
