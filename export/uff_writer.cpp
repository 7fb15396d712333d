/*
 * Turns one measurement's filled function records into a UFF dataset 58, as text or as 58b with
 * little-endian float32 values, and places it in a file of its own or in the run's single file.
 * PrepareUffDataset builds the bytes, adding the 151/164 header only for own files.
 * UffWriter::Commit writes them, adding the run's head once per run, in a geometry file or atop
 * the single file. Header lines use the fixed 80-column Line buffer; data lines are preallocated
 * blank rows with CR LF, filled in place. The single file stays open across Commit calls,
 * gathering datasets in pending_.
 */
#include "export/uff_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <vector>

#include "core/axis_units.h"
#include "core/byte_order.h"
#include "core/dof_code.h"
#include "core/geometry_table.h"
#include "core/output_names.h"
#include "export/format.h"
#include "export/format_e13.h"
#include "export/uff_geometry.h"
#include "export/uff_header.h"

namespace kt {

namespace {

constexpr std::size_t kLineWidth = 80;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kFieldsPerPoint = 2;
constexpr std::size_t kPointsPerLine = 3;
constexpr std::size_t kPointWidth = kFieldsPerPoint * kE13Width;  // 26

// One 80-column header line; columns count from 1 as in the dataset's layout.
class Line {
 public:
  // Starts all blank, so fields never written stay blanks up to column 80.
  Line() { text_.fill(' '); }

  void Put(std::size_t column, std::string_view text) {
    // column counts from 1; text reaching past column 80 is cut there.
    const std::size_t at = column - 1;
    std::memcpy(text_.data() + at, text.data(), std::min(text.size(), kLineWidth - at));
  }
  // The text at the right end of a width-column field.
  void PutRight(std::size_t column, std::size_t width, std::string_view text) {
    // Too long: the rightmost width characters are kept, so 1234567 in 5 columns shows "34567".
    if (text.size() > width) text = text.substr(text.size() - width);
    Put(column + width - text.size(), text);
  }
  void PutRight(std::size_t column, std::size_t width, long long value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    PutRight(column, width, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  // A header text: its CR and LF bytes become blanks, so that it never breaks the line.
  void PutText(std::size_t column, std::string_view text) {
    std::string shown(text);
    std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; },
                    ' ');
    Put(column, shown);
  }
  void PutE13(std::size_t column, double value) { FormatE13(value, text_.data() + column - 1); }

  void AppendTo(std::string& out) const {
    out.append(text_.data(), text_.size());
    out.append(kLineEnd);
  }

