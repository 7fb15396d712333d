#pragma once
// Why a queued file cannot be translated, in plain words: the reasons added to the program's
// own messages, and the items the check before a run lists.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/failure.h"

namespace kt {

enum class FileProblemKind {
  NotPlainName,      // the queued name holds a directory
  NotFound,          // no such file in the source directory (detail: the directory)
  NotReadable,       // it cannot be opened or read (failure)
  NotRegular,        // a FIFO or device, never opened as a measurement
  Folder,            // a folder has the name
  CaseVariants,      // detail: the files that match the name ignoring case, none exactly
  UnknownKind,       // number: the type code
  BadDataLength,     // number: DataLength
  ZeroDivisor,       // channel: the calibration factor that is 0
  Truncated,         // number: the bytes it has, needed: the bytes its header asks for
  ScaledOutOfRange,  // number: the value's point; detail: kImaginaryPart for its imaginary part
  SiValueOutOfRange,  // the same; its value in SI units is past the float range
  SiScaleOutOfRange,  // detail: the calibration factors whose scale to SI units is 0 or infinite
  UnencodableLabel,  // channel, detail: the label
  RepeatedOutput,    // file: the output name, detail: the queued files that write it
  Destination,       // file: the destination directory, detail: why
  DestinationBusy,   // detail: the destination directory another translation is writing to
  ReplacesSource,    // file: the output name, detail: the queued source it would replace
  ReplacesInput,     // file: the output name, detail: the file the run reads that stands there
  OutputBlocked,     // file: the output name, failure: why it cannot be replaced
  NodeNotInTable,    // number: a queued DOF's node the geometry's node table lacks
};

// The detail of a value out of range that is a point's imaginary part.
inline constexpr std::string_view kImaginaryPart = "imaginary";

struct FileProblem {
  FileProblemKind kind = FileProblemKind::NotFound;
  std::string file{};  // the name the reason begins with
  std::int64_t number = 0;
  std::int64_t needed = 0;
  int channel = 0;  // 0 A, 1 B
  std::string detail{};
  Failure failure = Failure::DeviceIo;  // NotReadable, OutputBlocked

  bool operator==(const FileProblem&) const = default;
};

// "H01X.DAT: DataLength 32767 is outside 0 to 32766".
std::string ReasonText(const FileProblem& problem);

// "001X002Y.FRF: disk full": a failure of the table, for a file.
std::string FailureReason(std::string_view file, Failure failure);

// pattern with %1, %2, ... replaced by args in order.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace kt
