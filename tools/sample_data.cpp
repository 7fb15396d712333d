/*
 * Builds the sample analyser files from a three-mass bracket model and writes them, together with
 * the geometry, DOF and mode tables, as files in a folder. SampleSet computes every file's values
 * from Bracket's natural frequencies and damping and from Participation's mode shapes. It seeds
 * its own Noise per file, so the set repeats exactly. MakeAnalyserFile turns each SampleFile into
 * bytes through HeaderOf and AppendPart. WriteSampleSet and WriteTables write each result with
 * WriteFileAtomically and throw on the first failure. SampleDofTableCsv and SampleModesCsv build
 * their rows from the same DofText, PointName, Bracket and Participation, so they name the same
 * files, frequencies and shapes as SampleSet.
 */
#include "tools/sample_data.h"

#include <cstdio>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <complex>
#include <initializer_list>
#include <numbers>
#include <stdexcept>

#include "core/atomic_file.h"
#include "core/byte_order.h"
#include "core/measurement.h"
#include "core/reader.h"

namespace kt {

namespace {

// Cuts text to width bytes or pads it with blanks to exactly width: "Hz" at width 8 becomes "Hz"
// followed by six blanks.
std::string Padded(const std::string& text, std::size_t width) {
  std::string s = text.substr(0, std::min(text.size(), width));
  s.resize(width, ' ');
  return s;
}

// Only the texts, units, type code, DataLength and abscissa range come from f; every other header
// value is the same constant for every file, whatever its kind.
MeasurementHeader HeaderOf(const SampleFile& f) {
  MeasurementHeader h;
  h.HeaderText1 = Padded(f.headerText1, 80);
  h.HeaderText2 = Padded(f.headerText2, 48);
  h.IntGroup1 = {f.typeCode, 8, 2, f.dataLength, 0};
  h.FloatGroup1 = {1.0f, 0.0f};
  h.IntGroup2 = {400, 1024, 0, 1, 0};
  h.DoubleGroup1 = {1280.0, 0.8, 0.0};
  h.FloatGroup2 = {0.0f, 0.0f};
  h.ShortText1 = Padded(f.abscissaUnit, 8);
  h.ShortText2 = Padded(f.ordinateUnit, 8);
  h.FloatGroup3 = {1.0f, 1.0f};
  h.ShortText3 = Padded("KT2710", 8);
  h.IntGroup3 = {1996, 5, 14, 10, 32, 0};
  h.FloatValue1 = 0.0f;
  h.IntGroup4 = {0, 0};
  h.FloatGroup4 = {0.0f, 0.0f};
  h.AbscissaRange = {f.abscissaStart, f.abscissaEnd};
  h.IntGroup5 = {0, 0, 0, 0};
  h.FloatValue2 = 0.0f;
  return h;
}

// Grows out by exactly 4 * count zero bytes, then stores at most count values big-endian over
// them. Values past values.size() stay as zero bytes, and values past count are dropped: with
// count 401 and 3 values, 398 zeroed floats follow the three.
void AppendPart(std::string& out, const std::vector<float>& values, std::size_t count) {
  const std::size_t at = out.size();
  out.resize(at + 4 * count, '\0');
  for (std::size_t k = 0; k < std::min(count, values.size()); ++k)
    StoreBE32f(out.data() + at + 4 * k, values[k]);
}

// Deterministic noise: splitmix64, so the set is the same on every machine.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  // Keeps the top 53 bits of the mixed word and scales them by 2^-53, so the result fits a double
  // exactly and never reaches 1.
  double Uniform() {  // [0, 1)
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
  // Maps Uniform onto [-1, 1).
  double Symmetric() { return 2 * Uniform() - 1; }

 private:
  // Each call to Uniform advances this, so a value depends only on the seed and on how many draws
  // came before it.
  std::uint64_t state_;
};

using Complex = std::complex<double>;
using Modes = std::array<double, 3>;

// The bracket: three masses in a chain on springs, with proportional damping. Its natural
// frequencies come from the model; how strongly each measurement point and direction takes
// part in each mode is laid down as mode shapes over the four points.
struct Bracket {
  std::array<double, 3> mass{1.2, 0.9, 0.6};             // kg
  std::array<double, 3> stiffness{1.0e6, 1.6e6, 1.4e6};  // N/m: ground-1, 1-2, 2-3
  double alpha = 20.0;                                   // 1/s, mass-proportional damping
  double beta = 0.8e-5;                                  // s, stiffness-proportional damping
  // Filled by the constructor from mass and stiffness; changing those afterwards leaves omega and
  // zeta as they were.
  Modes omega{};                                         // rad/s, ascending
  Modes zeta{};

