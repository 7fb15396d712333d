#include "core/reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/atomic_file.h"
#include "core/byte_order.h"
#include "core/path.h"
#include "core/shown_text.h"
#include "core/si_scale.h"
#include "core/text.h"
#include "core/texts.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace kt {

namespace {

// The header's fields in file order, with their widths: the one list of fields that both
// DecodeHeader and EncodeHeader walk. f is called with (field, width in bytes) for texts and
// with (field) for each number.
template <class Header, class Visitor>
void ForEachHeaderField(Header& h, Visitor&& f) {
  auto each = [&f](auto& group) {
    for (auto& v : group) f(v);
  };
  f(h.HeaderText1, 80);
  f(h.HeaderText2, 48);
  each(h.IntGroup1);
  each(h.FloatGroup1);
  each(h.IntGroup2);
  each(h.DoubleGroup1);
  each(h.FloatGroup2);
  f(h.ShortText1, 8);
  f(h.ShortText2, 8);
  each(h.FloatGroup3);
  f(h.ShortText3, 8);
  each(h.IntGroup3);
  f(h.FloatValue1);
  each(h.IntGroup4);
  each(h.FloatGroup4);
  each(h.AbscissaRange);
  each(h.IntGroup5);
  f(h.FloatValue2);
}

class HeaderDecoder {
 public:
  explicit HeaderDecoder(const char* p) : p_(p) {}
  void operator()(std::string& s, std::size_t width) {
    s.assign(p_, width);
    p_ += width;
  }
  void operator()(std::int32_t& v) { v = SwapLong(Take(4)); }
  void operator()(float& v) { v = SwapSingle(Take(4)); }
  void operator()(double& v) { v = SwapDouble(Take(8)); }

 private:
  const char* Take(std::size_t n) {
    const char* at = p_;
    p_ += n;
    return at;
  }
  const char* p_;
};

class HeaderEncoder {
 public:
  explicit HeaderEncoder(char* p) : p_(p) {}
  void operator()(const std::string& s, std::size_t width) {
    const std::size_t n = std::min(s.size(), width);
    std::copy_n(s.data(), n, p_);
    std::fill(p_ + n, p_ + width, ' ');
    p_ += width;
  }
  void operator()(std::int32_t v) { StoreBE32(Take(4), v); }
  void operator()(float v) { StoreBE32f(Take(4), v); }
  void operator()(double v) { StoreBE64f(Take(8), v); }

