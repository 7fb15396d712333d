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
  // Causes with words of their own, shown with the number of the failure they belong to
  // (the value modulo 1000).
  WriteProtected = 1075,    // an existing file its owner may not write
  AccessDenied = 2075,      // the system refused (EACCES, EPERM)
  FolderInTheWay = 3075,    // a folder stands where a file is written
  IsFolder = 4075,          // a folder was named where a file is read
  TooManyLinks = 5075,      // a loop of symbolic links
  ReadOnlyFileSystem = 6075,  // EROFS
  ReplacesInput = 7075,     // the output would replace a file the run reads
  NotAFolder = 1076,        // a file stands where a folder is wanted
};

// The number as shown to the user ("File I/O Error.75").
constexpr int FailureNumber(Failure f) { return static_cast<int>(f) % 1000; }

// A short English description, for the batch translator's messages.
const char* FailureDescription(Failure f);

// Operating-system errors mapped into the table; anything unknown is a device I/O failure.
Failure FailureFromError(std::error_code ec);

}  // namespace kt
