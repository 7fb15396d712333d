/*
 * Pins down the texts of a run's problem report. ProblemLine formats one RunProblem, and
 * ProblemList collects problems for ProblemListText to join one per line. RunSummaryText gives the
 * closing sentence, DurationText the times, and RemainingSeconds an estimate of the time left.
 */
#include "core/problem_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <iterator>
#include <string>
#include <vector>

namespace kt {
namespace {

TEST(ProblemList, LinesNameThePositionTheFileTheTextAndTheReason) {
  struct Case {
    RunProblem problem;
    std::string line;
  };
  // A line reads "#position file: text - reason". Position 0 drops the "#position" part, an empty
  // reason drops " - ", and each CR or LF becomes a blank, so "\r\n" gives two blanks. A reason
  // that begins with the file name, as in the GONE.DAT row, loses that prefix.
  const Case cases[] = {
      {{3, "H01X.DAT", "File I/O Error.61", "001X001X.FRF: disk full"},
       "#3 H01X.DAT: File I/O Error.61 - 001X001X.FRF: disk full"},
      {{1, "A.DAT", "File I/O Error.Please check the path.", ""},
       "#1 A.DAT: File I/O Error.Please check the path."},
      // The file once: the reader's reason begins with it.
      {{2, "GONE.DAT", "File I/O Error.Please check the path.", "GONE.DAT: no such file in /d"},
       "#2 GONE.DAT: File I/O Error.Please check the path. - no such file in /d"},
      {{4, "A\nB.DAT", "File I/O Error.Please check the path.", "A\\nB.DAT: no such file in /d"},
       "#4 A B.DAT: File I/O Error.Please check the path. - no such file in /d"},
      // The run as a whole: the single file, no position.
      {{0, "run.uff", "File I/O Error.75", "run.uff: the file is write-protected"},
       "run.uff: File I/O Error.75 - the file is write-protected"},
      // A text with line breaks stays one line.
      {{2, "B.DAT", "one\r\ntwo", "why\n"}, "#2 B.DAT: one  two - why "},
  };
  ProblemList list;
  std::string all;
  for (const Case& c : cases) {
    EXPECT_EQ(ProblemLine(c.problem), c.line);
    list.Add(c.problem);
    all += c.line + "\n";
  }
  EXPECT_EQ(list.size(), std::size(cases));
  // ProblemListText ends every line with a newline, the last one included, and gives an empty text
  // for an empty list.
  EXPECT_EQ(ProblemListText(list), all);
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(ProblemListText(list), "");
}

TEST(ProblemList, SummarySaysHowManyOfHowMany) {
  EXPECT_EQ(RunSummaryText(10, 10, 0), "10 of 10 files were not translated.");
  EXPECT_EQ(RunSummaryText(1, 6, 0), "1 of 6 files was not translated.");
  EXPECT_EQ(RunSummaryText(2, 6, 0), "2 of 6 files were not translated.");
  EXPECT_EQ(RunSummaryText(0, 4, 0), "All 4 files were translated.");
  // An aborted run says where it stopped and what that left, in one sentence.
  EXPECT_EQ(RunSummaryText(3, 10, 2), "Aborted after 8 of 10 files; 3 were not translated.");
  // The third argument counts files left unreached. With 1 of 10 left, the run stopped after 10 -
  // 1 = 9. With 15,016 of 20,000 left, it stopped after 4,984, and counts are written with
  // thousands commas.
  EXPECT_EQ(RunSummaryText(1, 10, 1), "Aborted after 9 of 10 files; 1 was not translated.");
  EXPECT_EQ(RunSummaryText(15016, 20000, 15016),
            "Aborted after 4,984 of 20,000 files; 15,016 were not translated.");
  EXPECT_EQ(RunSummaryText(1234, 1234567, 0), "1,234 of 1,234,567 files were not translated.");
  EXPECT_EQ(RunSummaryText(0, 1000, 0), "All 1,000 files were translated.");
}

TEST(ProblemList, SummaryNamesOutputsThatALaterEntryReplaced) {
  const std::vector<ReplacedOutput> two = {{"001X009Z.FRF", {1, 6}}, {"003X.APS", {3, 4, 5}}};
  EXPECT_EQ(RunSummaryText(0, 6, 0, two),
            "All 6 files were translated. Written by more than one entry, each kept as its "
            "last entry wrote it: 001X009Z.FRF (#1, #6); 003X.APS (#3, #4, #5).");
  EXPECT_EQ(RunSummaryText(1, 6, 0, {{"001X009Z.FRF", {1, 6}}}),
            "1 of 6 files was not translated. Written by more than one entry, each kept as its "
            "last entry wrote it: 001X009Z.FRF (#1, #6).");
  std::vector<ReplacedOutput> many;
  for (int i = 1; i <= 10; ++i) many.push_back({std::to_string(i) + "X.APS", {i, i + 10}});
  const std::string text = RunSummaryText(0, 20, 0, many);
  // Ten replaced outputs are cut to the first eight in the order given, and the rest are counted
  // as "and 2 more".
  EXPECT_TRUE(text.ends_with("8X.APS (#8, #18) and 2 more.")) << text;
}

TEST(ProblemList, TimesInMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Seconds round to the nearest whole, so 7.4 gives 0:07 and 59.6 gives 1:00. 3723 seconds passes
  // an hour and gains an hours field, 1:02:03. Negative and infinite times show 0:00.
  for (const Case& c : {Case{0, "0:00"}, Case{7.4, "0:07"}, Case{59.6, "1:00"}, Case{750, "12:30"},
                        Case{3723, "1:02:03"}, Case{-5, "0:00"}, Case{std::numeric_limits<double>::infinity(), "0:00"}})
    EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;

  EXPECT_LT(RemainingSeconds(5, 0, 10), 0) << "nothing done yet to judge by";
  // 6 seconds for 3 of 10 files is 2 seconds a file, times the 7 files left, which gives 14.
  EXPECT_DOUBLE_EQ(RemainingSeconds(6, 3, 10), 14);
  EXPECT_DOUBLE_EQ(RemainingSeconds(6, 10, 10), 0);
}

}  // namespace
}  // namespace kt
