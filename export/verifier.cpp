/*
 * Checks that exported ORVA or UFF files hold what the measurements they were written from call
 * for. ExpectedOf derives the kind, the two DOF codes, the point count and the abscissa from a
 * measurement and its two channel lines. CompareOrva then matches fields by bit pattern, while
 * CompareUff58 matches text fields within half a unit of their last digit. VerifyOutputFile and
 * VerifySingleFile read and recognise a file and run those comparisons, giving a reason on
 * mismatch or nullopt on a match. VerifyOutputsInPlace re-reads each queued group and checks files
 * already on disk, and VerifyingExporter checks each file right after its inner exporter writes
 * it, holding single-file UFF entries until EndRun.
 */
#include "export/verifier.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/atomic_file.h"
#include "core/dof_list.h"
#include "core/reader.h"
#include "core/tables.h"
#include "core/texts.h"
#include "export/format.h"
#include "export/output_file.h"
#include "export/output_namer.h"

namespace kt {

namespace {

// Without a precision argument, to_chars writes the shortest text that reads back as the same
// value; "?" stands in only if the conversion fails.
std::string Shown(double v) {
  char buffer[64];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, p) : std::string("?");
}
std::string Shown(float v) {
  char buffer[64];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, p) : std::string("?");
}
std::string Shown(long long v) { return std::to_string(v); }

// Builds a message such as "point count: file 1024, measurement 1025", so the caller only has to
// name the field.
template <typename F, typename M>
std::string Differs(const std::string& field, F inFile, M inMeasurement) {
  return field + ": file " + Shown(inFile) + ", measurement " + Shown(inMeasurement);
}

// Directions 1 to 6 pick a letter from DirectionLetters, and a negative direction puts "-" before
// the node: node 12, direction -3 gives "-12" followed by the third letter. Any other direction
// falls back to a plain form such as "12 direction 9".
std::string LabelOf(int node, int direction) {
  const int d = direction < 0 ? -direction : direction;
  if (d < 1 || d > 6) return std::to_string(node) + " direction " + std::to_string(direction);
  return (direction < 0 ? "-" : "") + std::to_string(node) +
         DirectionLetters[static_cast<std::size_t>(d - 1)];
}

std::string LabelOfCode(std::int16_t code) {
  const DofCodeParts p = SplitDofCode(code);
  return LabelOf(p.point, p.direction);
}

// Compares bit patterns rather than values, so 0.0 and -0.0 differ and a NaN matches only an
// identical NaN.
bool SameFloat(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// A text field against the float it was written from, within half a unit of its last digit.
bool WithinField(double inFile, double halfUnit, float expected) {
  // A NaN is matched by any NaN and an infinity only by an equal infinity. Otherwise the tolerance
  // is the half unit plus a tiny relative and absolute slack for rounding in the double
  // arithmetic.
  const double want = static_cast<double>(expected);
  if (std::isnan(want)) return std::isnan(inFile);
  if (std::isinf(want)) return inFile == want;
  return std::abs(inFile - want) <= halfUnit * (1 + 1e-9) + 1e-300;
}

// Header fields of E13.5: six significant digits.
bool WithinE13(double inFile, float expected) {
  const double want = static_cast<double>(expected);
  return WithinField(inFile, 5e-6 * std::abs(want), expected);
}

// A non-empty problem means the measurement itself cannot be checked, and callers return it before
// comparing anything.
struct Expected {
  MeasurementKind kind = MeasurementKind::Unknown;
  std::int16_t codes[2] = {0, 0};
  long long numPoints = 0;
  float xStart = 0, xIncrement = 0, xEnd = 0;
  std::string problem;
};

// Several problems can be found, and the last one assigned is the one kept.
Expected ExpectedOf(const Expectation& e) {
  Expected x;
  const MeasurementHeader& h = e.measurement->header;
  x.kind = KindOfTypeCode(h.TypeCode());
  const std::string lines[2] = {e.lineA, e.lineB};
  for (int c = 0; c < 2; ++c) {
    const auto code = EncodeDofLabel(LabelOfLine(lines[c]));
    if (!code) x.problem = "the label of channel " + std::string(c ? "B" : "A") + " is no DOF";
    else x.codes[c] = *code;
  }
  // Time data spans n points over n-1 intervals, other kinds n+1 points over n intervals. With
  // DataLength 1024 over 0 to 512, a spectrum expects 1025 points and an increment of 0.5, and a
  // time record expects 1024 points and 512/1023.
  const long long n = h.DataLength();
  const bool time = x.kind == MeasurementKind::Time;
  x.numPoints = time ? n : n + 1;
  const double divisor = time ? static_cast<double>(n - 1) : static_cast<double>(n);
  x.xStart = static_cast<float>(h.AbscissaStart());
  x.xEnd = static_cast<float>(h.AbscissaEnd());
  // A zero divisor (time with n=1, or any other kind with n=0) gives an increment of 0 instead of
  // a division by zero.
  x.xIncrement =
      divisor == 0 ? 0.0f : static_cast<float>((h.AbscissaEnd() - h.AbscissaStart()) / divisor);
  // Whatever the kind, the stored data must hold DataLength+1 points.
  if (static_cast<long long>(e.measurement->MeasurementData.size()) != n + 1)
    x.problem = "the measurement holds " + std::to_string(e.measurement->MeasurementData.size()) +
                " points, its DataLength asks for " + std::to_string(n + 1);
  return x;
}

// An empty kind name is shown as "unknown".
std::string KindText(MeasurementKind k) {
  const char* name = KindNameOf(k);
  return *name ? name : "unknown";
}

// Appends to bytes in 64 KiB blocks until a short read. A short read means end of file or an
// error, and ferror tells the two apart.
bool ReadFile(const std::filesystem::path& path, std::string& bytes, std::string& why) {
  std::FILE* f = OpenRegularFileForReading(path);
  if (!f) {
    why = "cannot be read";
    return false;
  }
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    bytes.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) why = "cannot be read";
  return ok;
}

}  // namespace

