/*
 * Lists what each file under a folder holds, one ListEntry at a time, without loading values.
 * ListFolder and ListFolderOnce walk folders in sorted name order and hand each file to ListFile.
 * ListFile reads the first kHeadBytes and picks a lister from them: MAT, then ORVA, then UFF, and
 * anything else is read as an analyser file. MAT and UFF listers read on from the same open reader
 * and emit their own entries; ORVA and analyser entries are emitted by ListFile. ListEntryCsv,
 * ListEntryText and KindCounter turn the entries into output lines and totals.
 */
#include "readback/listing.h"


#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "core/atomic_file.h"
#include "core/measurement.h"
#include "core/reader.h"
#include "core/shown_text.h"
#include "core/tables.h"
#include "core/texts.h"
#include "core/dof_table.h"
#include "readback/block_source.h"
#include "readback/mat_file_reader.h"
#include "readback/output_reader.h"
#include "readback/uff_stream.h"

namespace kt {

namespace fs = std::filesystem;

namespace {

// The first bytes tell every format apart and hold an analyser header and ORVA records whole.
constexpr std::size_t kHeadBytes = 1024;

// std::to_chars with no format gives the shortest text that reads back to the same value; an empty
// string comes back if it does not fit the buffer.
template <typename T>
std::string Number(T value) {
  char buffer[64];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, p) : std::string();
}

// The generic form puts "/" between folders; its char8_t units are copied byte for byte into a
// std::string.
std::string Utf8Name(const fs::path& p) {
  const auto text = p.generic_u8string();
  return std::string(text.begin(), text.end());
}

// code is node x 10 + direction, with the sign in front: -123 gives node 12, direction 3, so "-12"
// and the third direction letter. A direction outside 1 to 6 (for example 120 or 127) shows the
// code as a plain number, and 0 shows nothing.
std::string DofLabelOfCode(int code) {
  if (code == 0) return {};
  const int magnitude = code < 0 ? -code : code;
  const int direction = magnitude % 10;
  if (direction < 1 || direction > 6) return Number(code);
  return (code < 0 ? "-" : "") + Number(magnitude / 10) +
         DirectionLetters[static_cast<std::size_t>(direction - 1)];
}

// Node and direction are separate here: 0 and 0 show nothing, and a direction outside 1 to 6 shows
// both numbers, so 5 and 9 give "5:9". A negative direction puts "-" before the node.
std::string DofLabelOfNode(int node, int direction) {
  if (node == 0 && direction == 0) return {};
  const int d = direction < 0 ? -direction : direction;
  if (d < 1 || d > 6) return Number(node) + ":" + Number(direction);
  return (direction < 0 ? "-" : "") + Number(node) + DirectionLetters[static_cast<std::size_t>(d - 1)];
}

// Time kinds are in seconds, an unknown kind has no unit, and every other kind is in Hz.
const char* UnitOfKind(MeasurementKind kind) {
  return kind == MeasurementKind::Time ? "s" : kind == MeasurementKind::Unknown ? "" : "Hz";
}

// The first kHeadBytes (fewer where the file ends); total gets the file's size.
bool ReadHead(RegularFileReader& f, std::string& head, std::uint64_t& total) {
  // A read may give fewer bytes than asked, so the head is cut to what arrived.
  total = f.Size();
  head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kHeadBytes, total)));
  std::size_t n = 0;
  if (!f.Read(head.data(), head.size(), n)) return false;
  head.resize(n);
  return true;
}

// The head already read, then the rest of the file in blocks.
class HeadThenRest : public BlockSource {
 public:
  // The head was taken from this reader already, so the reader's position lies just past it and
  // the rest follows on from there.
  HeadThenRest(std::string head, RegularFileReader& f, std::uint64_t size)
      : head_(std::move(head)), file_(f), size_(size) {}
  // The first call hands over the whole head, whatever max is. Only an empty head, from an empty
  // file, goes on to read the file in the same call, so a first call never reports success with
  // nothing appended.
  bool Append(std::string& out, std::size_t max, std::size_t& got) override {
    if (!headGiven_) {
      headGiven_ = true;
      out.append(head_);
      got = head_.size();
      if (got != 0) return true;
    }
    return AppendRead(file_, out, max, got);
  }
  std::uint64_t Size() const override { return size_; }