  // Solves the symmetric 3x3 eigenproblem by the trigonometric method: shift by a third of the
  // trace, scale, then read the three roots off one arccosine.
  Bracket() {
    // Eigenvalues of the symmetric M^-1/2 K M^-1/2, in closed form.
    const auto& k = stiffness;
    const double s0 = std::sqrt(mass[0]), s1 = std::sqrt(mass[1]), s2 = std::sqrt(mass[2]);
    // a, d and f are the diagonal of M^-1/2 K M^-1/2 for a chain grounded at mass 1: a carries
    // both springs on mass 1, d both springs on mass 2, and f only the last spring.
    const double a = (k[0] + k[1]) / mass[0], d = (k[1] + k[2]) / mass[1], f = k[2] / mass[2];
    const double b = -k[1] / (s0 * s1), e = -k[2] / (s1 * s2);  // the (1,3) term is 0
    // q is a third of the trace, and p2 is the sum of the squares of all entries of A - qI, with
    // each off-diagonal counted twice. B = (A - qI)/p then has eigenvalues 2cos(phi + 2πj/3),
    // where cos(3 phi) = det(B)/2.
    const double q = (a + d + f) / 3;
    const double p2 = (a - q) * (a - q) + (d - q) * (d - q) + (f - q) * (f - q) + 2 * (b * b + e * e);
    const double p = std::sqrt(p2 / 6);
    const double b11 = (a - q) / p, b22 = (d - q) / p, b33 = (f - q) / p;
    const double b12 = b / p, b23 = e / p;
    // det(B) expanded along the first row; B13 is 0, and B21 equals B12 and B32 equals B23 by
    // symmetry.
    const double det = b11 * (b22 * b33 - b23 * b23) - b12 * (b12 * b33);
    // The clamp stops rounding from pushing det/2 just past ±1, where acos would give NaN.
    const double phi = std::acos(std::clamp(det / 2, -1.0, 1.0)) / 3;
    const double largest = q + 2 * p * std::cos(phi);
    const double smallest = q + 2 * p * std::cos(phi + 2 * std::numbers::pi / 3);
    // The trace is 3q, so the middle eigenvalue is what remains after the largest and the
    // smallest. lambda ascends because phi lies in [0, π/3].
    const Modes lambda{smallest, 3 * q - largest - smallest, largest};
    for (std::size_t r = 0; r < 3; ++r) {
      omega[r] = std::sqrt(lambda[r]);
      // Proportional damping keeps the undamped modes uncoupled, so each ratio depends on its own
      // omega alone. Near 86 Hz, omega ≈ 540 rad/s gives 20/1080 + 0.8e-5 * 540/2 ≈ 0.0185 +
      // 0.0022 ≈ 0.021.
      zeta[r] = alpha / (2 * omega[r]) + beta * omega[r] / 2;
    }
  }

  double NaturalHz(std::size_t r) const { return omega[r] / (2 * std::numbers::pi); }