// Checks run in a fixed order and the first mismatch is returned, so the reason always names one
// field. Every float is compared by bit pattern.
std::optional<std::string> CompareOrva(const OrvaContent& file, const Expectation& e) {
  const Expected x = ExpectedOf(e);
  if (!x.problem.empty()) return x.problem;
  const MeasurementKind kind = KindOfOrvaFunctionType(file.FunctionType);
  if (kind != x.kind) return "function type: file " + KindText(kind) + ", measurement " + KindText(x.kind);
  for (int c = 0; c < 2; ++c) {
    const auto code = file.channels[static_cast<std::size_t>(c)].DofCode;
    if (code != x.codes[c])
      return std::string("channel ") + (c ? "B" : "A") + " DOF: file " + LabelOfCode(code) +
             ", measurement " + LabelOfCode(x.codes[c]);
  }
  if (file.NumPoints != x.numPoints)
    return Differs("point count", static_cast<long long>(file.NumPoints), x.numPoints);
  if (!SameFloat(file.XStart, x.xStart)) return Differs("abscissa start", file.XStart, x.xStart);
  if (!SameFloat(file.XIncrement, x.xIncrement))
    return Differs("abscissa increment", file.XIncrement, x.xIncrement);
  if (!SameFloat(file.XEnd, x.xEnd)) return Differs("abscissa end", file.XEnd, x.xEnd);
  for (int c = 0; c < 2; ++c) {
    const auto& ch = file.channels[static_cast<std::size_t>(c)];
    const auto& set = e.settings.channels[static_cast<std::size_t>(c)];
    const std::string who = std::string("channel ") + (c ? "B" : "A");
    if (ch.UnitIndex != set.UnitIndex)
      return Differs(who + " unit index", static_cast<long long>(ch.UnitIndex),
                     static_cast<long long>(set.UnitIndex));
    // The double calibration factor from the settings is narrowed to float before the bit
    // comparison.
    if (!SameFloat(ch.Calibration, static_cast<float>(set.CalibrationFactor)))
      return Differs(who + " calibration", ch.Calibration, static_cast<float>(set.CalibrationFactor));
  }
  const auto& data = e.measurement->MeasurementData;
  if (file.data.size() != data.size())
    return Differs("points stored", static_cast<long long>(file.data.size()),
                   static_cast<long long>(data.size()));
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (!SameFloat(file.data[i].Re, data[i].Re))
      return Differs("point " + std::to_string(i) + " Re", file.data[i].Re, data[i].Re);
    if (!SameFloat(file.data[i].Im, data[i].Im))
      return Differs("point " + std::to_string(i) + " Im", file.data[i].Im, data[i].Im);
  }
  return std::nullopt;
}

