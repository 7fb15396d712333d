#pragma once
// The one table of failures: each code with the number shown after "File I/O Error." and the
// other messages, and its words for the batch translator's messages.

#include <array>
#include <cstddef>
#include <system_error>

#include "core/texts.h"

namespace kt {

enum class Failure : int {
  InvalidArgument,
  Overflow,
  SubscriptOutOfRange,
  DivisionByZero,
  BadFileName,
  FileNotFound,
  DeviceIo,
  DiskFull,
  PermissionDenied,
  PathFileAccess,  // the run reports this one as "Directory is already existing."
  PathNotFound,
  // Causes with words of their own, shown with the number of the failure they belong to.
  WriteProtected,      // an existing file its owner may not write
  AccessDenied,        // the system refused (EACCES, EPERM)
  FolderInTheWay,      // a folder stands where a file is written
  IsFolder,            // a folder was named where a file is read
  TooManyLinks,        // a loop of symbolic links
  ReadOnlyFileSystem,  // EROFS
  ReplacesInput,       // the output would replace a file the run reads
  NotAFolder,          // a file stands where a folder is wanted
  Count                // not a failure: how many there are
};

struct FailureRow {
  Failure code;
  int number;        // as shown to the user: "File I/O Error.75"
  const char* text;  // a short English description
};

// One row per code, in the order of the codes.
inline constexpr std::array kFailureRows{
    FailureRow{Failure::InvalidArgument, 5, texts::kFailureInvalidArgument},
    FailureRow{Failure::Overflow, 6, texts::kFailureOverflow},
    FailureRow{Failure::SubscriptOutOfRange, 9, texts::kFailureSubscriptOutOfRange},
    FailureRow{Failure::DivisionByZero, 11, texts::kFailureDivisionByZero},
    FailureRow{Failure::BadFileName, 52, texts::kFailureBadFileName},
    FailureRow{Failure::FileNotFound, 53, texts::kFailureFileNotFound},
    FailureRow{Failure::DeviceIo, 57, texts::kFailureDeviceIo},
    FailureRow{Failure::DiskFull, 61, texts::kFailureDiskFull},
    FailureRow{Failure::PermissionDenied, 70, texts::kFailurePermissionDenied},
    FailureRow{Failure::PathFileAccess, 75, texts::kFailurePathFileAccess},
    FailureRow{Failure::PathNotFound, 76, texts::kFailurePathNotFound},
    FailureRow{Failure::WriteProtected, 75, texts::kFailureWriteProtected},
    FailureRow{Failure::AccessDenied, 75, texts::kFailurePermissionDenied},
    FailureRow{Failure::FolderInTheWay, 75, texts::kFailureFolderInTheWay},
    FailureRow{Failure::IsFolder, 75, texts::kFailureIsFolder},
    FailureRow{Failure::TooManyLinks, 75, texts::kFailureTooManyLinks},
    FailureRow{Failure::ReadOnlyFileSystem, 75, texts::kFailureReadOnlyFileSystem},
    FailureRow{Failure::ReplacesInput, 75, texts::kFailureReplacesInput},
    FailureRow{Failure::NotAFolder, 76, texts::kFailureNotAFolder},
};

constexpr bool EveryFailureHasItsRow() {
  for (std::size_t i = 0; i < kFailureRows.size(); ++i)
    if (kFailureRows[i].code != static_cast<Failure>(i)) return false;
  return static_cast<std::size_t>(Failure::Count) == kFailureRows.size();
}
static_assert(EveryFailureHasItsRow(), "a failure code without its row, or rows out of order");

constexpr const FailureRow& RowOf(Failure f) { return kFailureRows[static_cast<std::size_t>(f)]; }

// The number as shown to the user ("File I/O Error.75").
constexpr int FailureNumber(Failure f) { return RowOf(f).number; }

// A short English description, for the batch translator's messages.
constexpr const char* FailureDescription(Failure f) { return RowOf(f).text; }

// Operating-system errors mapped into the table; anything unknown is a device I/O failure.
Failure FailureFromError(std::error_code ec);

}  // namespace kt
