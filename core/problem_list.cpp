#include "core/problem_list.h"

#include <cmath>
#include <string_view>

#include "core/file_problem.h"
#include "core/shown_text.h"
#include "core/texts.h"

namespace kt {

namespace {

// 20000 as 20,000: the window writes its counts one way.
std::string Grouped(int n) {
  const std::string digits = std::to_string(n);
  const std::size_t sign = n < 0 ? 1u : 0u;
  std::string grouped = digits.substr(0, sign);
  for (std::size_t i = sign; i < digits.size(); ++i) {
    if (i > sign && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

std::string ProblemLine(const RunProblem& problem) {
  std::string line;
  if (problem.position > 0) line = "#" + std::to_string(problem.position) + " ";
  if (!problem.file.empty()) line += problem.file + ": ";
  line += problem.text;
  std::string_view reason = problem.reason;
  if (!problem.file.empty()) {
    for (const std::string& named : {problem.file + ": ", ShownName(problem.file) + ": "})
      if (reason.starts_with(named)) {
        reason.remove_prefix(named.size());
        break;
      }
  }
  if (!reason.empty()) line += " - " + std::string(reason);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

std::string ProblemListText(const ProblemList& problems) {
  std::string text;
  for (const RunProblem& problem : problems.items()) text += ProblemLine(problem) + "\n";
  return text;
}

std::string RunSummaryText(int notTranslated, int total, int notReached,
                           const std::vector<ReplacedOutput>& replaced) {
  std::string text;
  if (notReached > 0) {
    // One plain sentence: where the run stopped, and what that left untranslated.
    text = FillText(notTranslated == 1 ? texts::kSummaryAbortedOne : texts::kSummaryAborted,
                    {Grouped(total - notReached), Grouped(total), Grouped(notTranslated)});
  } else if (notTranslated == 0) {
    text = FillText(texts::kSummaryAllTranslated, {Grouped(total)});
  } else {
    text = FillText(notTranslated == 1 ? texts::kSummaryOneNotTranslated
                                       : texts::kSummaryNotTranslated,
                    {Grouped(notTranslated), Grouped(total)});
  }
  if (!replaced.empty()) {
    // Listed in full up to a few; a label stuck through a long queue would fill the box.
    constexpr std::size_t kListedAtMost = 8;
    std::string outputs;
    for (std::size_t i = 0; i < replaced.size() && i < kListedAtMost; ++i) {
      std::string positions;
      for (int p : replaced[i].positions)
        positions += (positions.empty() ? "#" : ", #") + std::to_string(p);
      outputs += (i ? "; " : "") + ShownName(replaced[i].name) + " (" + positions + ")";
    }
    if (replaced.size() > kListedAtMost)
      outputs += " and " + std::to_string(replaced.size() - kListedAtMost) + " more";
    text += FillText(texts::kSummaryReplaced, {outputs});
  }
  return text;
}

std::string DurationText(double seconds) {
  const long long whole =
      std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::llround(seconds)) : 0;
  const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
  auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return h > 0 ? std::to_string(h) + ":" + two(m) + ":" + two(s)
               : std::to_string(m) + ":" + two(s);
}

double RemainingSeconds(double elapsedSeconds, int done, int total) {
  if (done <= 0) return -1;
  if (done >= total) return 0;
  return elapsedSeconds / done * (total - done);
}

}  // namespace kt