// Channel B is the response DOF and channel A the reference, checked in that order. Abscissa
// values are compared against their E13.5 text, and point values against each field's own half
// unit.
std::optional<std::string> CompareUff58(const Uff58& d, const Expectation& e) {
  const Expected x = ExpectedOf(e);
  if (!x.problem.empty()) return x.problem;
  const MeasurementKind kind = KindOfUffFunctionType(d.functionType);
  if (kind != x.kind)
    return "function type: file " + KindText(kind) + ", measurement " + KindText(x.kind);
  const DofCodeParts a = SplitDofCode(x.codes[0]), b = SplitDofCode(x.codes[1]);
  if (d.responseNode != b.point || d.responseDirection != b.direction)
    return "channel B DOF: file " + LabelOf(d.responseNode, d.responseDirection) +
           ", measurement " + LabelOf(b.point, b.direction);
  if (d.referenceNode != a.point || d.referenceDirection != a.direction)
    return "channel A DOF: file " + LabelOf(d.referenceNode, d.referenceDirection) +
           ", measurement " + LabelOf(a.point, a.direction);
  if (d.numPoints != x.numPoints)
    return Differs("point count", static_cast<long long>(d.numPoints), x.numPoints);
  // Only ordinate type 5 is accepted.
  if (d.ordinateType != 5)
    return Differs("ordinate data type", static_cast<long long>(d.ordinateType), 5LL);
  if (!WithinE13(d.xStart, x.xStart)) return Differs("abscissa start", d.xStart, x.xStart);
  const double span = static_cast<double>(x.xEnd) - static_cast<double>(x.xStart);
  // The increment is recomputed from the float-rounded start and end over numPoints-1 intervals,
  // the same divisor ExpectedOf uses. A single point gives 0.
  const float increment = x.numPoints > 1 ? static_cast<float>(span / static_cast<double>(x.numPoints - 1)) : 0.0f;
  if (!WithinE13(d.xIncrement, increment))
    return Differs("abscissa increment", d.xIncrement, increment);
  for (int c = 0; c < 2; ++c) {
    // The order is crossed: the numerator axis (axes[1]) takes channel B's unit and the
    // denominator axis (axes[2]) channel A's. A unit index outside UffDataTypeMap expects data
    // type 0.
    const auto unit = e.settings.channels[static_cast<std::size_t>(c ? 0 : 1)].UnitIndex;
    const int want = unit >= 0 && static_cast<std::size_t>(unit) < UffDataTypeMap.size()
                         ? UffDataTypeMap[static_cast<std::size_t>(unit)] : 0;
    const auto& axis = d.axes[static_cast<std::size_t>(c) + 1];
    if (axis.dataType != want)
      return Differs(c ? "denominator data type" : "numerator data type",
                     static_cast<long long>(axis.dataType), static_cast<long long>(want));
  }
  const auto& data = e.measurement->MeasurementData;
  // Complex datasets interleave Re and Im, while real ones store only Re. For real ones the
  // expected Im is checked against 0 with a zero half unit, so only an Im of zero (within the tiny
  // slack) passes.
  const std::size_t step = d.complex() ? 2 : 1;
  for (std::size_t i = 0; i < static_cast<std::size_t>(d.numPoints); ++i) {
    const std::size_t at = i * step;
    if (!WithinField(d.values[at], d.halfUnits[at], data[i].Re))
      return Differs("point " + std::to_string(i) + " Re", d.values[at], data[i].Re);
    const double im = step == 2 ? d.values[at + 1] : 0.0;
    const double half = step == 2 ? d.halfUnits[at + 1] : 0.0;
    if (!WithinField(im, half, data[i].Im))
      return Differs("point " + std::to_string(i) + " Im", im, data[i].Im);
  }
  return std::nullopt;
}

// Existence is checked first, then readability, then the format, and only then is the file parsed
// with its values and compared. When the format is wrong, a file of the other format gets its own
// message, distinct from one that is neither.
std::optional<std::string> VerifyOutputFile(const std::filesystem::path& path,
                                            const Expectation& e) {
  std::string bytes, why;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::string("missing");
  if (!ReadFile(path, bytes, why)) return why;
  if (e.settings.exportOrva) {
    if (!LooksLikeOrva(bytes))
      return std::string(LooksLikeUff(bytes) ? "a UFF file where ORVA was asked" : "not an ORVA file");
    auto file = ReadOrvaBytes(bytes, bytes.size(), true, &why);
    if (!file) return why;
    return CompareOrva(*file, e);
  }
  if (!LooksLikeUff(bytes))
    return std::string(LooksLikeOrva(bytes) ? "an ORVA file where UFF was asked" : "not a UFF file");
  auto file = ReadUffText(bytes, true, &why);
  if (!file) return why;
  // A file per measurement must hold exactly one dataset.
  if (file->datasets.size() != 1 || file->order.size() != 1)
    return "holds " + std::to_string(file->order.size()) + " datasets, 1 wanted";
  return CompareUff58(file->datasets[0], e);
}