 private:
  char* Take(std::size_t n) {
    char* at = p_;
    p_ += n;
    return at;
  }
  char* p_;
};

bool DataLengthInRange(std::int32_t n) { return n >= 0 && n <= kMaxDataLength; }

std::size_t DataBlockSize(MeasurementKind kind, std::int32_t n) {
  const std::size_t parts = IsTwoPart(kind) ? 2 : 1;
  return parts * 4 * (static_cast<std::size_t>(n) + 1);
}

// The channel whose calibration factor a kind divides by.
int DivisorChannel(MeasurementKind kind, const ExportSettings& settings) {
  if (kind == MeasurementKind::Cps) return kChannelA;
  if (kind == MeasurementKind::Frf) return kChannelB;
  return settings.RovingChannel();
}

std::uint64_t NeededFileSize(const MeasurementHeader& h) {
  return kDataOffset + DataBlockSize(KindOfTypeCode(h.TypeCode()), h.DataLength());
}

FileProblem Truncated(std::uint64_t has, std::uint64_t needs) {
  return {.kind = FileProblemKind::Truncated,
          .number = static_cast<std::int64_t>(has),
          .needed = static_cast<std::int64_t>(needs)};
}

ReadOutcome Fail(FileProblem problem, FileProblem* why) {
  const ReadOutcome outcome = problem.kind == FileProblemKind::UnknownKind
                                  ? ReadOutcome::UnknownKind
                                  : ReadOutcome::Failed;
  if (why) *why = std::move(problem);
  return outcome;
}

// The header's first step: the header replaced, then the reader's rules in their order, the
// kind and scale set once the divisor is known to be sound. On Read the caller supplies the
// data block.
ReadOutcome BeginRead(Measurement& m, const char* header, const ExportSettings& settings,
                      FileProblem* why) {
  m.header = DecodeHeader(header);
  const std::optional<FileProblem> problem = HeaderProblem(m.header, settings);
  const bool scaleKnown = !problem || problem->kind == FileProblemKind::BadDataLength;
  if (scaleKnown) {
    const MeasurementKind kind = KindOfTypeCode(m.header.TypeCode());
    m.DataScale = ScaleOf(kind, settings);
    m.KindName = KindNameOf(kind);
  }
  return problem ? Fail(*problem, why) : ReadOutcome::Read;
}

// A finite value the scale pushes outside the float range (or makes NaN) is a read failure;
// one already infinite or NaN in the file is kept as it is.
// A value out of range, named by its point: value v of the data block is the real part of
// point v, or past the real parts the imaginary part of point v - points.
FileProblem ValueProblem(FileProblemKind kind, std::size_t value, std::size_t points) {
  FileProblem problem{.kind = kind};
  problem.number = static_cast<std::int64_t>(value % points);
  if (value >= points) problem.detail = kImaginaryPart;
  return problem;
}

bool ScaledOutOfRange(float raw, float scaled) { return !std::isfinite(scaled) && std::isfinite(raw); }

#if defined(__SSE2__) || defined(_M_X64)
// Four values from the file's bytes (most significant first).
__m128 LoadBigEndianFour(const char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i inWords = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
  return _mm_castsi128_ps(_mm_shufflehi_epi16(_mm_shufflelo_epi16(inWords, 0xB1), 0xB1));
}

// Four values scaled as ReadData scales one: in double, rounded to float once.
__m128 ScaleFour(__m128 raw, __m128d scale) {
  const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(scale, _mm_cvtps_pd(raw)));
  const __m128 high = _mm_cvtpd_ps(_mm_mul_pd(scale, _mm_cvtps_pd(_mm_movehl_ps(raw, raw))));
  return _mm_movelh_ps(low, high);
}

// Whether any of four values was finite and is not once scaled (ScaledOutOfRange).
bool AnyScaledOutOfRange(__m128 raw, __m128 scaled) {
  const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF), largest = _mm_set1_epi32(0x7F7FFFFF);
  auto notFinite = [&](__m128 v) {
    return _mm_cmpgt_epi32(_mm_and_si128(_mm_castps_si128(v), magnitude), largest);
  };
  return _mm_movemask_epi8(_mm_andnot_si128(notFinite(raw), notFinite(scaled))) != 0;
}
#endif

// block: the bytes from offset 512 on, possibly fewer than the data need. Values are
// numbered in the block, from 0, real parts first; a value out of range fails the read.
std::optional<FileProblem> ReadData(Measurement& m, std::string_view block) {
  const MeasurementKind kind = KindOfTypeCode(m.header.TypeCode());
  const auto points = static_cast<std::size_t>(m.header.DataLength()) + 1;
  const double scale = m.DataScale.value_or(1.0);
  const std::size_t available = block.size() / 4;
  const std::size_t reals = std::min(points, available);
  const std::size_t imags = IsTwoPart(kind) ? std::min(points, available - reals) : 0;
  // Every point is written once below, in one pass, so the array is sized but not cleared.
  m.MeasurementData.resize(points);
  DataPoint* out = m.MeasurementData.data();
  // Value v lies at 4v in the block; only values the block holds are looked at, so no
  // pointer is formed past its end (nor from the null data of an empty block).
  std::size_t outOfRange = SIZE_MAX;  // the first such value
  auto value = [&](std::size_t v) {
    const float raw = SwapSingle(block.data() + 4 * v);
    const auto scaled = static_cast<float>(scale * static_cast<double>(raw));
    if (ScaledOutOfRange(raw, scaled)) [[unlikely]]
      outOfRange = std::min(outOfRange, v);
    return scaled;
  };
  std::size_t k = 0;
#if defined(__SSE2__) || defined(_M_X64)
  // Four points at a time, the same values; a group with a value out of range goes one by
  // one, which names it. A scale of NaN too, whose NaN the one-by-one way picks as it does.
  if (!std::isnan(scale)) {
    const __m128d scales = _mm_set1_pd(scale);
    auto four = [&](std::size_t at, bool twoPart) {
      const __m128 reRaw = LoadBigEndianFour(block.data() + 4 * at);
      const __m128 imRaw = twoPart ? LoadBigEndianFour(block.data() + 4 * (points + at))
                                   : _mm_setzero_ps();
      const __m128 re = ScaleFour(reRaw, scales), im = twoPart ? ScaleFour(imRaw, scales) : imRaw;
      if (AnyScaledOutOfRange(reRaw, re) || AnyScaledOutOfRange(imRaw, im)) [[unlikely]] {
        for (std::size_t j = at; j < at + 4; ++j)
          out[j] = {value(j), twoPart ? value(points + j) : 0.0f};
        return;
      }
      _mm_storeu_ps(&out[at].Re, _mm_unpacklo_ps(re, im));
      _mm_storeu_ps(&out[at + 2].Re, _mm_unpackhi_ps(re, im));
    };
    for (; k + 4 <= imags; k += 4) four(k, true);
    if (imags == 0)
      for (; k + 4 <= reals; k += 4) four(k, false);
  }
#endif
  for (; k < imags; ++k) out[k] = {value(k), value(points + k)};
  for (; k < reals; ++k) out[k] = {value(k), 0.0f};
  for (; k < points; ++k) out[k] = DataPoint{};
  if (outOfRange == SIZE_MAX) return std::nullopt;
  return ValueProblem(FileProblemKind::ScaledOutOfRange, outOfRange, points);
}

