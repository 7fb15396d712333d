/*
 * Splits a byte stream, fed in blocks, into UFF datasets and hands each one to its dataset reader.
 * DatasetEnd first finds where the dataset at pos_ ends, pulling blocks through Fill as needed, so
 * that UffLines and RecordReader see each dataset as one whole text. Next checks the opening
 * delimiter and the number line, dispatches on the number, and requires the reader to stop exactly
 * at that end. Consumed bytes are erased from the buffer's front, line numbers carry over through
 * lineBefore_, and the first refusal is kept and ends all further reading.
 */
#include "readback/uff_stream.h"

#include <charconv>
#include <cstring>

#include "core/text.h"

namespace kt {

namespace {

constexpr Column kDatasetNumber{1, 6, "dataset number"};
// After a 58b's number line: its five ID lines and records 6 to 11, then the bytes.
constexpr std::size_t k58bAsciiLines = 11;
// A 58b number line carries the byte count of its binary part in columns 32 to 43.
constexpr std::size_t k58bByteCountColumn = 32, k58bByteCountWidth = 12;

}  // namespace

// A read error refuses the stream and marks the source done. A read of zero bytes only marks it
// done, so callers see a plain end.
bool UffStream::Fill() {
  if (sourceDone_) return false;
  std::size_t got = 0;
  if (!source_.Append(buffer_, blockBytes_, got)) {
    sourceDone_ = true;
    Refuse("cannot be read");
    return false;
  }
  if (got == 0) sourceDone_ = true;
  return got != 0;
}

// After a miss, from moves to the old end, so the next block is searched only from where the last
// search stopped.
std::size_t UffStream::LineEnd(std::size_t from) {
  for (;;) {
    if (from < buffer_.size()) {
      const void* p = std::memchr(buffer_.data() + from, '\n', buffer_.size() - from);
      if (p) return static_cast<std::size_t>(static_cast<const char*>(p) - buffer_.data());
      from = buffer_.size();
    }
    if (!Fill()) return std::string::npos;
  }
}

// The dataset's lines are not checked here. A bad byte count or a truncated file only yields some
// end, and the readers in Next report the problem with its line and column.
std::size_t UffStream::DatasetEnd() {
  const std::size_t opening = LineEnd(pos_);
  if (opening == std::string::npos) return buffer_.size();
  const std::size_t numberEnd = LineEnd(opening + 1);
  if (numberEnd == std::string::npos) return buffer_.size();
  std::string_view numberLine(buffer_.data() + opening + 1, numberEnd - opening - 1);
  if (!numberLine.empty() && numberLine.back() == '\r') numberLine.remove_suffix(1);
  if (TrimView(FieldOf(numberLine, 1, 7)) == "58b") {
    const std::string_view count =
        TrimView(FieldOf(numberLine, k58bByteCountColumn, k58bByteCountWidth));
    long long bytes = 0;
    const auto [p, ec] = std::from_chars(count.data(), count.data() + count.size(), bytes);
    // With an unreadable or negative count, the dataset's text stops right after its number line.
    if (ec != std::errc() || p != count.data() + count.size() || bytes < 0) return numberEnd + 1;
    std::size_t at = numberEnd + 1;
    for (std::size_t k = 0; k < k58bAsciiLines; ++k) {
      const std::size_t end = LineEnd(at);
      if (end == std::string::npos) return buffer_.size();
      at = end + 1;
    }
    // The binary part is skipped by its count and never searched for line ends, because its bytes
    // may hold an LF or the delimiter. If the eleventh ASCII line's LF is at index 499 and the
    // count is 1024, at is 500 and the closing line's end is searched for from index 1524.
    const std::size_t data = at + static_cast<std::size_t>(bytes);
    while (buffer_.size() < data)
      if (!Fill()) return buffer_.size();
    const std::size_t closing = LineEnd(data);
    return closing == std::string::npos ? buffer_.size() : closing + 1;
  }
  // A text dataset ends at its first line that is the delimiter alone.
  std::size_t at = numberEnd + 1;
  for (;;) {
    const std::size_t end = LineEnd(at);
    if (end == std::string::npos) return buffer_.size();
    std::string_view line(buffer_.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A text dataset ends at its first line equal to the delimiter, with any CR removed.
    if (line == kUffDelimiter) return end + 1;
    at = end + 1;
  }
}

// Only the first refusal is kept; later ones are dropped.
bool UffStream::Refuse(std::string why) {
  if (refusal_.empty()) refusal_ = std::move(why);
  return false;
}

bool UffStream::Next(UffDataset& out) {
  if (ended_ || Refused()) return false;
  // The bytes before this dataset are done with: memory stays one dataset and a block.
  if (pos_ >= blockBytes_ || pos_ * 2 >= buffer_.size()) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  // An exhausted buffer with nothing more to read is the normal end, unless Fill refused.
  if (pos_ == buffer_.size() && !Fill()) {
    if (Refused()) return false;
    ended_ = true;
    return false;
  }
  const std::size_t end = DatasetEnd();
  if (Refused()) return false;
  // The readers get only this dataset's bytes and cannot look past end. Line numbers go on from
  // those of the datasets before it.
  UffLines lines(std::string_view(buffer_).substr(pos_, end - pos_), lineBefore_);
  std::string why;
  RecordReader r{lines, &why};
  const std::size_t place = place_ + 1;
  // Puts the dataset's place before the reader's message; with an empty place, the message stands
  // alone.
  auto fail = [&](const std::string& where) {
    return Refuse(where + (where.empty() ? "" : ", ") + why);
  };
  auto opening = lines.Next();
  // When place_ is 0, no dataset has been read, so a wrong first line is a missing opening
  // delimiter. Later, the previous dataset has ended on its delimiter, so anything here is text
  // after the last dataset.
  if (!opening || lines.CutShort() || lines.LfAlone() || *opening != kUffDelimiter) {
    why = "line " + std::to_string(lines.Number()) + ": " +
          (place_ == 0 ? "expected a dataset's opening -1"
                       : "text after the last dataset, where the file ends");
    if (opening && *opening == kUffDelimiter && lines.LfAlone())
      why = "line " + std::to_string(lines.Number()) +
            ", column 7: LF alone ends the line (opening -1), where the program writes CR LF";
    return fail("");
  }
  auto numberLine = r.Line("dataset number");
  int number = 0;
  if (!numberLine || !r.Integer(*numberLine, kDatasetNumber, number))
    return fail("dataset " + std::to_string(place));
  out.number = number;
  out.place = place;
  out.line = lines.Number();
  const std::string where = "dataset " + std::to_string(place) + " (" +
                            std::string(TrimView(FieldOf(*numberLine, 1, 7))) + ", line " +
                            std::to_string(out.line) + ")";
  const std::string_view numberField = TrimView(FieldOf(*numberLine, 1, 7));
  bool ok = true;
  // Integer reads only columns 1 to 6, so "    58b" yields 58 with the b in column 7. The trimmed
  // seven columns then tell the text form from the binary one.
  if (number == 58 && (numberField == "58" || numberField == "58b")) {
    out.d58.line = out.line;
    Uff58bHeader binary;
    const bool isBinary = numberField == "58b";
    // The number line of a text 58, like that of any dataset but 58b, must be exactly six columns.
    if (!isBinary && numberLine->size() != 6)
      ok = r.RefuseAt(7, "text after the dataset number");
    ok = ok && (!isBinary || ReadUff58bHeader(r, *numberLine, binary)) &&
         ReadUff58(r, out.d58, reading_, isBinary ? &binary : nullptr);
  } else if (numberLine->size() != 6) {
    ok = r.RefuseAt(7, "text after the dataset number");
  } else if (number == 151) {
    out.d151.line = out.line;
    ok = ReadUff151(r, out.d151);
  } else if (number == 164) {
    out.d164.line = out.line;
    ok = ReadUff164(r, out.d164);
  } else if (number == 2411) {
    out.nodes.clear();
    ok = ReadUff2411(r, out.nodes);
  } else if (number == 82) {
    out.d82 = Uff82{};
    out.d82.line = out.line;
    ok = ReadUff82(r, out.d82);
  } else {
    // Another dataset: passed over up to its closing delimiter.
    for (;;) {
      auto body = lines.Next();
      if (!body) {
        why = "ends inside dataset " + std::to_string(number);
        ok = false;
        break;
      }
      if (*body == kUffDelimiter) break;
    }
  }
  if (!ok) return fail(where);
  // The readers stop at their closing delimiter; any line left in the dataset's text is refused.
  if (!lines.Done()) {
    why = "line " + std::to_string(lines.Number() + 1) + ": text after the closing -1";
    return fail(where);
  }
  // Only a dataset read without refusal moves pos_, place_ and the line count forward.
  lineBefore_ = lines.Number();
  pos_ = end;
  place_ = place;
  return true;
}

}  // namespace kt
