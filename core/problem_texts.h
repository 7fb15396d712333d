#pragma once
// The texts that say why a file was not translated or what a check found, in one place. The
// program's own messages ("File I/O Error.Please check the path.", ...) stay where they are;
// these are the plain words added to them.

namespace kt::texts {

// Reasons, each after "NAME: ".
inline constexpr const char* kNoFileName = "the line holds no file name";
inline constexpr const char* kNotPlainName = "the name holds a folder; give a file name only";
inline constexpr const char* kNotFound = "no such file in ";
inline constexpr const char* kNoSourceFolder = "no source folder is set";
inline constexpr const char* kNotReadable = "cannot be read: ";
inline constexpr const char* kNotRegular = "not a regular file (a folder, FIFO or device)";
inline constexpr const char* kUnknownKind = "type code %1 is of no known kind";
inline constexpr const char* kBadDataLength = "DataLength %1 is outside 0 to %2";
inline constexpr const char* kZeroDivisor = "the calibration factor of channel %1 is 0";
inline constexpr const char* kTruncated = "the file ends before its data: it has %1 bytes, its header asks for %2";
inline constexpr const char* kShorterThanHeader = "the file ends inside its header: it has %1 bytes of %2";
inline constexpr const char* kUnencodableLabel = "the DOF label \"%1\" of channel %2 cannot be encoded";
inline constexpr const char* kRepeatedOutput = "written by %1; only the last one stays";
inline constexpr const char* kDestinationMissing = "the destination folder does not exist";
inline constexpr const char* kDestinationNotMade = "the destination folder cannot be made: ";
inline constexpr const char* kDestinationNotWritable = "the destination folder cannot be written: ";
inline constexpr const char* kNoDestination = "no destination folder is set";

// The single UFF file's name.
inline constexpr const char* kSingleFileNotPlain =
    "the single UFF file's name '%1' is not a plain file name; give a file name in the "
    "destination only";
inline constexpr const char* kSingleFileIsSource =
    "the single UFF file's name '%1' names the queued file %2 in the source folder, which is "
    "also the destination; give another name";

// Setup files whose groups are not as the run reads them.
inline constexpr const char* kShortLastGroup =
    "%1: the last group, \"%2\" at line %3, has only %4 of its 4 lines; it is not queued";
inline constexpr const char* kFourthLineNotBlank =
    "%1: line %2 should be blank: it ends the group of \"%3\"; the groups after it are read "
    "shifted";
inline constexpr const char* kMoreLinesNotBlank =
    " (and %1 more groups out of step, the last ending at line %2)";
inline constexpr const char* kSetupTitle = "Setup File";

// The check before a run.
inline constexpr const char* kCheckTitle = "Before translating";
inline constexpr const char* kCheckIntro = "These queued files would not be translated as they are:";
inline constexpr const char* kTranslateAnyway = "Translate anyway";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kWarningPrefix = "warning: ";

// A run in the window: the progress window's problem list and the summary after the run.
inline constexpr const char* kNotTranslated = "not translated";
inline constexpr const char* kSummaryTitle = "Translation finished";
inline constexpr const char* kSummaryNotTranslated = "%1 of %2 files were not translated.";
inline constexpr const char* kSummaryAllTranslated = "All %1 files were translated.";
inline constexpr const char* kSummaryNotReached = " The run ended early: %1 of them were not read.";
inline constexpr const char* kProblemCount = "Problems: %1";
inline constexpr const char* kElapsed = "Elapsed %1";
inline constexpr const char* kRemaining = ", about %1 left";

}  // namespace kt::texts