// The values unscaled, for the complete UFF profile; laid out as ReadData lays out the scaled.
void ReadRawData(Measurement& m, std::string_view block) {
  const MeasurementKind kind = KindOfTypeCode(m.header.TypeCode());
  const auto points = static_cast<std::size_t>(m.header.DataLength()) + 1;
  const std::size_t available = block.size() / 4;
  const std::size_t reals = std::min(points, available);
  const std::size_t imags = IsTwoPart(kind) ? std::min(points, available - reals) : 0;
  m.RawData.assign(points, DataPoint{});
  auto value = [&](std::size_t v) { return SwapSingle(block.data() + 4 * v); };
  std::size_t k = 0;
  for (; k < imags; ++k) m.RawData[k] = {value(k), value(points + k)};
  for (; k < reals; ++k) m.RawData[k] = {value(k), 0.0f};
}

// The raw values kept for the complete profile; a finite one that its scale to SI units
// pushes past the float range fails the read, numbered as ReadData numbers values.
std::optional<FileProblem> KeepRawData(Measurement& m, std::string_view block,
                                       const ExportSettings& settings) {
  if (!settings.KeepsRawData()) {
    m.RawData.clear();
    return std::nullopt;
  }
  ReadRawData(m, block);
  const MeasurementKind kind = KindOfTypeCode(m.header.TypeCode());
  const double factor = SiFactor(kind, settings.channels, settings.RovingChannel());
  const std::size_t points = m.RawData.size();
  std::size_t outOfRange = SIZE_MAX;
  for (std::size_t k = 0; k < points; ++k) {
    const DataPoint raw = m.RawData[k];
    if (SiValueOutOfRange(raw.Re, SiValue(raw.Re, factor))) [[unlikely]]
      outOfRange = std::min(outOfRange, k);
    if (SiValueOutOfRange(raw.Im, SiValue(raw.Im, factor))) [[unlikely]]
      outOfRange = std::min(outOfRange, points + k);
  }
  if (outOfRange == SIZE_MAX) return std::nullopt;
  return ValueProblem(FileProblemKind::SiValueOutOfRange, outOfRange, points);
}

std::string ShownNumber(double v) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// "A 1e-200, B 1e-200": the calibration factors a kind's scale to SI units is formed from.
std::string FactorsOf(MeasurementKind kind, const ExportSettings& settings) {
  auto one = [&](int channel) {
    return std::string(channel == kChannelA ? "A " : "B ") +
           ShownNumber(settings.channels[static_cast<std::size_t>(channel)].CalibrationFactor);
  };
  if (kind == MeasurementKind::Cps || kind == MeasurementKind::Frf)
    return one(kChannelA) + ", " + one(kChannelB);
  return one(settings.RovingChannel());
}