 private:
  std::string head_;
  RegularFileReader& file_;
  std::uint64_t size_;
  bool headGiven_ = false;
};

// The header fields are filled in before the checks, so an entry with an unknown kind or a bad
// length still shows what its header says. Only the first problem found is reported.
void ListAnalyser(ListEntry& e, const std::string& head) {
  e.format = "analyser";
  if (head.size() < kHeaderSize) {
    e.problem = texts::kEndsBeforeData;
    return;
  }
  const MeasurementHeader h = DecodeHeader(head.data());
  const MeasurementKind kind = KindOfTypeCode(h.TypeCode());
  e.kind = KindNameOf(kind);
  e.dataLength = Number(h.DataLength());
  e.points = Number(static_cast<long long>(h.DataLength()) + 1);
  e.xStart = Number(h.AbscissaStart());
  e.xEnd = Number(h.AbscissaEnd());
  e.xUnit = UnitOfKind(kind);
  e.headerText1 = ListedText(h.HeaderText1);
  e.headerText2 = ListedText(h.HeaderText2);
  if (kind == MeasurementKind::Unknown) {
    e.kind.clear();
    e.xUnit.clear();
    e.problem = texts::kListUnknownKind;
    return;
  }
  if (h.DataLength() < 0 || h.DataLength() > kMaxDataLength) {
    e.problem = "DataLength " + Number(h.DataLength()) + " is outside 0 to " +
                Number(kMaxDataLength);
    return;
  }
  // 4 bytes per value, two values per point for two-part kinds, and DataLength + 1 points.
  // DataLength 1023 of a two-part kind wants kDataOffset + 8192 bytes. A longer file is not
  // flagged.
  const std::uint64_t wanted = kDataOffset + 4ull * (IsTwoPart(kind) ? 2 : 1) *
                                                 (static_cast<std::uint64_t>(h.DataLength()) + 1);
  if (e.size < wanted) e.problem = texts::kEndsBeforeData;
}

// An ORVA entry is listed when the records inside the head can be read. A size that does not fit
// is reported as the problem, but the fields are still filled.
void ListOrva(ListEntry& e, const std::string& head) {
  e.format = "ORVA";
  auto c = ReadOrvaRecords(head, nullptr);
  if (!c) {
    e.problem = texts::kEndsBeforeData;
    return;
  }
  // The records say what the file holds even when its size is off.
  std::string why;
  if (!ReadOrvaBytes(head, e.size, false, &why))
    e.problem = why.starts_with("ends before") ? std::string(texts::kEndsBeforeData) : why;
  const MeasurementKind kind = KindOfOrvaFunctionType(c->FunctionType);
  e.kind = kind == MeasurementKind::Unknown ? "" : KindNameOf(kind);
  // An unknown kind is reported only when no size problem was found first.
  if (kind == MeasurementKind::Unknown && e.problem.empty()) e.problem = texts::kListUnknownKind;
  e.points = Number(OrvaStoredPoints(*c));
  e.dataLength = Number(OrvaStoredPoints(*c) - 1);
  e.xStart = Number(c->XStart);
  e.xEnd = Number(c->XEnd);
  e.xUnit = UnitOfKind(kind);
  e.dofA = DofLabelOfCode(c->channels[0].DofCode);
  e.dofB = DofLabelOfCode(c->channels[1].DofCode);
  e.headerText1 = ListedText(c->Title);
}

// A MATLAB file is read whole: its variables are not in an order that streams.
constexpr std::uint64_t kMaxMatListBytes = std::uint64_t{512} << 20;

// bytes already holds the head, so it is grown to the file's size (never shrunk), the rest is read
// in after it, and it is cut to what actually arrived.
bool ReadRest(RegularFileReader& f, std::string& bytes, std::uint64_t total) {
  const std::size_t have = bytes.size();
  bytes.resize(static_cast<std::size_t>(std::max<std::uint64_t>(total, have)));
  std::size_t n = 0;
  if (!f.Read(bytes.data() + have, bytes.size() - have, n)) return false;
  bytes.resize(have + n);
  return true;
}

