/*
 * Collects one MatMeasurement per exported measurement and writes them all together as a single
 * MAT file when the writer closes. PrepareMatMeasurement builds each entry from
 * FillFunctionRecords and the UFF helpers, so its axis, units and values match what the complete
 * binary UFF writer would give. MatWriter::Commit gathers these entries until the last group, then
 * Close checks the variable sizes, shows warnings from LayoutOf's notes, and assembles the
 * variables. AssembleMatContents places FRF and COH data on a shared frequency axis in response ×
 * reference cubes, where the response is channel B and the reference is channel A. Every
 * measurement also appears in the "measurements" struct.
 */
#include "export/mat_export.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>

#include "core/atomic_file.h"
#include "core/axis_units.h"
#include "core/dof_code.h"
#include "core/file_problem.h"
#include "core/output_names.h"
#include "core/texts.h"
#include "export/function_records.h"
#include "export/output_file.h"
#include "export/uff_header.h"
#include "export/uff_writer.h"
#include "kt2710/version.h"

namespace kt {

namespace {

// Fills cube cells that no measurement reaches, so an unmeasured pair is not mistaken for a zero
// response.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Only these two kinds go into the frf and coh cubes; other kinds appear only in the
// "measurements" struct.
bool InMatrix(MeasurementKind kind) {
  return kind == MeasurementKind::Frf || kind == MeasurementKind::Coh;
}

// Compares the exact float bits with no tolerance: 0.0f and -0.0f differ, and the point counts
// must match too.
bool SameAxis(const MatMeasurement& a, const MatMeasurement& b) {
  return std::bit_cast<std::uint32_t>(a.xStart) == std::bit_cast<std::uint32_t>(b.xStart) &&
         std::bit_cast<std::uint32_t>(a.xIncrement) == std::bit_cast<std::uint32_t>(b.xIncrement) &&
         a.points == b.points;
}

// Turns a "NONE" label into an empty unit; every other label is kept unchanged.
std::string UnitText(const std::string& label) { return label == "NONE" ? std::string() : label; }

// Uses the raw labels, so a "NONE" part stays in the quotient text and does not become empty.
std::string FrfUnitOf(const MatMeasurement& m) {
  return m.numeratorUnit + "/" + m.denominatorUnit;
}

// The unit of a measurement's values: an FRF's a quotient, the others' their numerator's.
std::string YUnitOf(const MatMeasurement& m) {
  if (m.kind == MeasurementKind::Frf) return FrfUnitOf(m);
  return UnitText(m.numeratorUnit);
}

// Joins names with ", " and gives an empty string for an empty list.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

// Places in the matrix: the DOFs in order of first appearance, the measurement at each pair.
struct Layout {
  const MatMeasurement* axis = nullptr;  // the first FRF or COH: the matrix's frequency axis
  // Each list holds the distinct DOF codes of its side; an index into it is one coordinate of a
  // slot.
  std::vector<std::int16_t> responses, references;
  // Per measurement of the queue: its (response, reference) slot, or none.
  std::vector<std::optional<std::pair<std::size_t, std::size_t>>> slots;
  MatNotes notes;
};

// Linear search that appends a code it has not seen, so an index, once handed out, never changes.
std::size_t IndexIn(std::vector<std::int16_t>& codes, std::int16_t code) {
  auto it = std::find(codes.begin(), codes.end(), code);
  if (it != codes.end()) return static_cast<std::size_t>(it - codes.begin());
  codes.push_back(code);
  return codes.size() - 1;
}

// Walks the queue once. Skipped measurements get no slot and go into the notes. A pair seen more
// than once keeps a slot for each source, and AssembleMatContents writes them in queue order, so
// the last one's data wins.
Layout LayoutOf(const std::vector<MatMeasurement>& measurements) {
  Layout layout;
  layout.slots.resize(measurements.size());
  const MatMeasurement* firstFrf = nullptr;
  // (kind, response, reference) -> sources in queue order.
  std::map<std::tuple<MeasurementKind, std::int16_t, std::int16_t>, std::vector<std::size_t>>
      pairs;
  std::vector<std::tuple<MeasurementKind, std::int16_t, std::int16_t>> pairOrder;
  for (std::size_t k = 0; k < measurements.size(); ++k) {
    const MatMeasurement& m = measurements[k];
    if (!InMatrix(m.kind)) continue;
    // The first FRF or COH fixes the axis even when it is a COH, and it always matches itself.
    if (!layout.axis) layout.axis = &m;
    if (!SameAxis(m, *layout.axis)) {
      layout.notes.otherAxis.push_back(m.source);
      continue;
    }
    // The first FRF on the axis fixes the unit. A later FRF with a different quotient is left out
    // of the matrix; a COH is never checked for units.
    if (m.kind == MeasurementKind::Frf) {
      if (!firstFrf) {
        firstFrf = &m;
        layout.notes.frfUnit = FrfUnitOf(m);
      } else if (FrfUnitOf(m) != layout.notes.frfUnit) {
        layout.notes.otherUnits.push_back(m.source);
        continue;
      }
    }
    // Channel B is the response, channel A the reference.
    const auto i = IndexIn(layout.responses, m.dofCodeB);
    const auto j = IndexIn(layout.references, m.dofCodeA);
    // An FRF and a COH of the same DOF pair share this slot, one in each cube.
    layout.slots[k] = std::pair{i, j};
    const auto key = std::tuple{m.kind, m.dofCodeB, m.dofCodeA};
    auto& sources = pairs[key];
    // The key includes the kind, so an FRF and a COH of the same pair are not repeats. A key
    // enters pairOrder only when its second source arrives, so only repeated pairs are listed, in
    // the order they became repeated.
    if (sources.size() == 1) pairOrder.push_back(key);
    sources.push_back(k);
  }
  for (const auto& key : pairOrder) {
    MatNotes::Repeated r;
    r.kind = KindNameOf(std::get<0>(key));
    r.response = MatDofLabel(std::get<1>(key));
    r.reference = MatDofLabel(std::get<2>(key));
    for (std::size_t k : pairs[key]) r.sources.push_back(measurements[k].source);
    layout.notes.repeated.push_back(std::move(r));
  }
  return layout;
}

MatArray DofCells(const std::vector<std::int16_t>& codes) {
  std::vector<MatArray> cells;
  for (std::int16_t c : codes) cells.push_back(MatLatin1Text(MatDofLabel(c)));
  return MatCellColumn(std::move(cells));
}

MatArray Int32Column(std::vector<std::int32_t> values) {
  MatArray a;
  a.type = MatClass::Int32;
  a.dims = {values.size(), 1};
  a.int32 = std::move(values);
  return a;
}

// Builds a 1 × N struct whose elements lie field by field for each measurement. The push order
// below must match fieldNames exactly; an empty queue gives a 1 × 0 struct.
MatArray MeasurementsOf(const std::vector<MatMeasurement>& measurements) {
  MatArray s;
  s.type = MatClass::Struct;
  s.dims = {1, measurements.size()};
  s.fieldNames = {"source", "kind", "dof_a", "dof_b", "x", "y", "x_unit", "y_unit", "title"};
  s.elements.reserve(measurements.size() * s.fieldNames.size());
  for (const MatMeasurement& m : measurements) {
    std::vector<double> x(m.points);
    for (std::size_t k = 0; k < m.points; ++k) x[k] = m.X(k);
    MatArray y;
    y.dims = {m.points, 1};
    y.complex = m.complex;
    y.real.resize(m.points);
    if (m.complex) y.imag.resize(m.points);
    for (std::size_t k = 0; k < m.points; ++k) {
      // Complex values are interleaved as real, imaginary for each point, so point k uses entries
      // 2k and 2k + 1.
      if (m.complex) {
        y.real[k] = static_cast<double>(m.values[2 * k]);
        y.imag[k] = static_cast<double>(m.values[2 * k + 1]);
      } else {
        y.real[k] = static_cast<double>(m.values[k]);
      }
    }
    s.elements.push_back(MatLatin1Text(m.source));
    s.elements.push_back(MatLatin1Text(KindNameOf(m.kind)));
    s.elements.push_back(MatLatin1Text(MatDofLabel(m.dofCodeA)));
    s.elements.push_back(MatLatin1Text(MatDofLabel(m.dofCodeB)));
    s.elements.push_back(MatDoubleColumn(std::move(x)));
    s.elements.push_back(std::move(y));
    s.elements.push_back(MatLatin1Text(m.xUnit));
    s.elements.push_back(MatLatin1Text(YUnitOf(m)));
    s.elements.push_back(MatLatin1Text(m.title));
  }
  return s;
}

}  // namespace

// A negative code gets a leading "-", then comes the point number from SplitDofCode and the
// direction letter.
std::string MatDofLabel(std::int16_t code) {
  const DofCodeParts parts = SplitDofCode(code);
  return (code < 0 ? "-" : "") + std::to_string(parts.point) + DirectionLetterOf(code);
}

void PrepareMatMeasurement(const Measurement& measurement, std::string_view lineA,
                           std::string_view lineB, const ExportSettings& settings,
                           PreparedExport& out, MessageSink& sink) {
  // Clearing first means a refused measurement leaves out not ready and not flagged as MAT.
  out.Clear();
  const FilledRecords filled = FillFunctionRecords(measurement, lineA, lineB, settings);
  if (!filled.ok()) {
    ReportFillProblem(filled, measurement, sink);
    return;
  }
  // Forcing the complete binary UFF profile decides which ordinate units, real-or-complex choice
  // and values the entry takes.
  UffOptions options = UffOptionsOf(settings);
  options.profile = UffProfile::Complete;
  options.binary = true;
  MatMeasurement& m = out.matMeasurement;
  m.source = measurement.SourceFileName;
  m.kind = filled.kind;
  m.dofCodeA = filled.records.channels[0].DofCode;
  m.dofCodeB = filled.records.channels[1].DofCode;
  m.title = measurement.header.HeaderText1;
  m.xStart = filled.records.abscissa.XStart;
  m.xIncrement = UffAbscissaIncrement(filled);
  m.points = UffPointCount(filled);
  m.xUnit = AbscissaUnits(filled.kind).unitLabel;
  const auto units = OrdinateUnits(filled.kind, options.channels, options.rovingChannel);
  m.numeratorUnit = units[0].unitLabel;
  m.denominatorUnit = units[1].unitLabel;
  // The entry is complex exactly when the UFF writer would not write real data for this kind.
  m.complex = !UffWritesRealData(options, filled.kind);
  m.values = UffOrdinateValues(filled, measurement, options);
  out.fileName = settings.matFileName;
  out.mat = true;
  out.ready = true;
}

// Runs the full layout only to get its notes; the slots are discarded.
MatNotes MatNotesOf(const std::vector<MatMeasurement>& measurements) {
  return LayoutOf(measurements).notes;
}

MatContents AssembleMatContents(const std::vector<MatMeasurement>& measurements,
                                std::string_view program, std::string_view created) {
  Layout layout = LayoutOf(measurements);
  MatContents contents;
  auto& vars = contents.variables;
  vars.push_back({"program", MatLatin1Text(program)});
  vars.push_back({"created", MatLatin1Text(created)});
  // Without any FRF or COH, only program, created and measurements are written.
  if (layout.axis) {
    const MatMeasurement& axis = *layout.axis;
    const std::size_t nf = axis.points;
    const std::size_t no = layout.responses.size();
    const std::size_t ni = layout.references.size();
    std::vector<double> f(nf);
    for (std::size_t k = 0; k < nf; ++k) f[k] = axis.X(k);
    // An empty axis gives 0, and with it fs = 0 when the axis starts at 0.
    const double last = f.empty() ? 0.0 : f.back();
    vars.push_back({"f", MatDoubleColumn(std::move(f))});
    vars.push_back({"f_unit", MatLatin1Text("Hz")});
    // A band from 0 Hz ends at the Nyquist frequency of the rate it was sampled at.
    if (axis.xStart == 0.0f) vars.push_back({"fs", MatScalar(2.0 * last)});

    MatArray frf;
    frf.dims = {nf, no, ni};
    frf.complex = true;
    // The cubes are column-major nf × no × ni, matching the index computed for each slot below.
    frf.real.assign(nf * no * ni, kNaN);
    frf.imag.assign(nf * no * ni, kNaN);
    MatArray coh;
    coh.dims = {nf, no, ni};
    coh.real.assign(nf * no * ni, kNaN);
    MatArray measured;
    measured.type = MatClass::Logical;
    measured.dims = {no, ni};
    measured.logical.assign(no * ni, 0);
    for (std::size_t k = 0; k < measurements.size(); ++k) {
      if (!layout.slots[k]) continue;
      const MatMeasurement& m = measurements[k];
      const auto [i, j] = *layout.slots[k];
      // Cell (p, i, j) is at p + nf·(i + no·j). With nf = 401 and no = 2, response 1 and reference
      // 0 start at 401; response 0 and reference 1 start at 802.
      const std::size_t base = nf * (i + no * j);
      for (std::size_t p = 0; p < nf; ++p) {
        if (m.kind == MeasurementKind::Frf) {
          frf.real[base + p] = static_cast<double>(m.values[2 * p]);
          frf.imag[base + p] = static_cast<double>(m.values[2 * p + 1]);
        } else {
          coh.real[base + p] = static_cast<double>(m.values[p]);
        }
      }
      // Only an FRF marks its pair as measured; a pair that has only a COH stays false.
      if (m.kind == MeasurementKind::Frf) measured.logical[i + no * j] = 1;
    }
    vars.push_back({"frf", std::move(frf)});
    vars.push_back({"frf_unit", MatLatin1Text(layout.notes.frfUnit)});
    vars.push_back({"measured", std::move(measured)});
    vars.push_back({"coh", std::move(coh)});
    vars.push_back({"response_dof", DofCells(layout.responses)});
    vars.push_back({"reference_dof", DofCells(layout.references)});
    std::vector<std::int32_t> nodes, dirs;
    for (std::int16_t c : layout.responses) nodes.push_back(SplitDofCode(c).point);
    for (std::int16_t c : layout.responses) dirs.push_back(SplitDofCode(c).direction);
    vars.push_back({"response_node", Int32Column(std::move(nodes))});
    std::vector<std::int32_t> refNodes, refDirs;
    for (std::int16_t c : layout.references) refNodes.push_back(SplitDofCode(c).point);
    for (std::int16_t c : layout.references) refDirs.push_back(SplitDofCode(c).direction);
    vars.push_back({"reference_node", Int32Column(std::move(refNodes))});
    vars.push_back({"response_dir", Int32Column(std::move(dirs))});
    vars.push_back({"reference_dir", Int32Column(std::move(refDirs))});
  }
  vars.push_back({"measurements", MeasurementsOf(measurements)});
  contents.notes = std::move(layout.notes);
  return contents;
}

// Checks frf, coh and measurements in that order and returns only the first one over
// kMatVariableLimit. Every product is computed in 64 bits from dimensions alone.
std::optional<MatOversize> MatVariablePastLimit(std::uint64_t nf, std::uint64_t responses,
                                                std::uint64_t references,
                                                std::uint64_t measurementPoints,
                                                std::uint64_t complexPoints) {
  const std::vector<std::uint64_t> cube{nf, responses, references};
  const std::array<MatOversize, 3> sizes{{
      {"frf", 8 + MatNumericBytes(cube, 8, true, 3)},
      {"coh", 8 + MatNumericBytes(cube, 8, false, 3)},
      // x and y of every measurement, imaginary parts too, and a little for each element.
      {"measurements", 8 * (2 * measurementPoints + complexPoints)},
  }};
  for (const MatOversize& s : sizes)
    if (s.bytes > kMatVariableLimit) return s;
  return std::nullopt;
}

std::string MatProgramText() { return UffProgramText(); }

// Formats a UTC instant as weekday, month abbreviation, two-digit day, hh:mm:ss and year,
// separated by blanks.
std::string MatCreatedText(std::int64_t secondsSinceEpoch) {
  using namespace std::chrono;
  const sys_seconds moment{seconds{secondsSinceEpoch}};
  // floor, rather than truncation, keeps the clock between 0 and 86399 seconds even for instants
  // before the epoch.
  const sys_days day = floor<days>(moment);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> clock{moment - day};
  static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed",
                                                    "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Pads single digits with a leading zero: 7 becomes "07", while 12 stays "12".
  auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return std::string(kDays[weekday{day}.c_encoding()]) + " " +
         kMonths[static_cast<unsigned>(ymd.month()) - 1] + " " +
         two(static_cast<unsigned>(ymd.day())) + " " + two(clock.hours().count()) + ":" +
         two(clock.minutes().count()) + ":" + two(clock.seconds().count()) + " " +
         std::to_string(static_cast<int>(ymd.year()));
}

// Prefers SourceDateEpoch's value, then the run's start time (so every file of one run carries the
// same stamp), and falls back to the current clock only when neither exists.
std::string MatCreatedAt(std::optional<std::int64_t> runStarted) {
  if (auto epoch = SourceDateEpoch()) return MatCreatedText(*epoch);
  if (runStarted) return MatCreatedText(*runStarted);
  using namespace std::chrono;
  return MatCreatedText(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// Program and creation time are joined into the MAT file's text header line.
std::string MatHeaderLine(std::string_view program, std::string_view created) {
  return "MATLAB 5.0 MAT-file, Platform: " + std::string(program) +
         ", Created on: " + std::string(created);
}

// The first ready MAT export opens the file and fixes its name and settings; later settings do not
// change them until Close. Whether anything was gathered, the last group closes the file, and a
// failed close clears written only if this call gathered something.
ExportResult MatWriter::Commit(const PreparedExport& prepared, const ExportSettings& settings,
                               bool lastGroup, MessageSink& sink) {
  ExportResult result;
  if (prepared.ready && prepared.mat) {
    if (!open_) {
      open_ = true;
      name_ = settings.matFileName;
      settings_ = settings;
    }
    gathered_.push_back(prepared.matMeasurement);
    result.written = true;
  }
  result.currentFileName = open_ ? name_ : settings.matFileName;
  if (lastGroup && !Close(sink) && result.written) {
    result.written = false;
  }
  return result;
}

bool MatWriter::Close(MessageSink& sink) {
  if (!open_) return true;
  // The state is reset before any check, so a refused or failed file does not stay open with stale
  // measurements.
  open_ = false;
  const std::vector<MatMeasurement> gathered = std::move(gathered_);
  gathered_.clear();
  const std::string name = std::move(name_);
  auto warn = [&](std::string text) {
    sink.Show({std::string(texts::kWarningPrefix) + text, texts::kMatTitle,
               MessageIcon::Exclamation, name});
  };
  // The sizes first, from the dimensions, before any memory is spent on them.
  const MatNotes notes = MatNotesOf(gathered);
  {
    std::vector<std::int16_t> responses, references;
    // The counts mirror LayoutOf's axis and DOF indexing but use only the dimensions, so an
    // oversized file is refused before its NaN-filled cubes are allocated. The point total covers
    // every measurement, whatever its kind.
    std::uint64_t nf = 0, points = 0, complexPoints = 0;
    bool axisSeen = false;
    const MatMeasurement* axis = nullptr;
    for (const MatMeasurement& m : gathered) {
      points += m.points;
      if (m.complex) complexPoints += m.points;
      if (!InMatrix(m.kind)) continue;
      if (!axisSeen) {
        axisSeen = true;
        axis = &m;
        nf = m.points;
      }
      if (!SameAxis(m, *axis)) continue;
      IndexIn(responses, m.dofCodeB);
      IndexIn(references, m.dofCodeA);
    }
    // Too large: a single message is shown and nothing is written, and the warnings below are not
    // shown.
    if (auto past = MatVariablePastLimit(nf, responses.size(), references.size(), points,
                                         complexPoints)) {
      sink.Show({FillText(texts::kMatTooLarge, {name, past->variable, std::to_string(past->bytes)}),
                 texts::kMatTitle, MessageIcon::Exclamation, name});
      return false;
    }
  }
  if (!notes.otherAxis.empty())
    warn(FillText(texts::kMatOtherAxis, {Joined(notes.otherAxis)}));
  if (!notes.otherUnits.empty())
    warn(FillText(texts::kMatOtherUnits, {notes.frfUnit, Joined(notes.otherUnits)}));
  for (const MatNotes::Repeated& r : notes.repeated)
    warn(FillText(texts::kMatRepeatedPair, {r.kind, r.response, r.reference, Joined(r.sources)}));

  // Program and creation time are computed once, so the header line and the variables carry the
  // same text.
  const std::string program = MatProgramText();
  const std::string created = MatCreatedAt(settings_.runStarted);
  std::string bytes;
  {
    // The scope frees the assembled variables before the file is written, leaving only the encoded
    // bytes alive.
    const MatContents contents = AssembleMatContents(gathered, program, created);
    bytes = EncodeMatFile(MatHeaderLine(program, created), contents.variables);
  }
  const auto path = OutputPath(settings_.DestinationPath, name);
  // A destination that OutputPath cannot resolve is reported as PathNotFound, the same way as a
  // failed write.
  const auto failure = path ? WriteFileAtomically(*path, bytes, settings_.protectedFiles)
                            : std::optional<Failure>(Failure::PathNotFound);
  if (failure) {
    ReportFileFailure(*failure, name, sink);
    return false;
  }
  return true;
}

}  // namespace kt