// Why a measurement could not be opened, from the errno RegularFileReader::Open gave.
FileProblem OpenProblem(int e) {
  if (e == EISDIR) return FileProblem{.kind = FileProblemKind::Folder};
  if (e == EINVAL) return FileProblem{.kind = FileProblemKind::NotRegular};
  FileProblem problem{.kind = FileProblemKind::NotReadable};
  problem.failure = FailureFromErrno(e ? e : EIO);
  return problem;
}

// The most of a file a measurement can use: the header, the unread filler and the largest
// data block.
constexpr std::size_t kLargestUsedSize =
    kDataOffset + 2 * 4 * (static_cast<std::size_t>(kMaxDataLength) + 1);

// One read of an open file (of no more than a measurement can use) straight into memory, then
// judged as bytes: the size the opened file gave sizes the read.
ReadOutcome ReadOpenFile(Measurement& m, RegularFileReader& file, const ExportSettings& settings,
                         FileProblem* why) {
  // A file that gives no size may still hold bytes: as many as a measurement can use.
  const std::size_t wanted =
      file.Size() == 0
          ? kLargestUsedSize
          : static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kLargestUsedSize));
  // Only the bytes read are looked at, so the buffer needs no clearing.
  const auto bytes = std::make_unique_for_overwrite<char[]>(wanted);
  std::size_t got = 0;
  if (!file.Read(bytes.get(), wanted, got))
    return Fail(FileProblem{.kind = FileProblemKind::NotReadable}, why);
  // A file cut short is refused whole: no zeros stand in for the values it lacks.
  return ReadMeasurementBytes(m, std::string_view(bytes.get(), got), settings, why);
}

ReadOutcome ReadFile(Measurement& m, const std::filesystem::path& path,
                     const ExportSettings& settings, FileProblem* why) {
  RegularFileReader file;
  if (const int e = file.Open(path)) return Fail(OpenProblem(e), why);
  return ReadOpenFile(m, file, settings, why);
}

// A read's failure as the run reports it: once, the queued name as subject.
ReadOutcome ReportedRead(ReadOutcome outcome, const Measurement& m, FileProblem why,
                         MessageSink& sink) {
  if (outcome != ReadOutcome::Failed) return outcome;
  why.file = m.SourceFileName;
  sink.Show(Message{texts::kReadFailed, "", MessageIcon::Exclamation, m.SourceFileName,
                    ReasonText(why)});
  return outcome;
}

}  // namespace

MeasurementHeader DecodeHeader(const char* bytes320) {
  MeasurementHeader h;
  HeaderDecoder decoder(bytes320);
  ForEachHeaderField(h, decoder);
  return h;
}

void EncodeHeader(const MeasurementHeader& header, char* bytes320) {
  HeaderEncoder encoder(bytes320);
  ForEachHeaderField(header, encoder);
}

std::string UnsupportedKindText(const Measurement& m) {
  return FillText(texts::kRefusedKind,
                  {ShownName(m.SourceFileName), std::to_string(m.header.TypeCode())});
}

std::optional<double> ScaleOf(MeasurementKind kind, const ExportSettings& settings) {
  const double a = settings.channels[kChannelA].CalibrationFactor;
  const double b = settings.channels[kChannelB].CalibrationFactor;
  switch (kind) {
    case MeasurementKind::Time:
    case MeasurementKind::Aps: {
      const double roving = settings.channels[static_cast<std::size_t>(settings.RovingChannel())]
                                  .CalibrationFactor;
      if (roving == 0) return std::nullopt;
      return 1 / roving;
    }
    case MeasurementKind::Cps:
      if (a == 0) return std::nullopt;
      return (1 / a) * b;
    case MeasurementKind::Frf:
      if (b == 0) return std::nullopt;
      return a / b;
    case MeasurementKind::Coh: return 1.0;
    case MeasurementKind::Unknown: break;
  }
  return std::nullopt;
}