// A MATLAB file: one entry per variable, its class and size.
void ListMat(ListEntry base, RegularFileReader& f, std::string bytes,
             const std::function<void(const ListEntry&)>& out) {
  base.format = "MAT";
  // The size is checked before anything is read, since the whole file would otherwise be held in
  // memory.
  if (base.size > kMaxMatListBytes) {
    base.problem = "too large to list its variables";
    out(base);
    return;
  }
  if (!ReadRest(f, bytes, base.size)) {
    base.problem = "cannot be read";
    out(base);
    return;
  }
  const MatReadResult read = ReadMatFile(bytes);
  if (!read.content) {
    base.problem = read.problem;
    out(base);
    return;
  }
  const auto& variables = read.content->variables;
  // Each variable gets its own entry, numbered from 1, with its element's bytes as its size. A
  // file whose variables all read but number none gives no entry at all.
  for (std::size_t k = 0; k < variables.size(); ++k) {
    ListEntry e = base;
    e.dataset = static_cast<int>(k + 1);
    e.datasets = static_cast<int>(variables.size());
    e.kind = "variable " + variables[k].name + " " + MatValueSummary(variables[k].value);
    e.size = variables[k].bytes;
    out(e);
  }
}

// What the listing shows of a dataset, kept until the file's count of datasets is known.
struct ListedDataset {
  // number is kept for every dataset; d is filled only for dataset 58.
  int number = 0;
  struct Function {
    int functionType = 0, numPoints = 0;
    double xStart = 0, xIncrement = 0;
    int referenceNode = 0, referenceDirection = 0, responseNode = 0, responseDirection = 0;
    std::string text1, text2;
  } d;
};

void ListUff(ListEntry base, RegularFileReader& f, std::string head,
             const std::function<void(const ListEntry&)>& out) {
  base.format = "UFF";
  // Read one dataset at a time: a file of any size is listed in the memory of its largest
  // dataset and a small record per dataset, kept as the count comes at the end.
  HeadThenRest source(std::move(head), f, base.size);
  // Values are skipped, so each dataset costs only its text lines.
  UffStream stream(source, UffValueReading::Skip);
  UffDataset d;
  std::vector<ListedDataset> kept;
  while (stream.Next(d)) {
    ListedDataset& k = kept.emplace_back();
    k.number = d.number;
    if (d.number != 58) continue;
    k.d.functionType = d.d58.functionType;
    k.d.numPoints = d.d58.numPoints;
    k.d.xStart = d.d58.xStart;
    k.d.xIncrement = d.d58.xIncrement;
    k.d.referenceNode = d.d58.referenceNode;
    k.d.referenceDirection = d.d58.referenceDirection;
    k.d.responseNode = d.d58.responseNode;
    k.d.responseDirection = d.d58.responseDirection;
    k.d.text1 = ListedText(d.d58.idLines[0]);
    k.d.text2 = ListedText(d.d58.idLines[2]);
  }
  // A file the stream refuses gives one entry with the reason and no dataset entries, even for
  // datasets already read. A file that ends inside a dataset is reported in the shared words.
  if (stream.Refused()) {
    const std::string& why = stream.Refusal();
    base.problem = why.find("ends inside") == std::string::npos
                       ? why
                       : std::string(texts::kEndsBeforeData);
    out(base);
    return;
  }
  base.datasets = static_cast<int>(kept.size());
  int place = 0;
  for (const ListedDataset& k : kept) {
    ListEntry e = base;
    e.dataset = ++place;
    if (k.number != 58) {
      e.kind = "dataset " + Number(k.number);
      out(e);
      continue;
    }
    const ListedDataset::Function& u = k.d;
    const MeasurementKind kind = KindOfUffFunctionType(u.functionType);
    e.kind = kind == MeasurementKind::Unknown ? "" : KindNameOf(kind);
    if (kind == MeasurementKind::Unknown) e.problem = texts::kListUnknownKind;
    e.points = Number(u.numPoints);
    // The writers leave the last point of a TIME record out.
    e.dataLength = Number(kind == MeasurementKind::Time ? u.numPoints : u.numPoints - 1);
    e.xStart = Number(u.xStart);
    // The last x is xStart plus (NumPoints - 1) steps: 0, 0.5 and 1025 points give 512. With no
    // points it is xStart.
    e.xEnd = Number(u.xStart + u.xIncrement * (u.numPoints > 0 ? u.numPoints - 1 : 0));
    e.xUnit = UnitOfKind(kind);
    e.dofA = DofLabelOfNode(u.referenceNode, u.referenceDirection);
    e.dofB = DofLabelOfNode(u.responseNode, u.responseDirection);
    e.headerText1 = u.text1;
    e.headerText2 = u.text2;
    out(e);
  }
  // A UFF file with no datasets at all still gives one entry, which carries the problem.
  if (kept.empty()) {
    base.problem = "holds no dataset";
    out(base);
  }
}

}  // namespace

