#pragma once
// The analyser's data files: the 320-byte big-endian header, the kind and scale a type code
// selects, the scaled data block, and the extremes of the measurement read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/dof_list.h"
#include "core/file_problem.h"
#include "core/measurement.h"
#include "core/message_sink.h"
#include "core/path.h"
#include "core/settings.h"

namespace kt {

// Where things lie in a file.
inline constexpr std::size_t kHeaderSize = 320;
inline constexpr std::size_t kDataOffset = 512;    // bytes 320 to 511 are not read

// DataLength, the highest data index, must lie in 0..32766; nothing is sized from it before.
inline constexpr std::int32_t kMaxDataLength = 32766;

// The one text for a file whose type code selects no kind: its name and the code.
std::string UnsupportedKindText(const Measurement& m);

// Every field of the header, in file order; the five texts are copied as bytes (80, 48, 8, 8
// and 8 long).
MeasurementHeader DecodeHeader(const char* bytes320);

// The header's 320 bytes, big-endian; texts padded with blanks or cut to their width. The
// inverse of DecodeHeader for a header whose texts have their full widths.
void EncodeHeader(const MeasurementHeader& header, char* bytes320);

enum class ReadOutcome {
  Read,         // header and data replaced
  UnknownKind,  // header replaced; data, KindName and DataScale kept from the previous file
  Failed,       // the read ended early; what was stored before the failure stays
};

// The scale a file of this kind is read with under settings, formed in double precision;
// nothing when a calibration factor it divides by is 0. Unknown kinds give nothing too.
std::optional<double> ScaleOf(MeasurementKind kind, const ExportSettings& settings);

// The reader's rules for a header, in the order it applies them: a type code of no known
// kind, a calibration factor of 0 it divides by, a DataLength outside 0..kMaxDataLength.
// Nothing when the data may be read. The problem's file is left empty.
std::optional<FileProblem> HeaderProblem(const MeasurementHeader& header,
                                         const ExportSettings& settings);

// For a header HeaderProblem accepts: Truncated when the file holds fewer bytes than the
// header, the unread filler and the data block together.
std::optional<FileProblem> SizeProblem(const MeasurementHeader& header, std::uint64_t fileSize);

// Reads one whole file held in memory into m (not SourceFileName), reporting nothing; why,
// when given, receives the reason of an outcome other than Read:
//  - a file shorter than the header fails and leaves m unchanged;
//  - the header is replaced; a type code of no known kind stops there (UnknownKind);
//  - a calibration factor of 0 as divisor fails with KindName, DataScale and data unchanged;
//  - KindName and DataScale are set; a DataLength outside 0..kMaxDataLength, or a file that
//    ends before its data block does, fails with the data unchanged;
//  - MeasurementData gets DataLength + 1 points, each value scaled in double precision and
//    rounded to float; a finite value that the scale takes outside the float range fails the
//    read (ScaledOutOfRange, naming the first such value in the data block by its point),
//    while values already infinite or NaN in the file are kept.
ReadOutcome ReadMeasurementBytes(Measurement& m, std::string_view fileBytes,
                                 const ExportSettings& settings, FileProblem* why = nullptr);

// The file a queued name (already trimmed) stands for in settings.sourceDirectory, found by
// the lookup the run uses; or why there is none (NotPlainName, NotFound, Folder, or
// CaseVariants for several files that match it ignoring case).
struct FoundSource {
  std::optional<std::filesystem::path> path;
  std::optional<FileProblem> problem;
};
FoundSource LookUpSourceFile(const std::string& name, const ExportSettings& settings,
                             SourceLookup& lookup, bool exactMissing = false);

// Looks the queued name up and reads its header and size only, judging them by the reader's
// rules: the problem that would stop its read, nothing when it would be read whole. header
// gets the header when one was read.
std::optional<FileProblem> SourceFileProblem(const std::string& name,
                                             const ExportSettings& settings,
                                             MeasurementHeader& header, SourceLookup& lookup);

// Reads the file named by line groupIndex of list (blanks trimmed; it becomes
// SourceFileName) from settings.sourceDirectory, as ReadMeasurementBytes does, reading only
// the header and the data block. Any failure, a groupIndex outside list or a name that is not
// found included, is reported once to sink ("File I/O Error.Please check the path.", no title
// of its own, exclamation icon, the file name as subject, the reason in plain words). An
// unknown kind reports nothing.
ReadOutcome ReadMeasurement(Measurement& m, const DofList& list, int groupIndex,
                            const ExportSettings& settings, MessageSink& sink);
// The same, finding the file through the run's lookup.
ReadOutcome ReadMeasurement(Measurement& m, const DofList& list, int groupIndex,
                            const ExportSettings& settings, MessageSink& sink,
                            SourceLookup& lookup);
// Its second half, for a run that looks names up ahead of reading them: reads the file found
// for m.SourceFileName (set by the caller), reporting as ReadMeasurement does.
ReadOutcome ReadFoundMeasurement(Measurement& m, const FoundSource& found,
                                 const ExportSettings& settings, MessageSink& sink);

// The six extremes over points 0..DataLength (only point 0 when DataLength is below 1), with
// magnitudes in double precision and strict comparisons (ties keep the earlier point).
// Returns false, changing nothing, when MeasurementData holds fewer points than that.
bool ComputeExtremes(Measurement& m);

}  // namespace kt
