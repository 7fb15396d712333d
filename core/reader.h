#pragma once
// The analyser's data files: the 320-byte big-endian header, the kind and scale a type code
// selects, the scaled data block, and the extremes of the measurement read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/atomic_file.h"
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
//    read (ScaledOutOfRange, naming the first such value by its index in the data block),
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

// A source file the check before a run found sound, kept open for the run, which reads on
// from just after the header the check read: each source is opened and read once.
struct KeptSource {
  RegularFileReader file;
  std::array<char, kHeaderSize> header{};
};

// The check's kept sources by queue entry, taken by the run in its place. Bounded by the open
// files the process may hold: past its room the check keeps nothing more and the run opens
// those files itself. An entry is taken only for the same name in the same source folder, and
// not once an output of the run was named like it, so a queue or settings changed between
// check and run, or a file the run itself made, is read afresh.
class KeptSources {
 public:
  explicit KeptSources(std::size_t room = DefaultRoom()) : room_(room) {}
  // Half the open files the process may hold, up to 65,536 (none on Windows, where an open
  // file could not be renamed or removed by others meanwhile).
  static std::size_t DefaultRoom();

  bool HasRoom() const { return kept_.size() < room_; }
  void Keep(int group, const std::string& name, const std::string& folder,
            std::unique_ptr<KeptSource> source);
  // Given up to the caller; nothing when none is kept for the entry, or no longer usable.
  std::unique_ptr<KeptSource> Take(int group, const std::string& name, const std::string& folder);
  // An output of the run: a kept source of that name, ignoring case, is not taken.
  void Written(const std::string& output);

 private:
  struct Kept {
    std::string name, folder;
    std::unique_ptr<KeptSource> source;
  };
  std::size_t room_;
  std::unordered_map<int, Kept> kept_;
  std::unordered_set<std::string> writtenUpper_;
};

// Looks the queued name up and reads its header and size only, judging them by the reader's
// rules: the problem that would stop its read, nothing when it would be read whole. header
// gets the header when one was read. With keep, a sound file is handed over open, its header
// read, for the run.
std::optional<FileProblem> SourceFileProblem(const std::string& name,
                                             const ExportSettings& settings,
                                             MeasurementHeader& header, SourceLookup& lookup,
                                             std::unique_ptr<KeptSource>* keep = nullptr);

// A kept source read on to its end, as ReadFoundMeasurement reads the file for
// m.SourceFileName (set by the caller) and reporting as it does.
ReadOutcome ReadKeptMeasurement(Measurement& m, KeptSource& source,
                                const ExportSettings& settings, MessageSink& sink);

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