 private:
  std::array<char, kLineWidth> text_;
};

void AppendShortLine(std::string_view text, std::string& out) {
  out.append(text);
  out.append(kLineEnd);
}

// Columns 11 to 80 of the data-characteristics lines 10 to 13.
void PutCharacteristics(Line& line) {
  // Exponents 0 and both labels "NONE"; the caller puts the data type in columns 1 to 10.
  line.PutRight(11, 5, 0);
  line.PutRight(16, 5, 0);
  line.PutRight(21, 5, 0);
  line.Put(27, "NONE");
  line.Put(48, "NONE");
}

// A whole data-characteristics line of the complete profile.
void AppendCharacteristics(const AxisUnits& units, std::string& out) {
  Line line;
  line.PutRight(1, 10, units.dataType);
  line.PutRight(11, 5, units.lengthExponent);
  line.PutRight(16, 5, units.forceExponent);
  line.PutRight(21, 5, units.temperatureExponent);
  // substr(0, 20) keeps each label within its 20 columns, leaving column 47 blank between axis and
  // unit labels.
  line.Put(27, std::string_view(units.axisLabel).substr(0, 20));
  line.Put(48, std::string_view(units.unitLabel).substr(0, 20));
  line.AppendTo(out);
}

int DataTypeOf(const ChannelRecord& channel) {
  const int index = channel.UnitIndex;
  // A unit index outside UffDataTypeMap gives data type 0 instead of reading past the table.
  if (index < 0 || index >= static_cast<int>(UffDataTypeMap.size())) return 0;
  return UffDataTypeMap[static_cast<std::size_t>(index)];
}

// The points a dataset writes: NumPoints, at least one (also for a TIME record of
// DataLength 0).
std::size_t PointCount(const FilledRecords& filled) {
  // NumPoints of 0 or less counts as 1, so every dataset has at least one point line.
  return static_cast<std::size_t>(std::max<int>(filled.records.header.NumPoints, 1));
}

// One real value per field, six to a line (ordinate data type 2).
void AppendRealDataLines(std::span<const float> values, std::string& out) {
  constexpr std::size_t kPerLine = 6;
  const std::size_t count = values.size();
  const std::size_t lines = (count + kPerLine - 1) / kPerLine;
  const std::size_t lineBytes = kLineWidth + kLineEnd.size();
  const std::size_t start = out.size();
  // Blank 80-column rows with CR LF already in place; the formatter fills fields into them without
  // changing the line ends.
  out.resize(start + lines * lineBytes, ' ');
  char* first = out.data() + start;
  for (std::size_t line = 0; line < lines; ++line)
    std::memcpy(first + line * lineBytes + kLineWidth, kLineEnd.data(), kLineEnd.size());
  // Two values to a pair, three pairs to a line: the formatter's rows of points.
  std::vector<DataPoint> pairs((count + 1) / 2);
  for (std::size_t i = 0; i < count; ++i)
    (i % 2 == 0 ? pairs[i / 2].Re : pairs[i / 2].Im) = values[i];
  FormatE13Rows(pairs, kPerLine / 2, lineBytes, first);
  if (count % 2 == 1) {
    char* unused = first + (lines - 1) * lineBytes + ((count - 1) % kPerLine + 1) * kE13Width;
    std::memset(unused, ' ', kE13Width);
  }
}

// The values as little-endian float32, appended without separators.
void AppendBinaryValues(std::span<const float> values, std::string& out) {
  const std::size_t start = out.size();
  // Four bytes per value, one after another, with no line ends.
  out.resize(start + 4 * values.size());
  char* p = out.data() + start;
  for (float v : values) {
    StoreLE32f(p, v);
    p += 4;
  }
}

void AppendDataLines(const FilledRecords& filled, const Measurement& measurement,
                     std::string& out) {
  const std::size_t count = PointCount(filled);
  const std::size_t lines = (count + kPointsPerLine - 1) / kPointsPerLine;
  const std::size_t lineBytes = kLineWidth + kLineEnd.size();
  const std::size_t start = out.size();
  out.resize(start + lines * lineBytes, ' ');

  const auto& data = measurement.MeasurementData;
  // Points beyond the measurement's data are not read: stored stops at its size.
  const std::size_t stored = std::min(count, data.size());
  char* first = out.data() + start;
  for (std::size_t line = 0; line < lines; ++line)
    std::memcpy(first + line * lineBytes + kLineWidth, kLineEnd.data(), kLineEnd.size());
  FormatE13Rows(std::span(data).first(stored), kPointsPerLine, lineBytes, first);
  // The points the measurement lacks are written as 0.
  for (std::size_t i = stored; i < count; ++i) {
    // Three points of 26 columns per line: point index 4 lands on the second line, columns 27 to
    // 52.
    char* field = first + (i / kPointsPerLine) * lineBytes + (i % kPointsPerLine) * kPointWidth;
    FormatE13(0.0, field);
    FormatE13(0.0, field + kE13Width);
  }
}


}  // namespace

UffOptions UffOptionsOf(const ExportSettings& settings) {
  return {settings.uffProfile, settings.uffBinary, settings.channels, settings.RovingChannel()};
}

bool UffWritesRealData(const UffOptions& options, MeasurementKind kind) {
  // The classic profile is always complex, whatever the kind.
  return options.profile == UffProfile::Complete && !IsTwoPart(kind);
}

// The values the data section holds, complex ones as Re, Im pairs: classic takes the points
// as the reader scaled them, complete the raw points through SiValue. Points beyond those
// stored are 0.
std::vector<float> UffOrdinateValues(const FilledRecords& filled, const Measurement& measurement,
                                     const UffOptions& options) {
  const bool real = UffWritesRealData(options, filled.kind);
  const std::size_t count = PointCount(filled);
  // Zero-filled, so points beyond those stored stay 0; complex data takes two floats per point.
  std::vector<float> values(real ? count : 2 * count, 0.0f);
  const bool complete = options.profile == UffProfile::Complete;
  // Classic reads the scaled MeasurementData with factor 1; complete reads RawData and forms the
  // SI factor once for all points.
  const std::vector<DataPoint>& points = complete ? measurement.RawData : measurement.MeasurementData;
  const std::size_t stored = std::min(count, points.size());
  const double factor =
      complete ? SiFactor(filled.kind, options.channels, options.rovingChannel) : 1.0;
  for (std::size_t i = 0; i < stored; ++i) {
    const DataPoint p = points[i];
    if (real) {
      values[i] = complete ? SiValue(p.Re, factor) : p.Re;
    } else {
      values[2 * i] = complete ? SiValue(p.Re, factor) : p.Re;
      values[2 * i + 1] = complete ? SiValue(p.Im, factor) : p.Im;
    }
  }
  return values;
}

float UffAbscissaIncrement(const FilledRecords& filled) {
  const FunctionRecordSet& r = filled.records;
  const double span =
      static_cast<double>(r.abscissa.XEnd) - static_cast<double>(r.abscissa.XStart);
  // XStart 0, XEnd 100 and 401 points give 100 / 400 = 0.25; a single point has increment 0
  // instead of a division by zero.
  return r.header.NumPoints == 1 ? 0.0f : static_cast<float>(span / (r.header.NumPoints - 1.0));
}

std::size_t UffPointCount(const FilledRecords& filled) { return PointCount(filled); }


void AppendUffDataset(const FilledRecords& filled, const Measurement& measurement,
                      std::string& out) {
  AppendUffDataset(filled, measurement, UffOptions{}, out);
}

void AppendUffDataset(const FilledRecords& filled, const Measurement& measurement,
                      const UffOptions& options, std::string& out) {
  const FunctionRecordSet& r = filled.records;
  const auto& h = r.header;
  const bool complete = options.profile == UffProfile::Complete;
  const bool real = UffWritesRealData(options, filled.kind);
  std::vector<float> values;
  // Classic text reads the measurement itself in AppendDataLines, so values are formed only for
  // binary or complete output.
  if (options.binary || complete) values = UffOrdinateValues(filled, measurement, options);

  AppendShortLine("    -1", out);
  if (options.binary) {
    // (I6,A1,I6,I6,I12,I12,I6,I6,I12,I12): little-endian, IEEE 754, 11 text lines, the bytes.
    Line header;
    header.PutRight(1, 6, 58);
    header.Put(7, "b");
    header.PutRight(8, 6, 1);
    header.PutRight(14, 6, 2);
    header.PutRight(20, 12, 11);
    header.PutRight(32, 12, static_cast<long long>(4 * values.size()));
    header.PutRight(44, 6, 0);
    header.PutRight(50, 6, 0);
    header.PutRight(56, 12, 0);
    header.PutRight(68, 12, 0);
    std::string text;
    header.AppendTo(text);
    // The ten fields add up to 79 columns, so the line is cut there instead of blank-filled to 80.
    AppendShortLine(std::string_view(text).substr(0, 79), out);
  } else {
    AppendShortLine("    58", out);
  }

  Line id1;
  // PutText blanks CR and LF, so a title with line breaks stays on record 1.
  id1.PutText(1, std::string_view(h.Title).substr(0, std::min(h.Title.size(), kLineWidth)));
  id1.AppendTo(out);

  Line id2;
  id2.AppendTo(out);

  Line id3;
  const std::string& text2 = measurement.header.HeaderText2;
  // Record 3 carries at most 40 characters of HeaderText2.
  id3.PutText(1, std::string_view(text2).substr(0, std::min<std::size_t>(text2.size(), 40)));
  id3.AppendTo(out);

  Line id4;
  id4.Put(1, h.Creator);
  id4.AppendTo(out);

  AppendShortLine("NONE", out);

  // Channel B is the response, channel A the reference; the complete profile gives a TIME
  // record its roving channel alone and an APS the roving channel on both sides.
  DofCodeParts response = SplitDofCode(r.channels[1].DofCode);
  DofCodeParts reference = SplitDofCode(r.channels[0].DofCode);
  if (complete && (filled.kind == MeasurementKind::Time || filled.kind == MeasurementKind::Aps)) {
    const auto roving = static_cast<std::size_t>(options.rovingChannel == kChannelB ? 1 : 0);
    response = SplitDofCode(r.channels[roving].DofCode);
    // TIME has no reference, so its DOF parts are the default ones; APS repeats the roving DOF as
    // its reference.
    reference = filled.kind == MeasurementKind::Time ? DofCodeParts{} : response;
  }
  Line dof;
  // Record 6: the function type mapped through UffFunctionType, then zeros and "NONE" fields
  // around the response and reference point and direction.
  dof.PutRight(1, 5, UffFunctionType(h.FunctionType));
  dof.PutRight(6, 10, 0);
  dof.PutRight(16, 5, 0);
  dof.PutRight(21, 10, 0);
  dof.Put(32, "NONE");
  dof.PutRight(42, 10, response.point);
  dof.PutRight(52, 4, response.direction);
  dof.Put(57, "NONE");
  dof.PutRight(67, 10, reference.point);
  dof.PutRight(77, 4, reference.direction);
  dof.AppendTo(out);

  const int numPoints = h.NumPoints;
  const float increment = UffAbscissaIncrement(filled);
  Line form;
  // Record 7: ordinate data type 2 (real) or 5 (complex), the header's NumPoints rather than
  // PointCount, then XStart, the float increment and 0.
  form.PutRight(1, 10, real ? 2 : 5);
  form.PutRight(11, 10, numPoints);
  form.PutRight(21, 10, 1);
  form.PutE13(31, static_cast<double>(r.abscissa.XStart));
  form.PutE13(44, static_cast<double>(increment));
  form.PutE13(57, 0.0);
  form.AppendTo(out);

  if (complete) {
    // Complete: abscissa, numerator and denominator from the unit tables, and a default AxisUnits
    // (type 0, exponents 0, labels "NONE") for the z axis.
    AppendCharacteristics(AbscissaUnits(filled.kind), out);
    const auto ordinate = OrdinateUnits(filled.kind, options.channels, options.rovingChannel);
    AppendCharacteristics(ordinate[0], out);
    AppendCharacteristics(ordinate[1], out);
    AppendCharacteristics(AxisUnits{}, out);
  } else {
    Line characteristics;
    PutCharacteristics(characteristics);
    // Classic: abscissa type 18, numerator from channel B's unit, denominator from channel A's, z
    // axis 0, all exponents 0 and labels "NONE".
    characteristics.PutRight(1, 10, 18);
    characteristics.AppendTo(out);
    Line numerator;
    PutCharacteristics(numerator);
    numerator.PutRight(1, 10, DataTypeOf(r.channels[1]));
    numerator.AppendTo(out);
    Line denominator;
    PutCharacteristics(denominator);
    denominator.PutRight(1, 10, DataTypeOf(r.channels[0]));
    denominator.AppendTo(out);
    Line zAxis;
    PutCharacteristics(zAxis);
    zAxis.PutRight(1, 10, 0);
    zAxis.AppendTo(out);
  }

  if (options.binary) {
    // The closing delimiter follows the last byte directly.
    AppendBinaryValues(values, out);
  } else if (complete) {
    // Complete text: real values six to a line, complex ones as Re, Im pairs, three points to a
    // line.
    AppendRealDataLines(values, out);
  } else {
    AppendDataLines(filled, measurement, out);
  }
  AppendShortLine("    -1", out);
}

std::string UffFileName(const FilledRecords& filled, const ExportSettings& settings) {
  return UffOutputName(filled.dofNames, settings.UffExtension);
}

UffWriter::~UffWriter() {
  // Commits only when the pending datasets were written; a failed write leaves the file
  // uncommitted.
  if (single_.IsOpen() && !single_.Write(pending_)) single_.Commit();
}

void PrepareUffDataset(const Measurement& measurement, std::string_view lineA,
                       std::string_view lineB, const ExportSettings& settings,
                       PreparedExport& out, MessageSink& sink) {
  // Cleared first, so a fill that fails leaves out not ready and Commit writes nothing for it.
  out.Clear();
  const FilledRecords filled = FillFunctionRecords(measurement, lineA, lineB, settings);
  if (!filled.ok()) {
    ReportFillProblem(filled, measurement, sink);
    return;
  }
  out.fileName = UffFileName(filled, settings);
  out.singleFile = settings.uffSingleFile;
  if (settings.uffProfile == UffProfile::Complete) {
    // The description is kept even in single-file mode, where RunFileHead takes it from the
    // measurement that opens the file.
    out.uffDescription = UffDescription(measurement.header.HeaderText1);
    if (!out.singleFile)
      AppendUffHeader(out.fileName, out.uffDescription, UffWritingTime(settings.runStarted),
                      out.bytes);
  }
  AppendUffDataset(filled, measurement, UffOptionsOf(settings), out.bytes);
  out.ready = true;
}

namespace {

// The run's own files open with its 151/164 header in the complete profile (the description
// of the first measurement committed into them) and, where a table was given, its geometry.
std::string RunFileHead(std::string_view name, const PreparedExport& first,
                        const ExportSettings& settings) {
  std::string head;
  // Classic without a geometry table gives an empty head, which the single file then skips
  // writing.
  if (settings.uffProfile == UffProfile::Complete)
    AppendUffHeader(name, first.uffDescription, UffWritingTime(settings.runStarted), head);
  if (settings.WritesGeometry()) AppendUffGeometry(*settings.geometry, head);
  return head;
}

// A failure that ends the run: reported once, naming the file.
ExportResult EndRunOn(Failure failure, const std::string& name, MessageSink& sink) {
  ReportFileFailure(failure, name, sink);
  ExportResult result;
  result.currentFileName = name;
  result.endRun = true;
  return result;
}

std::optional<Failure> WriteWhole(const ExportSettings& settings, const std::string& name,
                                  std::string_view bytes) {
  const auto path = OutputPath(settings.DestinationPath, name);
  // A destination that yields no path counts as PathNotFound.
  return path ? WriteFileAtomically(*path, bytes, settings.protectedFiles)
              : std::optional<Failure>(Failure::PathNotFound);
}

}  // namespace

ExportResult UffWriter::Commit(const PreparedExport& prepared, const ExportSettings& settings,
                               bool lastGroup, MessageSink& sink) {
  ExportResult result;
  if (prepared.ready) {
    result = prepared.singleFile ? CommitIntoSingleFile(prepared, settings, sink)
                                 : CommitOwnFile(prepared, settings, sink);
    // An ended run returns at once, without closing the single file even on the last group.
    if (result.endRun) return result;
  }
  // Closing runs on the last group even when this dataset was not ready; if closing fails, a
  // dataset just appended to that file is reported as not written.
  if (lastGroup && !CloseSingleFile(sink) && prepared.ready && prepared.singleFile)
    result.written = false;
  return result;
}

ExportResult UffWriter::CommitOwnFile(const PreparedExport& prepared,
                                      const ExportSettings& settings, MessageSink& sink) {
  if (settings.WritesGeometry() && !geometryWritten_) {
    // The geometry once per run, in a file of its own beside the measurements.
    const std::string name = GeometryFileName(settings.UffExtension);
    const std::string bytes = RunFileHead(name, prepared, settings);
    const auto failure = WriteWhole(settings, name, bytes);
    // A file the run reads stands there: that one output is refused, the rest written.
    if (failure && *failure != Failure::ReplacesInput) return EndRunOn(*failure, name, sink);
    if (failure) ReportFileFailure(*failure, name, sink);
    // Set even after a ReplacesInput refusal, so the geometry file is not retried for each
    // measurement.
    geometryWritten_ = true;
  }
  ExportResult result;
  result.currentFileName = prepared.fileName;
  // A measurement file that fails is reported and left unwritten, but the run goes on.
  if (const auto failure = WriteWhole(settings, prepared.fileName, prepared.bytes))
    ReportFileFailure(*failure, prepared.fileName, sink);
  else
    result.written = true;
  return result;
}

ExportResult UffWriter::CommitIntoSingleFile(const PreparedExport& prepared,
                                             const ExportSettings& settings,
                                             MessageSink& sink) {
  if (!single_.IsOpen()) {
    const std::string& name = settings.uffSingleFileName;
    const auto path = OutputPath(settings.DestinationPath, name);
    const auto failure = path ? single_.Open(*path, AtomicFile::Look::AtOpen,
                                             settings.protectedFiles)
                              : std::optional<Failure>(Failure::PathNotFound);
    if (failure) return EndRunOn(*failure, name, sink);
    // The head is written straight away, not gathered in pending_; singleName_ is set only once
    // that write succeeded.
    const std::string head = RunFileHead(name, prepared, settings);
    if (auto headFailure = head.empty() ? std::nullopt : single_.Write(head)) {
      single_.Discard();
      return EndRunOn(*headFailure, name, sink);
    }
    singleName_ = name;
  }
  ExportResult result;
  result.currentFileName = singleName_;
  // Gathered until pending_ holds at least kSingleFileBuffer (1 MiB); the dataset that reaches it
  // is written in the same call.
  pending_ += prepared.bytes;
  if (pending_.size() >= kSingleFileBuffer && !WritePending(sink)) {
    // A failed flush has abandoned the file, so the run ends and this dataset counts as not
    // written.
    result.endRun = true;
    return result;
  }
  result.written = true;
  return result;
}

bool UffWriter::WritePending(MessageSink& sink) {
  const auto failure = single_.Write(pending_);
  // Cleared on success and failure alike: after a failure the file is discarded, so its bytes have
  // nowhere to go.
  pending_.clear();
  if (!failure) return true;
  single_.Discard();
  ReportFileFailure(*failure, singleName_, sink);
  singleName_.clear();
  return false;
}

bool UffWriter::CloseSingleFile(MessageSink& sink) {
  // Reset even with no single file open: this is the only place the flag is cleared, so own-file
  // runs rely on this call at run end.
  geometryWritten_ = false;  // the next run writes its geometry file again
  if (!single_.IsOpen()) return true;
  if (!WritePending(sink)) return false;
  // Taken before Commit so a failure can still be reported under the name; cleared afterwards
  // since a moved-from string has no guaranteed value.
  const std::string name = std::move(singleName_);
  singleName_.clear();
  if (auto failure = single_.Commit()) {
    ReportFileFailure(*failure, name, sink);
    return false;
  }
  return true;
}

}  // namespace kt