// Datasets are compared pairwise, in order, up to the shorter of the two counts. The first
// mismatch is named by its 1-based index and source file. A count difference is reported only when
// every shared pair matches.
std::optional<std::string> VerifySingleFile(const std::filesystem::path& path,
                                            const std::vector<Expectation>& expected) {
  std::string bytes, why;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::string("missing");
  if (!ReadFile(path, bytes, why)) return why;
  if (!LooksLikeUff(bytes))
    return std::string(LooksLikeOrva(bytes) ? "an ORVA file where UFF was asked" : "not a UFF file");
  auto file = ReadUffText(bytes, true, &why);
  if (!file) return why;
  const std::size_t n = std::min(file->datasets.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i)
    if (auto d = CompareUff58(file->datasets[i], expected[i]))
      return "dataset " + std::to_string(i + 1) + " (" + expected[i].measurement->SourceFileName +
             "): " + *d;
  if (file->datasets.size() != expected.size())
    return "holds " + std::to_string(file->datasets.size()) + " datasets 58, " +
           std::to_string(expected.size()) + " were written";
  return std::nullopt;
}

void ReportMismatch(const std::string& fileName, const std::string& reason, MessageSink& sink) {
  sink.Show({texts::kVerifyMismatch, texts::kErrorTitle, MessageIcon::Exclamation, fileName,
             fileName + ": " + reason});
}

namespace {

// A queued file takes four lines: offsets 1 and 2 are the channel A and B lines. An index past the
// end yields an empty view.
std::string_view LineOf(const DofList& list, int groupIndex, int offset) {
  const auto i = static_cast<std::size_t>(groupIndex + offset);
  return i < list.size() ? std::string_view(list[i]) : std::string_view();
}

}  // namespace

// Each group counts once as verified or failed. In single-file mode the groups that read cleanly
// are gathered and checked together after the loop, and one mismatch then fails all of them.
VerifyOnlySummary VerifyOutputsInPlace(const DofList& list, const ExportSettings& settings,
                                       MessageSink& sink) {
  VerifyOnlySummary summary;
  summary.groups = GroupCount(list);
  const WriterOutputNamer namer{};
  const bool single = !settings.exportOrva && settings.uffSingleFile;
  std::vector<Measurement> kept;  // the single file's measurements, in queue order
  std::vector<Expectation> expected;
  std::vector<std::pair<std::string, std::string>> keptLines;
  SourceLookup lookup;
  for (int g = 0; g < summary.groups; ++g) {
    Measurement m;
    const int groupIndex = 4 * g;
    const ReadOutcome read = ReadMeasurement(m, list, groupIndex, settings, sink, lookup);
    if (read == ReadOutcome::Failed) {
      ++summary.failed;
      continue;
    }
    if (read == ReadOutcome::UnknownKind) {
      sink.Show({UnsupportedKindText(m), texts::kErrorTitle, MessageIcon::Exclamation,
                 m.SourceFileName, {}});
      ++summary.failed;
      continue;
    }
    const std::string lineA(LineOf(list, groupIndex, 1)), lineB(LineOf(list, groupIndex, 2));
    const auto labels = namer.LabelProblems(lineA, lineB);
    if (!labels.empty()) {
      sink.Show({texts::kVerifyMismatch, texts::kErrorTitle, MessageIcon::Exclamation,
                 m.SourceFileName, m.SourceFileName + ": its DOF labels cannot be encoded"});
      ++summary.failed;
      continue;
    }
    if (single) {
      kept.push_back(std::move(m));
      keptLines.emplace_back(lineA, lineB);
      continue;
    }
    const std::string name = namer.OutputFileName(m.header, lineA, lineB, settings);
    const auto path = OutputPath(settings.DestinationPath, name);
    // The Expectation points at the loop's local m, so it is used only within this iteration.
    const Expectation e{&m, lineA, lineB, settings};
    auto reason = path ? VerifyOutputFile(*path, e) : std::optional<std::string>("no destination");
    if (reason) {
      ReportMismatch(name, m.SourceFileName + " -> " + *reason, sink);
      ++summary.failed;
    } else {
      ++summary.verified;
    }
  }
  if (single && !kept.empty()) {
    // The pointers into kept are taken only after every push_back, so no later reallocation can
    // leave them dangling.
    for (std::size_t i = 0; i < kept.size(); ++i)
      expected.push_back({&kept[i], keptLines[i].first, keptLines[i].second, settings});
    const auto path = OutputPath(settings.DestinationPath, settings.uffSingleFileName);
    auto reason = path ? VerifySingleFile(*path, expected) : std::optional<std::string>("no destination");
    if (reason) {
      ReportMismatch(settings.uffSingleFileName, *reason, sink);
      summary.failed += static_cast<int>(kept.size());
    } else {
      summary.verified += static_cast<int>(kept.size());
    }
  }
  return summary;
}