// Spaces and NULs are trimmed at both ends only. Other bytes below 0x20 and every byte above 0x7E,
// compared as unsigned, become "?". So "  AB\tC\0\0" gives "AB?C".
std::string ListedText(std::string_view bytes) {
  auto pad = [](char c) { return c == ' ' || c == '\0'; };
  std::size_t a = 0, b = bytes.size();
  while (a < b && pad(bytes[a])) ++a;
  while (b > a && pad(bytes[b - 1])) --b;
  std::string out(bytes.substr(a, b - a));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return out;
}

// Every file gives at least one entry, except a MAT file that reads but holds no variables.
void ListFile(const fs::path& file, const std::string& shownName,
              const std::function<void(const ListEntry&)>& out) {
  ListEntry e;
  e.file = shownName;
  RegularFileReader f;
  if (const int error = f.Open(file); error != 0) {
    // EISDIR and EINVAL from opening are reported as "not a regular file"; any other failure as
    // unreadable.
    e.problem = error == EISDIR || error == EINVAL ? texts::kListNotRegular : "cannot be read";
    out(e);
    return;
  }
  std::string head;
  if (!ReadHead(f, head, e.size)) {
    e.problem = "cannot be read";
    out(e);
    return;
  }
  // The MAT signature is tested first, then ORVA, then UFF. Any other head is read as an analyser
  // header, so an unrecognised file shows up as an analyser entry with its problem.
  if (head.starts_with("MATLAB 5.0 MAT-file")) {
    ListMat(e, f, std::move(head), out);
    return;
  } else if (LooksLikeOrva(head)) {
    ListOrva(e, head);
  } else if (LooksLikeUff(head)) {
    ListUff(e, f, std::move(head), out);
    return;
  } else {
    ListAnalyser(e, head);
  }
  out(e);
}