std::optional<FileProblem> HeaderProblem(const MeasurementHeader& header,
                                         const ExportSettings& settings) {
  const MeasurementKind kind = KindOfTypeCode(header.TypeCode());
  if (kind == MeasurementKind::Unknown) {
    FileProblem problem{.kind = FileProblemKind::UnknownKind};
    problem.number = header.TypeCode();
    return problem;
  }
  if (!ScaleOf(kind, settings)) {
    FileProblem problem{.kind = FileProblemKind::ZeroDivisor};
    problem.channel = DivisorChannel(kind, settings);
    return problem;
  }
  // The complete UFF profile divides a CPS by both factors, the classic scale by A's only.
  if (settings.KeepsRawData() && kind == MeasurementKind::Cps &&
      settings.channels[kChannelB].CalibrationFactor == 0) {
    FileProblem problem{.kind = FileProblemKind::ZeroDivisor};
    problem.channel = kChannelB;
    return problem;
  }
  if (settings.KeepsRawData() &&
      !SiFactorUsable(kind, settings.channels, settings.RovingChannel())) {
    FileProblem problem{.kind = FileProblemKind::SiScaleOutOfRange};
    problem.detail = FactorsOf(kind, settings);
    return problem;
  }
  if (!DataLengthInRange(header.DataLength())) {
    FileProblem problem{.kind = FileProblemKind::BadDataLength};
    problem.number = header.DataLength();
    return problem;
  }
  return std::nullopt;
}

std::optional<FileProblem> SizeProblem(const MeasurementHeader& header, std::uint64_t fileSize) {
  const std::uint64_t needed = NeededFileSize(header);
  if (fileSize >= needed) return std::nullopt;
  return Truncated(fileSize, needed);
}

ReadOutcome ReadMeasurementBytes(Measurement& m, std::string_view fileBytes,
                                 const ExportSettings& settings, FileProblem* why) {
  if (fileBytes.size() < kHeaderSize) {
    return Fail(Truncated(fileBytes.size(), kHeaderSize), why);
  }
  const ReadOutcome outcome = BeginRead(m, fileBytes.data(), settings, why);
  if (outcome != ReadOutcome::Read) return outcome;
  if (auto problem = SizeProblem(m.header, fileBytes.size())) return Fail(*problem, why);
  if (auto problem = ReadData(m, fileBytes.substr(kDataOffset))) return Fail(*problem, why);
  if (auto problem = KeepRawData(m, fileBytes.substr(kDataOffset), settings))
    return Fail(*problem, why);
  return ReadOutcome::Read;
}

FoundSource LookUpSourceFile(const std::string& name, const ExportSettings& settings,
                             SourceLookup& lookup, bool exactMissing) {
  FoundSource found;
  if (!IsPlainFileName(name)) {
    found.problem = FileProblem{.kind = FileProblemKind::NotPlainName, .file = name};
    return found;
  }
  SourceMatch match = lookup.Match(settings.sourceDirectory, name, exactMissing);
  found.path = std::move(match.path);
  if (found.path) return found;
  FileProblem problem{.kind = FileProblemKind::NotFound, .file = name};
  if (!match.caseVariants.empty()) {
    problem.kind = FileProblemKind::CaseVariants;
    for (const std::string& variant : match.caseVariants)
      problem.detail += (problem.detail.empty() ? "" : ", ") + ShownName(variant);
  } else if (match.folder) {
    problem.kind = FileProblemKind::Folder;
  } else {
    problem.detail = settings.sourceDirectory;
  }
  found.problem = std::move(problem);
  return found;
}

std::optional<FileProblem> SourceFileProblem(const std::string& name,
                                             const ExportSettings& settings,
                                             MeasurementHeader& header, SourceLookup& lookup) {
  FoundSource found = LookUpSourceFile(name, settings, lookup);
  if (!found.path) return found.problem;
  auto named = [&name](FileProblem problem) {
    problem.file = name;
    return std::optional<FileProblem>(std::move(problem));
  };
  RegularFileReader file;
  if (const int e = file.Open(*found.path)) return named(OpenProblem(e));
  std::array<char, kHeaderSize> bytes{};
  std::size_t got = 0;
  if (!file.Read(bytes.data(), bytes.size(), got))
    return named(FileProblem{.kind = FileProblemKind::NotReadable});
  if (got != bytes.size()) return named(Truncated(got, kHeaderSize));
  header = DecodeHeader(bytes.data());
  if (auto problem = HeaderProblem(header, settings)) return named(std::move(*problem));
  if (auto problem = SizeProblem(header, file.Size())) return named(std::move(*problem));
  return std::nullopt;
}