// Unwritten results pass through unchecked. In single-file mode the first entry of a run fixes the
// settings and file name used for the later check. Otherwise a mismatch counts, is reported, and
// turns the result into not written.
ExportResult VerifyingExporter::Check(const Pending& p, const ExportSettings& settings,
                                      ExportResult result, MessageSink& sink) {
  if (!result.written) return result;
  if (!settings.exportOrva && settings.uffSingleFile) {
    if (single_.empty()) {
      singleSettings_ = settings;
      singleName_ = result.currentFileName;
    }
    single_.push_back(p);
    return result;
  }
  const auto path = OutputPath(settings.DestinationPath, result.currentFileName);
  // Without an output path there is nothing to check, and the result stands.
  if (!path) return result;
  const Expectation e{&p.measurement, p.lineA, p.lineB, settings};
  if (auto reason = VerifyOutputFile(*path, e)) {
    ++mismatches_;
    ReportMismatch(result.currentFileName, *reason, sink);
    result.written = false;
  }
  return result;
}

// The whole single file counts as one mismatch. single_ is cleared even without a path, so the
// next run starts empty.
void VerifyingExporter::CheckSingleFile(MessageSink& sink) {
  if (single_.empty()) return;
  std::vector<Expectation> expected;
  expected.reserve(single_.size());
  for (const auto& p : single_) expected.push_back({&p.measurement, p.lineA, p.lineB, singleSettings_});
  if (const auto path = OutputPath(singleSettings_.DestinationPath, singleName_)) {
    if (auto reason = VerifySingleFile(*path, expected)) {
      ++mismatches_;
      ReportMismatch(singleName_, *reason, sink);
    }
  }
  single_.clear();
}

// The inner exporter runs first, so the file is on disk before Check reads it.
ExportResult VerifyingExporter::Export(const Measurement& m, const DofList& list, int groupIndex,
                                       const ExportSettings& settings, bool lastGroup,
                                       MessageSink& sink) {
  ExportResult result = inner_.Export(m, list, groupIndex, settings, lastGroup, sink);
  Pending p{m, std::string(LineOf(list, groupIndex, 1)), std::string(LineOf(list, groupIndex, 2))};
  return Check(p, settings, std::move(result), sink);
}

void VerifyingExporter::EndRun(MessageSink& sink) {
  inner_.EndRun(sink);
  CheckSingleFile(sink);
}

// Prepare is const and may run alongside other calls, so pending_ is guarded by pendingMutex_.
// Entries are keyed by the address of out, so Commit must receive the same PreparedExport object.
void VerifyingExporter::Prepare(const Measurement& m, const DofList& list, int groupIndex,
                                const ExportSettings& settings, PreparedExport& out,
                                MessageSink& sink) const {
  inner_.Prepare(m, list, groupIndex, settings, out, sink);
  Pending p{m, std::string(LineOf(list, groupIndex, 1)), std::string(LineOf(list, groupIndex, 2))};
  const std::lock_guard lock(pendingMutex_);
  pending_[&out] = std::move(p);
}

// The entry is taken out under the lock and checked outside it. A PreparedExport with no entry is
// committed without a check.
ExportResult VerifyingExporter::Commit(const PreparedExport& prepared,
                                       const ExportSettings& settings, bool lastGroup,
                                       MessageSink& sink) {
  ExportResult result = inner_.Commit(prepared, settings, lastGroup, sink);
  Pending p;
  {
    const std::lock_guard lock(pendingMutex_);
    auto it = pending_.find(&prepared);
    if (it == pending_.end()) return result;
    p = std::move(it->second);
    pending_.erase(it);
  }
  return Check(p, settings, std::move(result), sink);
}

}  // namespace kt
