/*
 * Checks a MAT-file's bytes against what a run's measurements must give: the bytes are parsed by
 * ReadMatFile, each Expectation is turned into an Expected record computed from the measurement
 * header, raw data and export settings, and Compare walks the variables in a fixed order. Every
 * check helper throws a Difference carrying the first mismatch, and VerifyMatBytes catches it and
 * returns its text. The Expected list is built before any comparison, so an unencodable DOF label
 * is reported before the file's content is looked at.
 */
#include "readback/mat_file_verifier.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

#include "core/axis_units.h"
#include "core/dof_code.h"
#include "core/dof_list.h"
#include "core/si_scale.h"
#include "readback/mat_file_reader.h"

namespace kt {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One measurement as the file must hold it.
struct Expected {
  std::string source, kind, dofA, dofB, title, xUnit, yUnit, numerator, denominator;
  // The kind decides the point count, the two-part (complex) storage, the units and whether the
  // measurement enters the frf/coh matrix.
  MeasurementKind k = MeasurementKind::Unknown;
  std::int16_t codeA = 0, codeB = 0;
  // Kept as float so that axis values and axis equality follow float rounding exactly.
  float xStart = 0, xIncrement = 0;
  std::size_t points = 0;
  bool complex = false;
  std::vector<double> re, im;
  // Builds the abscissa in double from the float start and increment. For example, a start of 0
  // and an increment of 0.5 give X(400) = 200.
  double X(std::size_t i) const {
    return static_cast<double>(xStart) + static_cast<double>(i) * static_cast<double>(xIncrement);
  }
};

std::string Label(std::int16_t code) {
  const DofCodeParts p = SplitDofCode(code);
  // A negative code adds a leading "-" before the point number and direction letter.
  return (code < 0 ? "-" : "") + std::to_string(p.point) + DirectionLetterOf(code);
}

std::optional<Expected> ExpectedOf(const Expectation& e, std::string& why) {
  Expected x;
  const Measurement& m = *e.measurement;
  const MeasurementHeader& h = m.header;
  x.k = KindOfTypeCode(h.TypeCode());
  const auto a = EncodeDofLabel(LabelOfLine(e.lineA));
  const auto b = EncodeDofLabel(LabelOfLine(e.lineB));
  if (!a || !b) {
    why = m.SourceFileName + ": its DOF labels cannot be encoded";
    return std::nullopt;
  }
  x.codeA = *a;
  x.codeB = *b;
  x.source = m.SourceFileName;
  x.kind = KindNameOf(x.k);
  x.dofA = Label(x.codeA);
  x.dofB = Label(x.codeB);
  x.title = h.HeaderText1;
  const long long n = h.DataLength();
  // Time measurements hold DataLength points and every other kind holds one more. For example, an
  // FRF with DataLength 400 gives 401 points, and the count is never below 1.
  const long long numPoints = x.k == MeasurementKind::Time ? n : n + 1;
  x.points = static_cast<std::size_t>(std::max<long long>(numPoints, 1));
  x.xStart = static_cast<float>(h.AbscissaStart());
  // The end is rounded to float before the subtraction and the increment is rounded to float
  // again. For example, start 0, end 200 and 401 points give an increment of 200 / 400 = 0.5.
  const double span = static_cast<double>(static_cast<float>(h.AbscissaEnd())) -
                      static_cast<double>(x.xStart);
  x.xIncrement = numPoints > 1 ? static_cast<float>(span / static_cast<double>(numPoints - 1)) : 0.0f;
  const ExportSettings& s = e.settings;
  const auto units = OrdinateUnits(x.k, s.channels, s.RovingChannel());
  x.numerator = units[0].unitLabel;
  x.denominator = units[1].unitLabel;
  x.xUnit = AbscissaUnits(x.k).unitLabel;
  // FRF units read as "numerator/denominator". Other kinds use the numerator alone, with "NONE"
  // becoming empty text.
  x.yUnit = x.k == MeasurementKind::Frf ? x.numerator + "/" + x.denominator
                                        : (x.numerator == "NONE" ? "" : x.numerator);
  x.complex = IsTwoPart(x.k);
  const double factor = SiFactor(x.k, s.channels, s.RovingChannel());
  x.re.assign(x.points, 0.0);
  if (x.complex) x.im.assign(x.points, 0.0);
  // Points missing from RawData stay 0.0 because of the assign calls above.
  for (std::size_t i = 0; i < x.points && i < m.RawData.size(); ++i) {
    x.re[i] = static_cast<double>(SiValue(m.RawData[i].Re, factor));
    if (x.complex) x.im[i] = static_cast<double>(SiValue(m.RawData[i].Im, factor));
  }
  return x;
}

bool Same(double a, double b) {
  // Two NaNs always match; any other pair must be bit-identical, so 0.0 and -0.0 differ.
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string Shown(double v) {
  char text[32];
  // The %.17g format gives enough digits for a double to round-trip, so two values shown alike in
  // a message are alike in the file.
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// A place in an array of the given dimensions, from 1 as MATLAB counts: "(12, 1, 3)".
std::string Place(const std::vector<std::uint64_t>& dims, std::size_t index) {
  std::string s = "(";
  for (std::size_t d = 0; d < dims.size(); ++d) {
    // Takes the index apart column-major, as MATLAB lays arrays out. With dims {2, 3} and index 5:
    // 5 % 2 + 1 = 2, then index becomes 2 and 2 % 3 + 1 = 3, giving "(2, 3)".
    s += (d ? ", " : "") + std::to_string(index % dims[d] + 1);
    index /= static_cast<std::size_t>(dims[d] ? dims[d] : 1);
  }
  return s + ")";
}

struct Difference {
  std::string text;
};

void CheckShape(const MatValue& v, MatValue::Kind kind, std::vector<std::uint64_t> dims,
                bool complex, const std::string& name) {
  MatValue want;
  want.kind = kind;
  want.dims = std::move(dims);
  want.complex = complex;
  // Kind, dimensions and the complex flag must all match; the message shows both sides summarised.
  if (v.kind != kind || v.dims != want.dims || v.complex != complex)
    throw Difference{"variable '" + name + "': file " + MatValueSummary(v) + ", expected " +
                     MatValueSummary(want)};
}

// Relies on CheckShape having matched the dimensions first, since it indexes v.real and v.imag by
// the expected count. The real part is checked before the imaginary part at each index.
void CheckDoubles(const MatValue& v, const std::vector<double>& re, const std::vector<double>* im,
                  const std::string& name) {
  for (std::size_t i = 0; i < re.size(); ++i) {
    if (!Same(v.real[i], re[i]))
      throw Difference{"variable '" + name + "', " + Place(v.dims, i) + " real part: file " +
                       Shown(v.real[i]) + ", expected " + Shown(re[i])};
    if (im && !Same(v.imag[i], (*im)[i]))
      throw Difference{"variable '" + name + "', " + Place(v.dims, i) + " imaginary part: file " +
                       Shown(v.imag[i]) + ", expected " + Shown((*im)[i])};
  }
}

void CheckText(const MatValue& v, const std::string& want, const std::string& name) {
  // Empty text is expected as a 0x0 char array; any other text is expected as 1 by its length.
  CheckShape(v, MatValue::Kind::Char, {want.empty() ? 0u : 1u, want.size()}, false, name);
  const auto text = MatLatin1(v);
  if (!text || *text != want)
    throw Difference{"variable '" + name + "': file '" + text.value_or("?") + "', expected '" +
                     want + "'"};
}

void CheckColumn(const MatValue& v, const std::vector<double>& want, const std::string& name) {
  CheckShape(v, MatValue::Kind::Double, {want.size(), 1}, false, name);
  CheckDoubles(v, want, nullptr, name);
}

void CheckInt32(const MatValue& v, const std::vector<std::int32_t>& want, const std::string& name) {
  CheckShape(v, MatValue::Kind::Int32, {want.size(), 1}, false, name);
  for (std::size_t i = 0; i < want.size(); ++i)
    if (v.int32[i] != want[i])
      throw Difference{"variable '" + name + "', (" + std::to_string(i + 1) + ") : file " +
                       std::to_string(v.int32[i]) + ", expected " + std::to_string(want[i])};
}

void CheckLabels(const MatValue& v, const std::vector<std::int16_t>& codes, const std::string& name) {
  CheckShape(v, MatValue::Kind::Cell, {codes.size(), 1}, false, name);
  for (std::size_t i = 0; i < codes.size(); ++i)
    CheckText(v.elements[i], Label(codes[i]), name + "{" + std::to_string(i + 1) + "}");
}

bool SameAxis(const Expected& a, const Expected& b) {
  // Float bit patterns are compared, so the axes count as equal only when start and increment are
  // identical after rounding and the point counts agree.
  return std::bit_cast<std::uint32_t>(a.xStart) == std::bit_cast<std::uint32_t>(b.xStart) &&
         std::bit_cast<std::uint32_t>(a.xIncrement) == std::bit_cast<std::uint32_t>(b.xIncrement) &&
         a.points == b.points;
}

std::size_t IndexIn(std::vector<std::int16_t>& codes, std::int16_t code) {
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return i;
  // An unseen code is appended, so the lists keep the order in which codes first appear.
  codes.push_back(code);
  return codes.size() - 1;
}

void Compare(const MatFileContent& file, const std::vector<Expected>& xs) {
  // The matrix: FRFs and COHs on the first one's axis; FRFs in the first FRF's units.
  const Expected* axis = nullptr;
  std::string frfUnit;
  bool frfSeen = false;
  std::vector<std::int16_t> responses, references;
  std::vector<std::pair<const Expected*, std::pair<std::size_t, std::size_t>>> placed;
  for (const Expected& x : xs) {
    // Only FRF and COH enter the matrix, and the first such measurement fixes the axis.
    // Measurements on another axis, or FRFs whose units differ from the first FRF's, are left out
    // of the matrix but still appear in the measurements struct.
    if (x.k != MeasurementKind::Frf && x.k != MeasurementKind::Coh) continue;
    if (!axis) axis = &x;
    if (!SameAxis(x, *axis)) continue;
    if (x.k == MeasurementKind::Frf) {
      const std::string unit = x.numerator + "/" + x.denominator;
      if (!frfSeen) {
        frfSeen = true;
        frfUnit = unit;
      } else if (unit != frfUnit) {
        continue;
      }
    }
    // Rows come from codeB (response) and columns from codeA (reference).
    const std::size_t i = IndexIn(responses, x.codeB);
    const std::size_t j = IndexIn(references, x.codeA);
    placed.push_back({&x, {i, j}});
  }
  std::vector<std::string> names = {"program", "created"};
  if (axis) {
    names.insert(names.end(), {"f", "f_unit"});
    // fs is expected only when the axis starts at exactly 0.
    if (axis->xStart == 0.0f) names.push_back("fs");
    names.insert(names.end(), {"frf", "frf_unit", "measured", "coh", "response_dof",
                               "reference_dof", "response_node", "reference_node",
                               "response_dir", "reference_dir"});
  }
  names.push_back("measurements");
  std::string found;
  for (const auto& v : file.variables) found += (found.empty() ? "" : ", ") + v.name;
  std::string wanted;
  for (const auto& n : names) wanted += (wanted.empty() ? "" : ", ") + n;
  // The names and their order must match exactly. Because every name is known to be present after
  // this check, the later map lookups always find a value.
  if (found != wanted) throw Difference{"variables: file " + found + "; expected " + wanted};
  std::map<std::string, const MatValue*> v;
  for (const auto& named : file.variables) v[named.name] = &named.value;

  for (const char* name : {"program", "created"}) {
    const MatValue& t = *v[name];
    if (t.kind != MatValue::Kind::Char || t.dims.size() != 2 || t.dims[0] != 1 || !MatLatin1(t))
      throw Difference{std::string("variable '") + name + "': " + MatValueSummary(t) +
                       ", a line of text expected"};
  }
  if (axis) {
    const std::size_t nf = axis->points, no = responses.size(), ni = references.size();
    std::vector<double> f(nf);
    for (std::size_t k = 0; k < nf; ++k) f[k] = axis->X(k);
    CheckColumn(*v["f"], f, "f");
    CheckText(*v["f_unit"], "Hz", "f_unit");
    if (axis->xStart == 0.0f) {
      CheckShape(*v["fs"], MatValue::Kind::Double, {1, 1}, false, "fs");
      // For an axis starting at 0, fs is twice the last frequency. For example, a last value of
      // 200 gives fs 400.
      CheckDoubles(*v["fs"], {2.0 * f.back()}, nullptr, "fs");
    }
    // Cells with no measurement are expected to hold NaN, in both parts of frf and in coh.
    std::vector<double> re(nf * no * ni, kNaN), im(nf * no * ni, kNaN), coh(nf * no * ni, kNaN);
    std::vector<double> measured(no * ni, 0.0);
    for (const auto& [x, at] : placed) {
      // Column-major offset into [nf, no, ni]. For example, with nf 401 and no 2, response 1 and
      // reference 0 give base 401 * (1 + 2 * 0) = 401.
      const std::size_t base = nf * (at.first + no * at.second);
      for (std::size_t p = 0; p < nf; ++p) {
        if (x->k == MeasurementKind::Frf) {
          re[base + p] = x->re[p];
          im[base + p] = x->im[p];
        } else {
          coh[base + p] = x->re[p];
        }
      }
      // Only an FRF marks its cell as measured; a COH alone leaves the cell at 0.
      if (x->k == MeasurementKind::Frf) measured[at.first + no * at.second] = 1;
    }
    CheckShape(*v["frf"], MatValue::Kind::Double, {nf, no, ni}, true, "frf");
    CheckDoubles(*v["frf"], re, &im, "frf");
    CheckText(*v["frf_unit"], frfUnit, "frf_unit");
    const MatValue& m = *v["measured"];
    CheckShape(m, MatValue::Kind::Logical, {no, ni}, false, "measured");
    for (std::size_t i = 0; i < measured.size(); ++i)
      if (m.logical[i] != measured[i])
        throw Difference{"variable 'measured', " + Place(m.dims, i) + ": file " +
                         std::to_string(m.logical[i]) + ", expected " + Shown(measured[i])};
    CheckShape(*v["coh"], MatValue::Kind::Double, {nf, no, ni}, false, "coh");
    CheckDoubles(*v["coh"], coh, nullptr, "coh");
    CheckLabels(*v["response_dof"], responses, "response_dof");
    CheckLabels(*v["reference_dof"], references, "reference_dof");
    std::vector<std::int32_t> rn, rd, fn, fd;
    for (std::int16_t c : responses) rn.push_back(SplitDofCode(c).point), rd.push_back(SplitDofCode(c).direction);
    for (std::int16_t c : references) fn.push_back(SplitDofCode(c).point), fd.push_back(SplitDofCode(c).direction);
    CheckInt32(*v["response_node"], rn, "response_node");
    CheckInt32(*v["reference_node"], fn, "reference_node");
    CheckInt32(*v["response_dir"], rd, "response_dir");
    CheckInt32(*v["reference_dir"], fd, "reference_dir");
  }

  const MatValue& s = *v["measurements"];
  CheckShape(s, MatValue::Kind::Struct, {1, xs.size()}, false, "measurements");
  const std::vector<std::string> fields = {"source", "kind", "dof_a", "dof_b", "x",
                                           "y", "x_unit", "y_unit", "title"};
  // Once the field names are known to equal this list, each Field lookup below finds its field.
  if (s.fieldNames != fields) throw Difference{"variable 'measurements': other fields"};
  for (std::size_t k = 0; k < xs.size(); ++k) {
    const Expected& x = xs[k];
    const std::string at = "measurements(" + std::to_string(k + 1) + ").";
    CheckText(*s.Field(k, "source"), x.source, at + "source");
    CheckText(*s.Field(k, "kind"), x.kind, at + "kind");
    CheckText(*s.Field(k, "dof_a"), x.dofA, at + "dof_a");
    CheckText(*s.Field(k, "dof_b"), x.dofB, at + "dof_b");
    std::vector<double> xv(x.points);
    for (std::size_t p = 0; p < x.points; ++p) xv[p] = x.X(p);
    CheckColumn(*s.Field(k, "x"), xv, at + "x");
    CheckShape(*s.Field(k, "y"), MatValue::Kind::Double, {x.points, 1}, x.complex, at + "y");
    CheckDoubles(*s.Field(k, "y"), x.re, x.complex ? &x.im : nullptr, at + "y");
    CheckText(*s.Field(k, "x_unit"), x.xUnit, at + "x_unit");
    CheckText(*s.Field(k, "y_unit"), x.yUnit, at + "y_unit");
    CheckText(*s.Field(k, "title"), x.title, at + "title");
  }
}

}  // namespace

std::optional<std::string> VerifyMatBytes(std::string_view bytes,
                                          const std::vector<Expectation>& expected) {
  const MatReadResult read = ReadMatFile(bytes);
  // A file the reader refuses is reported with the reader's own text.
  if (!read.content) return read.problem;
  // The header text must begin with the MAT-file Level 5 marker.
  if (!read.content->headerText.starts_with("MATLAB 5.0 MAT-file"))
    return "header text: '" + read.content->headerText + "'";
  std::vector<Expected> xs;
  for (const Expectation& e : expected) {
    std::string why;
    auto x = ExpectedOf(e, why);
    if (!x) return why;
    xs.push_back(std::move(*x));
  }
  try {
    Compare(*read.content, xs);
  } catch (const Difference& d) {
    return d.text;
  }
  return std::nullopt;
}

std::optional<std::string> VerifyMatFile(const std::filesystem::path& path,
                                         const std::vector<Expectation>& expected) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string("cannot be read");
  // Reads the whole file into memory before verifying it.
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  return VerifyMatBytes(bytes, expected);
}

}  // namespace kt