  // Accelerance (m/s2)/N at the response for a unit force at the excitation, from their
  // participation in the three mass-normalised modes.
  Complex Accelerance(double hz, const Modes& response, const Modes& excitation) const {
    // Sums each mode's receptance, response times excitation over (omega² - w² + i 2 zeta omega
    // w), then multiplies by -w² to turn displacement into acceleration. At 0 Hz that factor makes
    // the result exactly 0.
    const double w = 2 * std::numbers::pi * hz;
    Complex receptance = 0;
    for (std::size_t r = 0; r < 3; ++r)
      receptance += response[r] * excitation[r] /
                    Complex(omega[r] * omega[r] - w * w, 2 * zeta[r] * omega[r] * w);
    return -w * w * receptance;
  }
};

// How a point (0 to 3) in a direction (X, Y, Z) takes part in each mode, 1/sqrt(kg): first
// bending mostly in Z, torsion mostly in Y, second bending mostly in X.
Modes Participation(int point, int direction) {
  // Each mode's shape along the points is sin((r+1) π (point+1)/5), scaled by this weight and by
  // 1/sqrt(0.8). For mode 1 at point 0 in Z: sin(π/5) ≈ 0.588, times 1.0, divided by 0.894 gives ≈
  // 0.657.
  constexpr double weight[3][3] = {{0.25, 0.4, 1.0}, {0.3, 1.0, 0.5}, {1.0, 0.4, 0.6}};
  Modes v{};
  for (std::size_t r = 0; r < 3; ++r)
    v[r] = std::sin(static_cast<double>(r + 1) * std::numbers::pi * (point + 1) / 5) *
           weight[r][static_cast<std::size_t>(direction)] / std::sqrt(0.8);
  return v;
}

constexpr std::int32_t kLines = 400;
constexpr double kSpanHz = 500.0;
constexpr const char* kDirections = "XYZ";
constexpr int kResponsePoint = 0, kResponseDirection = 2;  // accelerometer at 1Z
// Rate of the hammer record's samples, and also the rate Spectrum assumes for its dt.
constexpr double kSampleRate = 1280.0;

double LineHz(std::int32_t k) { return kSpanHz * k / kLines; }

// Point 0 in direction 2 gives "1Z"; direction must be 0 to 2 to index kDirections.
std::string DofText(int point, int direction) {
  return std::to_string(point + 1) + kDirections[direction];
}

// Lower-cased DOF with a fixed leading zero: point 0 in direction 0 gives "01x", and point 9 would
// give "010x".
std::string PointName(int point, int direction) {
  std::string name = "0" + std::to_string(point + 1);
  name += static_cast<char>(kDirections[direction] - 'A' + 'a');
  return name;
}

// The hammer's force, a half-sine of 4 ms with a little amplifier noise.
std::vector<float> HammerRecord(std::int32_t n, Noise& noise) {
  // n + 1 samples, the N + 1 values a part holds for DataLength n. SampleSet passes 800, so 801
  // samples cover 0 to 625 ms.
  std::vector<float> force(static_cast<std::size_t>(n) + 1);
  // The pulse starts at 20 ms, sample 25.6, so samples 26 to 30 (20.3 to 23.4 ms) fall inside the
  // 4 ms half-sine.
  const double t0 = 0.02, width = 0.004, peak = 180.0;
  for (std::size_t k = 0; k < force.size(); ++k) {
    const double t = static_cast<double>(k) / kSampleRate;
    // A noise value is drawn for every sample, inside the pulse or not, so each record takes
    // exactly n + 1 draws.
    double f = 0.15 * noise.Symmetric();
    if (t >= t0 && t <= t0 + width) f += peak * std::sin(std::numbers::pi * (t - t0) / width);
    force[k] = static_cast<float>(f);
  }
  return force;
}

// The force spectrum of a record, N s, at one frequency.
Complex Spectrum(const std::vector<float>& record, double hz) {
  // A direct Fourier sum at one frequency, costing one term per sample. Times dt it approximates
  // the continuous transform in N s; SampleSet calls it on each of 401 lines over 801 samples.
  Complex sum = 0;
  const double dt = 1.0 / kSampleRate;
  for (std::size_t k = 0; k < record.size(); ++k)
    sum += static_cast<double>(record[k]) *
           std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(k) * dt);
  return sum * dt;
}

// Fills the fields that every spectral file shares, DataLength 400 over 0 to 500 Hz; the caller
// adds the values.
SampleFile Spectral(std::string name, std::int32_t typeCode, std::string what,
                    std::string dofs, std::string unit) {
  SampleFile f;
  f.name = std::move(name);
  f.typeCode = typeCode;
  f.dataLength = kLines;
  f.abscissaStart = 0.0;
  f.abscissaEnd = kSpanHz;
  f.headerText1 = "KT2710  " + what + "  BRACKET ASSY ROVING HAMMER  RUN 3  " + dofs;
  f.headerText2 = "LIN AVG 8  RECT  0-500Hz 400 LINES  14-MAY-96";
  f.abscissaUnit = "Hz";
  f.ordinateUnit = std::move(unit);
  return f;
}

}  // namespace

