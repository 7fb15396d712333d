#pragma once
// The texts of the core and the writers in one table: the program's own messages, the
// messages about a measurement the writers refuse, and the plain words added to them. All are
// kept byte for byte: odd spellings ("erorr"), missing blanks ("Error.Please") and trailing
// blanks are the program's own, kept on purpose. %1, %2, ... are filled by FillText.

namespace kt::texts {

// The program's own messages. The writers, the run and the setup files title theirs
// kErrorTitle; the reader's has no title of its own.
inline constexpr const char* kErrorTitle = "Error Message";
inline constexpr const char* kReadFailed = "File I/O Error.Please check the path.";
inline constexpr const char* kDirectoryExisting = "Directory is already existing.";  // failure 75
// Each followed directly by the failure number: "File I/O Error.61".
inline constexpr const char* kFileIoError = "File I/O Error.";  // writers
inline constexpr const char* kFileOpenError = "File Open error.";  // loading a setup file
inline constexpr const char* kFileCloseError = "File Close erorr.";  // saving a setup file
// The batch translator's, before a run whose destination cannot be made.
inline constexpr const char* kCannotCreateDestination = "Cannot create the destination folder.";

// A measurement that is read but not translated: the file, then why.
inline constexpr const char* kRefusedKind =
    "The measurement type of %1 (type code %2) is not supported.";
inline constexpr const char* kRefusedDataLength = "The data length of %1 (%2) is outside 0 to %3.";
inline constexpr const char* kRefusedLabel =
    "The DOF label \"%1\" of channel %2 (%3) cannot be encoded: a label is a whole point "
    "number up to 3276 and one of the direction letters %4.";
inline constexpr const char* kRefusedFile = " The file is not translated.";
// How a label given as a batch option or in a DOF table is written.
inline constexpr const char* kStrictLabelRule =
    "a DOF label is an optional \"-\", a whole point number from 1 to 3276 and one direction "
    "letter of XYZRTP";

// Failures in plain words, after the file they concern ("001X001X.FRF: disk full").
inline constexpr const char* kFailureInvalidArgument = "invalid argument";
inline constexpr const char* kFailureOverflow = "overflow";
inline constexpr const char* kFailureSubscriptOutOfRange = "index out of range";
inline constexpr const char* kFailureDivisionByZero = "division by zero";
inline constexpr const char* kFailureBadFileName = "bad file name";
inline constexpr const char* kFailureFileNotFound = "file not found";
inline constexpr const char* kFailureDeviceIo = "device I/O error";
inline constexpr const char* kFailureDiskFull = "disk full";
inline constexpr const char* kFailurePermissionDenied = "permission denied";
inline constexpr const char* kFailurePathFileAccess = "path/file access error";
inline constexpr const char* kFailurePathNotFound = "path not found";
inline constexpr const char* kFailureWriteProtected = "the file is write-protected";
inline constexpr const char* kFailureFolderInTheWay = "a folder is in the way";
inline constexpr const char* kFailureIsFolder = "is a folder";
inline constexpr const char* kFailureTooManyLinks = "too many levels of symbolic links";
inline constexpr const char* kFailureNotAFolder = "is not a folder";
inline constexpr const char* kFailureReadOnlyFileSystem = "read-only file system";
inline constexpr const char* kFailureReplacesInput = "would replace a file this run reads";

// Reasons, each after "NAME: ".
inline constexpr const char* kNoFileName = "the line holds no file name";
inline constexpr const char* kNotPlainName = "the name holds a folder; give a file name only";
inline constexpr const char* kNotFound = "no such file in ";
inline constexpr const char* kNoSourceFolder = "no source folder is set";
inline constexpr const char* kNotReadable = "cannot be read: ";
inline constexpr const char* kNotRegular = "not a regular file (a FIFO or device)";
// Why a name is not a plain file name, each after "the name ".
inline constexpr const char* kNameHoldsNul = "holds a NUL byte";
inline constexpr const char* kNameEmpty = "is empty";
inline constexpr const char* kNameAbsolute = "is an absolute path";
inline constexpr const char* kNameHoldsSeparator = "holds a folder separator";
inline constexpr const char* kNameHoldsDots = "holds \"..\"";
inline constexpr const char* kNameIsDot = "is \".\", the folder itself";
inline constexpr const char* kNameHoldsColon = "holds a drive colon";
inline constexpr const char* kCaseVariants = "more than one file matches ignoring case: ";
inline constexpr const char* kScaledOutOfRange =
    "the value at point %1%2 is too large after scaling by the calibration factor";
inline constexpr const char* kOfImaginaryPart = " (its imaginary part)";
// What the writers put in every output for the program itself: the ORVA creator and UFF ID
// line 4, and the program that dataset 151 names.
inline constexpr const char* kCreatorText = "KT2710 DISK TRANSLATOR";
inline constexpr const char* kUffProgramName = "KT2710 Disk Translator";
inline constexpr const char* kSiValueOutOfRange = "the value at point %1%2 is too large in SI units";
inline constexpr const char* kSiScaleOutOfRange =
    "the calibration factors (%1) give a scale to SI units that is 0 or not finite";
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
inline constexpr const char* kDestinationBusy = "another translation is writing to %1";
inline constexpr const char* kReplacesSource = "would replace queued source %1";
inline constexpr const char* kReplacesInput = "would replace %1, which the run reads";
inline constexpr const char* kInputSource = "queued source %1";
inline constexpr const char* kInputSetupFile = "the setup file %1";
inline constexpr const char* kInputDofTable = "the DOF table %1";
inline constexpr const char* kInputNodeTable = "the node table %1";
inline constexpr const char* kInputTraceTable = "the trace table %1";

// The single UFF file's name.
inline constexpr const char* kSingleFileNotPlain =
    "the single UFF file's name '%1' is not a plain file name: it %2; give a file name in the "
    "destination only";
inline constexpr const char* kSingleFileIsSource =
    "the single UFF file's name '%1' names the queued file %2 in the source folder, which is "
    "also the destination; give another name";
inline constexpr const char* kSingleFileIsSetup =
    "the single UFF file's name '%1' names the setup file %2; give another name";
inline constexpr const char* kSingleFileIsInput =
    "the single UFF file's name '%1' names %2, which the run reads; give another name";

// Setup files whose groups are not as the run reads them.
inline constexpr const char* kShortLastGroup =
    "%1: the last group, \"%2\" at line %3, has only %4 of its 4 lines; it is not queued";
inline constexpr const char* kFourthLineNotBlank =
    "%1: line %2 should be blank: it ends the group of \"%3\"; the groups after it are read "
    "shifted";
inline constexpr const char* kMoreLinesNotBlank =
    " (and %1 more groups out of step, the last ending at line %2)";
inline constexpr const char* kSetupTitle = "Setup File";
inline constexpr const char* kSetupUtf16 =
    "the file is UTF-16 text, which a setup file is not; save it as ANSI or UTF-8 text";

// An Add whose roving channel is held at the end of the point range.
inline constexpr const char* kPointHeld =
    "Channel %1 is held at point %2, the end of the point range: its labels repeat from %3 "
    "on, and files given the same labels write the same output file.";
inline constexpr const char* kPointHeldTitle = "Labels repeat";

// The check before a run.
inline constexpr const char* kCheckTitle = "Before translating";
inline constexpr const char* kCheckIntro = "The queue as it stands has these problems:";
inline constexpr const char* kTranslateAnyway = "Translate anyway";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kWarningPrefix = "warning: ";

// The batch translator's own lines.
inline constexpr const char* kSetupQueuesNothing = "the setup file queues no file";
inline constexpr const char* kWaitingForDestination =
    "waiting: another translation is writing to %1";
inline constexpr const char* kEndedBySignal = "ended by %1 after %2 of %3 files";

// A run in the window: the progress window's problem list and the summary after the run.
inline constexpr const char* kNotTranslated = "not translated";
inline constexpr const char* kSummaryTitle = "Translation finished";
inline constexpr const char* kSummaryNotTranslated = "%1 of %2 files were not translated.";
inline constexpr const char* kSummaryOneNotTranslated = "%1 of %2 files was not translated.";
inline constexpr const char* kSummaryAllTranslated = "All %1 files were translated.";
inline constexpr const char* kSummaryAborted = "Aborted after %1 of %2 files; %3 were not translated.";
inline constexpr const char* kSummaryAbortedOne = "Aborted after %1 of %2 files; %3 was not translated.";
inline constexpr const char* kSummaryReplaced =
    " Written by more than one entry, each kept as its last entry wrote it: %1.";
inline constexpr const char* kProblemCount = "Problems: %1";
inline constexpr const char* kElapsed = "Elapsed %1";
inline constexpr const char* kRemaining = ", about %1 left";

// DOF tables, listing and reading back written files.
inline constexpr const char* kDofTableTitle = "DOF Table";
inline constexpr const char* kTableEmpty = "the table holds no rows";
inline constexpr const char* kTableHeaderOnly = "the table holds a header row and no data";
inline constexpr const char* kListLinkNotFollowed = "a link to a folder already listed, not followed";
inline constexpr const char* kEndsBeforeData = "ends before its data";
inline constexpr const char* kListUnknownKind = "unknown kind";
inline constexpr const char* kListNotRegular = "not a regular file";
inline constexpr const char* kVerifyTitle = "Verify";
inline constexpr const char* kVerifyMismatch = "The written file does not read back as its measurement.";
inline constexpr const char* kVerifyMissing = "The output file is missing.";
inline constexpr const char* kVerifyDestinationNotAFolder =
    "the destination %1 is a file, not a folder: it holds no outputs to verify";
inline constexpr const char* kOpenTranslatedTitle = "Open Translated File";
inline constexpr const char* kOpenTranslatedFailed = "The file cannot be shown.";

// The MATLAB file of a run.
inline constexpr const char* kMatTitle = "MATLAB file";
inline constexpr const char* kMatOtherAxis = "not in the FRF matrix: other frequency axis: %1";
inline constexpr const char* kMatOtherUnits = "not in the FRF matrix: other units than %1: %2";
inline constexpr const char* kMatRepeatedPair =
    "%1 for response %2 over reference %3 more than once: %4; the matrix holds the last";
inline constexpr const char* kMatTooLarge =
    "%1 is not written: its variable %2 would take %3 bytes, past the 2 GiB a MAT-file "
    "variable holds; write UFF files instead";

}  // namespace kt::texts