ReadOutcome ReadMeasurement(Measurement& m, const DofList& list, int groupIndex,
                            const ExportSettings& settings, MessageSink& sink) {
  SourceLookup lookup;
  return ReadMeasurement(m, list, groupIndex, settings, sink, lookup);
}

ReadOutcome ReadMeasurement(Measurement& m, const DofList& list, int groupIndex,
                            const ExportSettings& settings, MessageSink& sink,
                            SourceLookup& lookup) {
  auto fail = [&sink](std::string subject, std::string reason) {
    sink.Show(Message{texts::kReadFailed, "", MessageIcon::Exclamation, std::move(subject),
                      std::move(reason)});
    return ReadOutcome::Failed;
  };
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= list.size())
    return fail("", "");
  m.SourceFileName = Trim(list[static_cast<std::size_t>(groupIndex)]);
  // The look-up's first look, at the exact name, made by opening it: one call instead of a
  // look and an open. Whatever that does not open goes the look-up's whole way.
  bool exactMissing = false;
  if (lookup.order() == SourceLookup::Order::ExactFirst && !settings.sourceDirectory.empty() &&
      IsPlainFileName(m.SourceFileName)) {
    RegularFileReader file;
    const int e =
        file.Open(PathFromUtf8(AddBackslash(settings.sourceDirectory) + m.SourceFileName));
    if (e == 0) {
      // Spelled as queued, but another file matches it ignoring case: neither is guessed.
      if (auto variants = lookup.CaseVariants(settings.sourceDirectory, m.SourceFileName);
          !variants.empty()) {
        FoundSource found;
        found.problem = FileProblem{.kind = FileProblemKind::CaseVariants, .file = m.SourceFileName};
        for (const std::string& variant : variants)
          found.problem->detail += (found.problem->detail.empty() ? "" : ", ") + ShownName(variant);
        return ReadFoundMeasurement(m, found, settings, sink);
      }
      FileProblem why;
      const ReadOutcome outcome = ReadOpenFile(m, file, settings, &why);
      return ReportedRead(outcome, m, std::move(why), sink);
    }
    exactMissing = e == ENOENT;
  }
  return ReadFoundMeasurement(
      m, LookUpSourceFile(m.SourceFileName, settings, lookup, exactMissing), settings, sink);
}

ReadOutcome ReadFoundMeasurement(Measurement& m, const FoundSource& found,
                                 const ExportSettings& settings, MessageSink& sink) {
  auto fail = [&sink](std::string subject, std::string reason) {
    sink.Show(Message{texts::kReadFailed, "", MessageIcon::Exclamation, std::move(subject),
                      std::move(reason)});
    return ReadOutcome::Failed;
  };
  if (!found.path) return fail(m.SourceFileName, ReasonText(*found.problem));
  FileProblem why;
  const ReadOutcome outcome = ReadFile(m, *found.path, settings, &why);
  return ReportedRead(outcome, m, std::move(why), sink);
}