// Starts with kDataOffset filler bytes and lets EncodeHeader write over their start, so the data
// block always begins at kDataOffset.
std::string MakeAnalyserFile(const SampleFile& file) {
  std::string out(kDataOffset, static_cast<char>(0xA5));
  EncodeHeader(HeaderOf(file), out.data());
  // A DataLength in 0..kMaxDataLength fixes each part at N + 1 values, padding or cutting re and
  // im. Outside that range, negative included, each part takes exactly as many values as its
  // vector holds.
  const bool countFromLength = file.dataLength >= 0 && file.dataLength <= kMaxDataLength;
  const std::size_t reals =
      countFromLength ? static_cast<std::size_t>(file.dataLength) + 1 : file.re.size();
  const std::size_t imags =
      countFromLength ? static_cast<std::size_t>(file.dataLength) + 1 : file.im.size();
  AppendPart(out, file.re, reals);
  const MeasurementKind kind = KindOfTypeCode(file.typeCode);
  // The imaginary part follows for a two-part kind, or for an unknown code whose im has values;
  // for a known one-part kind im is left out even when filled.
  if (IsTwoPart(kind) || (kind == MeasurementKind::Unknown && !file.im.empty()))
    AppendPart(out, file.im, imags);
  // Applied last, so fileSize can cut into the header or the data, or pad past them with zeros.
  if (file.fileSize) out.resize(*file.fileSize, '\0');
  return out;
}

