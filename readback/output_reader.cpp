/*
 * Reads the program's output files back: it tells UFF text from ORVA binary by their first bytes,
 * streams UFF datasets into a UffContent or a caller's callback, and turns an ORVA file or a
 * dataset 58 into a Measurement through Shaped. ListUffFunctions and ReadUffFunction stream a file
 * from disk and read values only where they are needed. ReadTranslatedFile loads a whole file and
 * sends it to the ORVA or UFF reader.
 */
#include "readback/output_reader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/atomic_file.h"
#include "core/byte_order.h"
#include "core/power_of_ten.h"
#include "core/reader.h"
#include "core/tables.h"
#include "core/text.h"

namespace kt {

bool LooksLikeUff(std::string_view b) {
  std::size_t i = 0;
  while (i < b.size() && b[i] == ' ') ++i;
  // Leading blanks, then "-1", then the end or a line break. For example, "    -1\n" matches and
  // "-10" does not.
  return i + 2 <= b.size() && b.substr(i, 2) == "-1" &&
         (i + 2 == b.size() || b[i + 2] == '\r' || b[i + 2] == '\n');
}

bool LooksLikeUffFile(const std::filesystem::path& path) {
  RegularFileReader file;
  std::string head(8, '\0');
  std::size_t got = 0;
  if (file.Open(path) != 0 || !file.Read(head.data(), head.size(), got)) return false;
  // A file shorter than 8 bytes is judged on what was read.
  head.resize(got);
  return LooksLikeUff(head);
}

MeasurementKind KindOfUffFunctionType(int functionType) {
  switch (functionType) {
    case 1: return MeasurementKind::Time;
    case 2: return MeasurementKind::Aps;
    case 3: return MeasurementKind::Cps;
    case 4: return MeasurementKind::Frf;
    case 6: return MeasurementKind::Coh;
    default: return MeasurementKind::Unknown;
  }
}

std::optional<UffContent> ReadUffText(std::string_view text, UffValueReading reading,
                                      std::string* why, std::size_t blockBytes) {
  UffContent content;
  MemoryBlocks source(text, blockBytes);
  UffStream stream(source, reading, blockBytes);
  UffDataset d;
  while (stream.Next(d)) {
    // Every dataset's number and line are recorded, including numbers that are otherwise dropped.
    content.order.emplace_back(d.number, d.line);
    switch (d.number) {
      case 58: content.datasets.push_back(std::move(d.d58)); break;
      case 151: content.headers.push_back(std::move(d.d151)); break;
      case 164: content.units.push_back(d.d164); break;
      case 2411: content.nodes.insert(content.nodes.end(), d.nodes.begin(), d.nodes.end()); break;
      case 82: content.traces.push_back(std::move(d.d82)); break;
      default: break;
    }
    // Resets the moved-from dataset 58 before the next dataset is read into d.
    d.d58 = Uff58{};
  }
  // Next returning false means either the end or a refusal. Only a refusal discards what was
  // gathered.
  if (stream.Refused()) {
    if (why) *why = stream.Refusal();
    return std::nullopt;
  }
  return content;
}

namespace {

std::int32_t TypeCodeOf(MeasurementKind kind) {
  switch (kind) {
    case MeasurementKind::Time: return 101;
    case MeasurementKind::Aps: return 121;
    case MeasurementKind::Cps: return 125;
    case MeasurementKind::Frf: return 131;
    case MeasurementKind::Coh: return 137;
    default: return 0;
  }
}

Measurement Shaped(MeasurementKind kind, std::string title, double start, double end,
                   std::vector<DataPoint> data, const std::string& name) {
  Measurement m;
  m.header.IntGroup1[0] = TypeCodeOf(kind);
  // Stores the point count minus one. For example, 401 points give 400.
  m.header.IntGroup1[3] = static_cast<std::int32_t>(data.size()) - 1;
  m.header.AbscissaRange = {start, end};
  // Pads or cuts the title to 80 characters; the second header text is 48 blanks.
  title.resize(80, ' ');
  m.header.HeaderText1 = std::move(title);
  m.header.HeaderText2.assign(48, ' ');
  m.MeasurementData = std::move(data);
  m.SourceFileName = name;
  m.KindName = KindNameOf(kind);
  m.DataScale = 1.0;
  // Runs after the data is in place, since the extremes are taken from it.
  ComputeExtremes(m);
  return m;
}

std::string DofText(int node, int direction) {
  const int d = direction < 0 ? -direction : direction;
  // A direction outside ±1..6 shows the node alone, or "-" for node 0. For example, node 12 with
  // direction -3 gives "-12" followed by the third direction letter.
  if (d < 1 || d > 6) return node == 0 ? "-" : std::to_string(node);
  return (direction < 0 ? "-" : "") + std::to_string(node) +
         DirectionLetters[static_cast<std::size_t>(d - 1)];
}

}  // namespace

Measurement MeasurementOfOrva(const OrvaContent& file, const std::string& name) {
  // The 128-byte ORVA title is cut to its first 80 bytes.
  return Shaped(KindOfOrvaFunctionType(file.FunctionType), file.Title.substr(0, 80),
                static_cast<double>(file.XStart), static_cast<double>(file.XEnd), file.data, name);
}

Measurement MeasurementOfUff58(const Uff58& d, const std::string& name) {
  std::vector<DataPoint> data;
  const std::size_t step = d.Complex() ? 2 : 1;
  // Complex values are interleaved as real then imaginary, so an odd trailing value is dropped by
  // the division.
  const std::size_t points = d.values.size() / step;
  for (std::size_t i = 0; i < points; ++i)
    data.push_back({static_cast<float>(d.values[i * step]),
                    step == 2 ? static_cast<float>(d.values[i * step + 1]) : 0.0f});
  // An empty dataset still yields one zero point, so the end below never indexes below zero.
  if (data.empty()) data.push_back({});
  // For example, xStart 0, increment 0.5 and 401 points give an end of 200.
  const double end = d.xStart + d.xIncrement * static_cast<double>(data.size() - 1);
  Measurement m = Shaped(KindOfUffFunctionType(d.functionType), d.idLines[0], d.xStart, end,
                         std::move(data), name);
  std::string text2 = d.idLines[2];
  text2.resize(48, ' ');
  m.header.HeaderText2 = std::move(text2);
  return m;
}

std::string Uff58Caption(const Uff58& d, std::size_t index) {
  const char* kind = KindNameOf(KindOfUffFunctionType(d.functionType));
  // Numbered from 1; an unknown function type is shown as "?".
  return std::to_string(index + 1) + " " + (*kind ? kind : "?") + "  A " +
         DofText(d.referenceNode, d.referenceDirection) + "  B " +
         DofText(d.responseNode, d.responseDirection);
}

namespace {

// Runs each dataset of the UFF file at path through take until it says stop.
template <typename Take>
bool StreamUffFile(const std::filesystem::path& path, UffValueReading reading, std::string* why,
                   Take take) {
  FileBlocks file;
  if (file.Open(path) != 0) return Refused(why, "cannot be read");
  UffStream stream(file, reading);
  UffDataset d;
  while (stream.Next(d))
    if (!take(d)) return true;
  if (stream.Refused()) return Refused(why, stream.Refusal());
  return true;
}

}  // namespace

std::optional<UffFunctionList> ListUffFunctions(const std::filesystem::path& path,
                                                std::string* why) {
  UffFunctionList list;
  // Values are skipped because the listing needs only captions, counts and whether units appear.
  const bool ok = StreamUffFile(path, UffValueReading::Skip, why, [&](const UffDataset& d) {
    if (d.number == 164) list.units = true;
    if (d.number == 58) {
      list.captions.push_back(Uff58Caption(d.d58, list.captions.size()));
      list.numPoints.push_back(d.d58.numPoints);
    }
    return true;
  });
  if (!ok) return std::nullopt;
  if (list.captions.empty()) {
    Refused(why, "holds no dataset 58");
    return std::nullopt;
  }
  return list;
}

std::optional<Uff58> ReadUffFunction(const std::filesystem::path& path, std::size_t index,
                                     std::string* why) {
  FileBlocks file;
  if (file.Open(path) != 0) {
    Refused(why, "cannot be read");
    return std::nullopt;
  }
  // The datasets before it are read without their values: only the one chosen is held.
  UffStream stream(file, index == 0 ? UffValueReading::Numbers : UffValueReading::Skip);
  UffDataset d;
  std::size_t seen = 0;
  while (stream.Next(d)) {
    if (d.number != 58) continue;
    if (seen == index) return std::move(d.d58);
    // Values are switched on only once the datasets before the chosen one have passed. For
    // example, with index 2 the third dataset 58 is read with its numbers and returned.
    if (++seen == index) stream.SetReading(UffValueReading::Numbers);
  }
  Refused(why, stream.Refused() ? stream.Refusal()
                                : "holds no dataset 58 number " + std::to_string(index + 1));
  return std::nullopt;
}

std::optional<TranslatedFile> ReadTranslatedFile(const std::string& pathUtf8, std::string* why) {
  std::FILE* f = OpenRegularFileForReading(PathFromUtf8(pathUtf8));
  if (!f) {
    Refused(why, "cannot be read");
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    bytes.append(buffer, n);
    // A short read ends the loop, either at end of file or on error; ferror below tells the two
    // apart.
    if (n < sizeof buffer) break;
  }
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    Refused(why, "cannot be read");
    return std::nullopt;
  }
  TranslatedFile out;
  if (LooksLikeOrva(bytes)) {
    // The file's own length is passed as its size, so the exact-size checks apply and the points
    // are loaded.
    out.orva = ReadOrvaBytes(bytes, bytes.size(), true, why);
    if (!out.orva) return std::nullopt;
    return out;
  }
  if (LooksLikeUff(bytes)) {
    out.uff = ReadUffText(bytes, true, why);
    if (!out.uff) return std::nullopt;
    // A UFF file without any dataset 58 is refused.
    if (out.uff->datasets.empty()) {
      Refused(why, "holds no dataset 58");
      return std::nullopt;
    }
    return out;
  }
  Refused(why, "is neither an ORVA file nor a UFF file");
  return std::nullopt;
}

}  // namespace kt