namespace {

// The extremes so far: values as compared, magnitudes by their squares (exact products, one
// rounding in the sum), whose root is taken once at the end.
struct Extremes {
  float minRe, maxRe, minIm, maxIm;
  double minSquare, maxSquare;
};

double SquareOf(const DataPoint& p) {
  const double re = static_cast<double>(p.Re), im = static_cast<double>(p.Im);
  return re * re + im * im;
}

// Points from..to, one after the other with strict comparisons: a tie or a NaN keeps what came
// first.
void ExtremesInTurn(const DataPoint* points, std::size_t from, std::size_t to, Extremes& e) {
  for (std::size_t k = from; k <= to; ++k) {
    const DataPoint& p = points[k];
    if (p.Re < e.minRe) e.minRe = p.Re;
    if (p.Re > e.maxRe) e.maxRe = p.Re;
    if (p.Im < e.minIm) e.minIm = p.Im;
    if (p.Im > e.maxIm) e.maxIm = p.Im;
    const double s = SquareOf(p);
    if (s < e.minSquare) e.minSquare = s;
    if (s > e.maxSquare) e.maxSquare = s;
  }
}

#if defined(__SSE2__) || defined(_M_X64)
// Points 1..to two at a time, in lanes that each compare as ExtremesInTurn does (minps and
// maxps keep their second operand on a tie or a NaN); then the lanes joined and the last odd
// point in turn. Two lanes ending on equal values of another sign (+0 and -0) cannot tell
// which came first: those points are gone through again in turn. Returns the points done.
std::size_t ExtremesInLanes(const DataPoint* points, std::size_t to, Extremes& e) {
  static_assert(sizeof(DataPoint) == 2 * sizeof(float), "Re and Im side by side");
  if (to < 2) return 0;
  const float* values = &points[0].Re;
  __m128 minimum = _mm_setr_ps(e.minRe, e.minIm, e.minRe, e.minIm);
  __m128 maximum = _mm_setr_ps(e.maxRe, e.maxIm, e.maxRe, e.maxIm);
  __m128d minSquare = _mm_set1_pd(e.minSquare), maxSquare = _mm_set1_pd(e.maxSquare);
  std::size_t k = 1;
  for (; k + 1 <= to; k += 2) {
    const __m128 v = _mm_loadu_ps(values + 2 * k);  // Re, Im of points k and k + 1
    minimum = _mm_min_ps(v, minimum);
    maximum = _mm_max_ps(v, maximum);
    const __m128d first = _mm_cvtps_pd(v), second = _mm_cvtps_pd(_mm_movehl_ps(v, v));
    const __m128d a = _mm_mul_pd(first, first), b = _mm_mul_pd(second, second);
    const __m128d squares = _mm_add_pd(_mm_unpacklo_pd(a, b), _mm_unpackhi_pd(a, b));
    minSquare = _mm_min_pd(squares, minSquare);
    maxSquare = _mm_max_pd(squares, maxSquare);
  }
  alignas(16) float low[4], high[4];
  alignas(16) double lowSquare[2], highSquare[2];
  _mm_store_ps(low, minimum);
  _mm_store_ps(high, maximum);
  _mm_store_pd(lowSquare, minSquare);
  _mm_store_pd(highSquare, maxSquare);
  // The second lane's answer where it is beyond the first's; equal values of another sign
  // cannot be told apart.
  bool undecided = false;
  auto join = [&undecided](float a, float b, bool lower) {
    if (a == b && std::signbit(a) != std::signbit(b)) undecided = true;
    return (lower ? b < a : b > a) ? b : a;
  };
  const Extremes before = e;
  e.minRe = join(low[0], low[2], true);
  e.minIm = join(low[1], low[3], true);
  e.maxRe = join(high[0], high[2], false);
  e.maxIm = join(high[1], high[3], false);
  // Squares are never -0, and NaN only where the first point gave it to both lanes.
  e.minSquare = lowSquare[1] < lowSquare[0] ? lowSquare[1] : lowSquare[0];
  e.maxSquare = highSquare[1] > highSquare[0] ? highSquare[1] : highSquare[0];
  if (undecided) {
    e = before;
    return 0;
  }
  return k - 1;
}
#endif

}  // namespace

bool ComputeExtremes(Measurement& m) {
  const std::int64_t last = std::max<std::int64_t>(m.header.DataLength(), 0);
  if (static_cast<std::int64_t>(m.MeasurementData.size()) < last + 1) return false;
  const DataPoint* points = m.MeasurementData.data();
  const auto to = static_cast<std::size_t>(last);
  const double first = SquareOf(points[0]);
  Extremes e{points[0].Re, points[0].Re, points[0].Im, points[0].Im, first, first};
  std::size_t done = 0;
#if defined(__SSE2__) || defined(_M_X64)
  done = ExtremesInLanes(points, to, e);
#endif
  ExtremesInTurn(points, done + 1, to, e);
  m.MinReal = e.minRe;
  m.MaxReal = e.maxRe;
  m.MinImag = e.minIm;
  m.MaxImag = e.maxIm;
  // The root is correctly rounded and monotonic: the smallest magnitude is the root of the
  // smallest square, and so is the largest.
  m.MinMagnitude = static_cast<float>(std::sqrt(e.minSquare));
  m.MaxMagnitude = static_cast<float>(std::sqrt(e.maxSquare));
  return true;
}

}  // namespace kt