// Files come in a fixed order: for points 0 to 3 and directions X, Y, Z, an FRF then its
// coherence, 24 files; then the time record, APS and CPS, 27 in all.
std::vector<SampleFile> SampleSet() {
  const Bracket bracket;
  const Modes response = Participation(kResponsePoint, kResponseDirection);
  const std::string fixed = DofText(kResponsePoint, kResponseDirection);
  const auto lines = static_cast<std::size_t>(kLines) + 1;
  std::vector<SampleFile> set;

  for (int point = 0; point < 4; ++point) {
    for (int direction = 0; direction < 3; ++direction) {
      // One seed per point and direction, offset by point * 3 + direction, so each pair's noise
      // does not depend on the loop order.
      Noise noise(std::uint64_t{0x4B54323731300000} +
                  static_cast<std::uint64_t>(point * 3 + direction));
      const Modes excitation = Participation(point, direction);
      const std::string dofs = "A:" + DofText(point, direction) + " B:" + fixed;

      std::vector<Complex> h(lines);
      double peak = 0;
      for (std::size_t k = 0; k < lines; ++k) {
        h[k] = bracket.Accelerance(LineHz(static_cast<std::int32_t>(k)), response, excitation);
        peak = std::max(peak, std::abs(h[k]));
      }
      // The floor is 0.3% of this FRF's largest magnitude, so coherence drops where |h| is small
      // compared with the peak.
      const double floor = 0.003 * peak;

      SampleFile frf = Spectral("h" + PointName(point, direction) + ".dat", 131, "FRF H(B/A)",
                                dofs, "m/s2/N");
      SampleFile coh =
          Spectral("c" + PointName(point, direction) + ".dat", 137, "COHERENCE", dofs, "");
      for (std::size_t k = 0; k < lines; ++k) {
        const double hz = LineHz(static_cast<std::int32_t>(k));
        // Output noise the averaging leaves, and leakage at the sharp peaks.
        const double signal = std::norm(h[k]);
        // Where |h| equals the floor, gamma starts at 0.5; at the peak it is 1/(1 + 0.003²),
        // nearly 1.
        double gamma = signal / (signal + floor * floor);
        // Each mode cuts gamma in a Gaussian dip 2.5 Hz wide around its natural frequency; at the
        // resonance itself the factor is 0.88.
        for (std::size_t r = 0; r < 3; ++r)
          gamma *= 1 - 0.12 * std::exp(-std::pow((hz - bracket.NaturalHz(r)) / 2.5, 2));
        // A further random loss of up to 1%, then clamped to [0, 1].
        gamma = std::clamp(gamma * (1 - 0.01 * noise.Uniform()), 0.0, 1.0);
        coh.re.push_back(static_cast<float>(gamma));

        // The random error of an estimate from 8 averages at that coherence.
        const double error =
            gamma > 0 ? std::min(std::sqrt((1 - gamma) / (16 * gamma)), 3.0) : 0.0;
        // Scales h by 1 plus a complex error whose size is at most 0.7 * error * sqrt(2); with the
        // draw for gamma, each line takes three draws.
        const Complex measured =
            h[k] * (1.0 + error * 0.7 * Complex(noise.Symmetric(), noise.Symmetric()));
        frf.re.push_back(static_cast<float>(measured.real()));
        frf.im.push_back(static_cast<float>(measured.imag()));
      }
      set.push_back(std::move(frf));
      set.push_back(std::move(coh));
    }
  }

  // One hammer blow at 1Z with the accelerometer at 1Z: its time record and spectra.
  Noise noise(0x4B54323731300100ull);
  SampleFile time;
  time.name = "time01z.dat";
  time.typeCode = 101;
  time.dataLength = 800;
  time.abscissaStart = 0.0;
  time.abscissaEnd = (time.dataLength - 1) / kSampleRate;
  time.headerText1 = "KT2710  TIME CH A  BRACKET ASSY ROVING HAMMER  RUN 3  A:1Z";
  time.headerText2 = "TRIG CH A +5%  PRETRIG 20ms  1280 S/s 14-MAY-96";
  time.abscissaUnit = "s";
  time.ordinateUnit = "N";
  // The record's own Noise, seeded apart from the twelve FRF seeds, so the blow's data does not
  // depend on the FRF loop.
  time.re = HammerRecord(time.dataLength, noise);

  const std::string dofs = "A:" + fixed + " B:" + fixed;
  // The run takes an APS (like a TIME record) as the roving channel's, A: the hammer's.
  SampleFile aps = Spectral("aps01z.dat", 121, "APS CH A", "A:" + fixed, "N2");
  SampleFile cps = Spectral("cps01z.dat", 125, "CPS A*B", dofs, "N m/s2");
  for (std::size_t k = 0; k < lines; ++k) {
    const double hz = LineHz(static_cast<std::int32_t>(k));
    // Each line's force spectrum comes from the time record itself, so APS and CPS agree with
    // time01z.dat; the response is the driving-point accelerance at 1Z times that force.
    const Complex force = Spectrum(time.re, hz);
    const Complex accel = bracket.Accelerance(hz, response, response) * force;
    // |F|² is real, so aps gets no imaginary values.
    aps.re.push_back(static_cast<float>(std::norm(force)));
    // conj(F) * H * F = H |F|², so the cross spectrum carries the accelerance's phase.
    const Complex cross = std::conj(force) * accel;
    cps.re.push_back(static_cast<float>(cross.real()));
    cps.im.push_back(static_cast<float>(cross.imag()));
  }
  set.push_back(std::move(time));
  set.push_back(std::move(aps));
  set.push_back(std::move(cps));
  return set;
}