namespace {

using Visited = std::unordered_set<FileIdentity, FileIdentityHash>;

// All names are collected first and sorted by their UTF-8 bytes, so the order of the listing does
// not depend on the order in which the folder gives its entries.
bool ListFolderOnce(const fs::path& dir, const std::string& prefix, bool recursive,
                    const std::function<void(const ListEntry&)>& out, std::string* why,
                    const std::function<void(const ListNote&)>& note, Visited& visited) {
  std::error_code ec;
  std::vector<std::pair<std::string, fs::directory_entry>> entries;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    entries.emplace_back(Utf8Name(it->path().filename()), *it);
  if (ec) {
    if (why) *why = ec.message();
    return false;
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  bool ok = true;
  for (const auto& [name, entry] : entries) {
    std::error_code typeError;
    // Without recursive, or when the type cannot be read, a folder entry goes to ListFile like any
    // file.
    if (recursive && entry.is_directory(typeError)) {
      const std::string folder = prefix + name;
      const auto identity = IdentityOf(entry.path());
      // A folder whose identity was seen before is not entered, and a note with failed set to
      // false is sent for it. A folder whose identity cannot be read is entered anyway.
      if (identity && !visited.insert(*identity).second) {
        if (note) note({folder, texts::kListLinkNotFollowed, false});
        continue;
      }
      std::string inner;
      if (!ListFolderOnce(entry.path(), folder + "/", true, out, &inner, note, visited)) {
        // The folder itself: a failure below it has been told already.
        if (!inner.empty() && note) note({folder, inner, true});
        ok = false;
      }
      continue;
    }
    ListFile(entry.path(), prefix + name, out);
  }
  // A failure below has already been reported through note, so this folder gives no reason of its
  // own. inner is therefore non-empty only for the folder that could not itself be read.
  if (!ok && why) why->clear();
  return ok;
}

}  // namespace

// The root's identity goes into visited first, so a link leading back to it is not followed. A
// path that is missing, or whose status fails, goes on to the folder walk, which then returns the
// iterator's error.
bool ListFolder(const fs::path& dir, bool recursive,
                const std::function<void(const ListEntry&)>& out, std::string* why,
                const std::function<void(const ListNote&)>& note) {
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (fs::exists(status) && !fs::is_directory(status)) {
    ListFile(dir, Utf8Name(dir), out);
    return true;
  }
  Visited visited;
  if (const auto identity = IdentityOf(dir)) visited.insert(*identity);
  std::string reason;
  const bool ok = ListFolderOnce(dir, "", recursive, out, &reason, note, visited);
  if (why) *why = reason;
  return ok;
}

// "-3 dB" becomes "'-3 dB". Empty text is returned unchanged.
std::string SpreadsheetText(std::string_view text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
    return "'" + std::string(text);
  return std::string(text);
}

std::string ListEntryCsv(const ListEntry& e) {
  // These are the cells in the order of kListCsvHeader. Dataset and datasets are left empty when
  // they are 0, and size is always written.
  const std::string fields[] = {
      SpreadsheetText(EscapedName(e.file)), e.format, e.dataset ? Number(e.dataset) : "",
      e.datasets ? Number(e.datasets) : "", e.kind, e.dataLength, e.points, e.xStart, e.xEnd,
      e.xUnit, e.dofA, e.dofB, SpreadsheetText(e.headerText1), SpreadsheetText(e.headerText2),
      Number(e.size), SpreadsheetText(TerminalText(e.problem))};
  std::string line;
  for (const auto& f : fields) {
    if (&f != fields) line += ',';
    line += CsvField(f);
  }
  // Rows end in CRLF.
  return line + "\r\n";
}

// The format is named only for ORVA, UFF and MAT files. Both header texts are quoted for analyser
// entries and for UFF entries other than "dataset N" ones; ORVA shows only the first, and MAT
// shows neither.
std::string ListEntryText(const ListEntry& e) {
  std::string line = EscapedName(e.file);
  if (e.datasets) line += " [" + Number(e.dataset) + "/" + Number(e.datasets) + "]";
  if (e.format == "ORVA" || e.format == "UFF" || e.format == "MAT") line += "  " + e.format;
  if (!e.kind.empty()) line += (e.format == "analyser" ? "  " : " ") + e.kind;
  if (!e.dataLength.empty()) line += "  DataLength " + e.dataLength;
  if (!e.xStart.empty()) line += "  " + e.xStart + " to " + e.xEnd + (e.xUnit.empty() ? "" : " ") + e.xUnit;
  if (!e.dofA.empty() || !e.dofB.empty())
    line += "  A " + (e.dofA.empty() ? "-" : e.dofA) + " B " + (e.dofB.empty() ? "-" : e.dofB);
  if (!e.format.empty() && e.format != "ORVA" && e.format != "MAT" &&
      !e.kind.starts_with("dataset"))
    line += "  \"" + e.headerText1 + "\" \"" + e.headerText2 + "\"";
  else if (e.format == "ORVA")
    line += "  \"" + e.headerText1 + "\"";
  line += "  " + Number(e.size) + " bytes";
  if (!e.problem.empty()) line += "  " + e.problem;
  return TerminalText(line) + "\n";
}

// Kinds are counted except "dataset ..." and "variable ..." entries. Each entry with a problem
// counts once.
void KindCounter::Add(const ListEntry& e) {
  ++entries_;
  if (!e.problem.empty()) ++problems_;
  if (!e.kind.empty() && !e.kind.starts_with("dataset") && !e.kind.starts_with("variable"))
    ++kinds_[e.kind];
}

std::string KindCounter::Text() const {
  std::string text;
  // The output always has these five lines, in this order, with 0 for a kind never seen.
  for (const char* kind : {"TIME", "APS", "CPS", "FRF", "COH"}) {
    const auto it = kinds_.find(kind);
    text += std::string(kind) + ": " + Number(it == kinds_.end() ? 0 : it->second) + "\n";
  }
  text += "problems: " + Number(problems_) + "\n";
  return text;
}

}  // namespace kt
