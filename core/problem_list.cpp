#include "core/problem_list.h"

#include <cmath>

#include "core/file_problem.h"
#include "core/texts.h"

namespace kt {

std::string ProblemLine(const RunProblem& problem) {
  std::string line;
  if (problem.position > 0) line = "#" + std::to_string(problem.position) + " ";
  if (!problem.file.empty()) line += problem.file + ": ";
  line += problem.text;
  if (!problem.reason.empty()) line += " - " + problem.reason;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

std::string ProblemListText(const ProblemList& problems) {
  std::string text;
  for (const RunProblem& problem : problems.items()) text += ProblemLine(problem) + "\n";
  return text;
}

std::string RunSummaryText(int notTranslated, int total, int notReached) {
  if (notTranslated == 0) return FillText(texts::kSummaryAllTranslated, {std::to_string(total)});
  std::string text =
      FillText(texts::kSummaryNotTranslated, {std::to_string(notTranslated), std::to_string(total)});
  if (notReached > 0) text += FillText(texts::kSummaryNotReached, {std::to_string(notReached)});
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