// The error from create_directories is dropped, so a folder that cannot be made shows up as the
// first file's write failure. Files written before a throw stay on disk.
std::vector<std::filesystem::path> WriteSampleSet(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::vector<std::filesystem::path> written;
  for (const SampleFile& file : SampleSet()) {
    const std::filesystem::path target = dir / file.name;
    if (auto failure = WriteFileAtomically(target, MakeAnalyserFile(file)))
      throw std::runtime_error("cannot write " + target.string() + ": " +
                               FailureDescription(*failure));
    written.push_back(target);
  }
  return written;
}

std::string SampleNodesCsv() {
  // The arm's points 1 to 5 along X from the plate, the plate's corners 6 to 9.
  return "node,x,y,z\n"
         "1,0,0,0\n"
         "2,0.05,0,0\n"
         "3,0.1,0,0\n"
         "4,0.15,0,0\n"
         "5,0.2,0,0\n"
         "6,0,-0.04,-0.04\n"
         "7,0,0.04,-0.04\n"
         "8,0,0.04,0.04\n"
         "9,0,-0.04,0.04\n";
}

// Trace 2 returns to node 6, closing the plate's four corners into a square.
std::string SampleTracesCsv() {
  return "line,colour,nodes\n"
         "1,8,1,2,3,4,5\n"
         "2,11,6,7,8,9,6\n"
         "3,11,6,1,8,0,7,1,9\n";
}

namespace {

// Each table written whole into dir, which is made when missing.
std::vector<std::filesystem::path> WriteTables(
    const std::filesystem::path& dir,
    std::initializer_list<std::pair<const char*, std::string>> tables) {
  // Same handling as WriteSampleSet: the error from making the folder is dropped, and the first
  // failed write throws, leaving earlier tables on disk.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::vector<std::filesystem::path> written;
  for (const auto& [name, text] : tables) {
    const std::filesystem::path target = dir / name;
    if (auto failure = WriteFileAtomically(target, text))
      throw std::runtime_error("cannot write " + target.string() + ": " +
                               FailureDescription(*failure));
    written.push_back(target);
  }
  return written;
}

}  // namespace

std::vector<std::filesystem::path> WriteSampleGeometry(const std::filesystem::path& dir) {
  return WriteTables(dir, {{"nodes.csv", SampleNodesCsv()}, {"traces.csv", SampleTracesCsv()}});
}

// 24 rows for the FRF and coherence files in SampleSet's order, then three for the blow: 27 rows
// under the header.
std::string SampleDofTableCsv() {
  // Each hammer point's FRF and coherence alike: hammer (A) at the point, accelerometer (B) at
  // 1Z; the time record and spectra of the blow at 1Z.
  std::string table = "file,channel A DOF,channel B DOF\n";
  const std::string fixed = DofText(kResponsePoint, kResponseDirection);
  for (int point = 0; point < 4; ++point)
    for (int direction = 0; direction < 3; ++direction)
      for (const char* prefix : {"h", "c"})
        table += prefix + PointName(point, direction) + ".dat," + DofText(point, direction) +
                 "," + fixed + "\n";
  for (const char* name : {"time01z.dat", "aps01z.dat", "cps01z.dat"})
    table += std::string(name) + "," + fixed + "," + fixed + "\n";
  return table;
}

// Builds its own Bracket, so hz matches the frequencies the FRFs were computed from. 3 modes × 12
// DOFs give 36 rows.
std::string SampleModesCsv() {
  const Bracket bracket;
  std::string table = "mode,hz,dof,shape\n";
  for (std::size_t r = 0; r < 3; ++r)
    for (int point = 0; point < 4; ++point)
      for (int direction = 0; direction < 3; ++direction) {
        // snprintf cuts any row longer than 95 characters instead of writing past line.
        char line[96];
        std::snprintf(line, sizeof line, "%zu,%.6f,%s,%.6f\n", r + 1, bracket.NaturalHz(r),
                      DofText(point, direction).c_str(), Participation(point, direction)[r]);
        table += line;
      }
  return table;
}

std::vector<std::filesystem::path> WriteSampleTables(const std::filesystem::path& dir) {
  return WriteTables(dir,
                     {{"dof-table.csv", SampleDofTableCsv()}, {"modes.csv", SampleModesCsv()}});
}

}  // namespace kt
