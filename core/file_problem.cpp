/*
 * Turns FileProblem records into plain sentences. Because picks the wording for each kind from
 * texts and fills the numbered places in a pattern with FillText. ReasonText puts the shown file
 * name in front when the problem names a file, and FailureReason does the same for a bare Failure.
 */
#include "core/file_problem.h"

#include <vector>

#include "core/reader.h"
#include "core/shown_text.h"
#include "core/texts.h"

namespace kt {

namespace {

// Channel 0 is A; any other value reads as B.
std::string ChannelLetter(int channel) { return channel == 0 ? "A" : "B"; }

std::string Because(const FileProblem& p) {
  switch (p.kind) {
    case FileProblemKind::NotPlainName:
      // Three cases are worded apart: no name at all, a name holding a NUL byte, and any other
      // name that is not plain.
      if (p.file.empty()) return texts::kNoFileName;
      if (p.file.find('\0') != std::string::npos)
        return std::string("the name ") + texts::kNameHoldsNul;
      return texts::kNotPlainName;
    case FileProblemKind::NotFound:
      // An empty detail means there was no source folder to look in; otherwise the detail is that
      // folder.
      return p.detail.empty() ? std::string(texts::kNoSourceFolder)
                              : texts::kNotFound + ShownName(p.detail);
    case FileProblemKind::NotReadable:
      return texts::kNotReadable + std::string(FailureDescription(p.failure));
    case FileProblemKind::NotRegular:
      return texts::kNotRegular;
    case FileProblemKind::Folder: return texts::kFailureIsFolder;
    case FileProblemKind::CaseVariants: return texts::kCaseVariants + p.detail;
    case FileProblemKind::ScaledOutOfRange:
    case FileProblemKind::SiValueOutOfRange:
      // Both kinds fill the same places: %1 is the value's point, and %2 is the imaginary-part
      // words or empty.
      return FillText(p.kind == FileProblemKind::ScaledOutOfRange ? texts::kScaledOutOfRange
                                                                  : texts::kSiValueOutOfRange,
                      {std::to_string(p.number),
                       p.detail == kImaginaryPart ? texts::kOfImaginaryPart : ""});
    case FileProblemKind::SiScaleOutOfRange:
      return FillText(texts::kSiScaleOutOfRange, {p.detail});
    case FileProblemKind::UnknownKind:
      return FillText(texts::kUnknownKind, {std::to_string(p.number)});
    case FileProblemKind::BadDataLength:
      return FillText(texts::kBadDataLength,
                      {std::to_string(p.number), std::to_string(kMaxDataLength)});
    case FileProblemKind::ZeroDivisor:
      return FillText(texts::kZeroDivisor, {ChannelLetter(p.channel)});
    case FileProblemKind::Truncated:
      // When the bytes needed equal kHeaderSize, the file is shorter than the header itself and
      // gets its own wording.
      return FillText(p.needed == static_cast<std::int64_t>(kHeaderSize)
                          ? texts::kShorterThanHeader
                          : texts::kTruncated,
                      {std::to_string(p.number), std::to_string(p.needed)});
    case FileProblemKind::UnencodableLabel:
      return FillText(texts::kUnencodableLabel, {ShownName(p.detail), ChannelLetter(p.channel)});
    case FileProblemKind::RepeatedOutput: return FillText(texts::kRepeatedOutput, {p.detail});
    case FileProblemKind::Destination: return p.detail;
    case FileProblemKind::DestinationBusy:
      return FillText(texts::kDestinationBusy, {ShownName(p.detail)});
    case FileProblemKind::ReplacesInput:
      return FillText(texts::kReplacesInput, {p.detail});
    case FileProblemKind::ReplacesSource:
      return FillText(texts::kReplacesSource, {ShownName(p.detail)});
    case FileProblemKind::OutputBlocked: return FailureDescription(p.failure);
    case FileProblemKind::NodeNotInTable:
      return "node " + std::to_string(p.number) + " is not in the node table";
  }
  // Reached only for a kind outside the enum's listed values.
  return {};
}

}  // namespace

std::string ReasonText(const FileProblem& problem) {
  // Without a file the reason stands alone, with no ": " in front.
  return problem.file.empty() ? Because(problem)
                              : ShownName(problem.file) + ": " + Because(problem);
}

std::string FailureReason(std::string_view file, Failure failure) {
  return ShownName(file) + ": " + FailureDescription(failure);
}

std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> values(args);
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // At the pattern's end next is '\0', so a trailing '%' is copied as it is.
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // Only %1 to %9 naming a given argument are replaced; "%3" with two args stays literal.
    // FillText("row %1 of %2", {"3", "5"}) gives "row 3 of 5".
    if (pattern[i] == '%' && next >= '1' && next <= '9' &&
        static_cast<std::size_t>(next - '1') < values.size()) {
      out += values[static_cast<std::size_t>(next - '1')];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace kt
