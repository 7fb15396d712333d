#include "core/problem_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kt {
namespace {

TEST(ProblemList, LinesNameThePositionTheFileTheTextAndTheReason) {
  struct Case {
    RunProblem problem;
    std::string line;
  };
  const Case cases[] = {
      {{3, "H01X.DAT", "File I/O Error.61", "001X001X.FRF: disk full"},
       "#3 H01X.DAT: File I/O Error.61 - 001X001X.FRF: disk full"},
      {{1, "A.DAT", "File I/O Error.Please check the path.", ""},
       "#1 A.DAT: File I/O Error.Please check the path."},
      // The run as a whole: the single file, no position.
      {{0, "run.uff", "File I/O Error.70", "run.uff: permission denied"},
       "run.uff: File I/O Error.70 - run.uff: permission denied"},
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
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(ProblemListText(list), all);
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(ProblemListText(list), "");
}

TEST(ProblemList, SummarySaysHowManyOfHowMany) {
  EXPECT_EQ(RunSummaryText(10, 10, 0), "10 of 10 files were not translated.");
  EXPECT_EQ(RunSummaryText(3, 10, 2),
            "3 of 10 files were not translated. The run ended early: 2 of them were not read.");
  EXPECT_EQ(RunSummaryText(0, 4, 0), "All 4 files were translated.");
}

TEST(ProblemList, TimesInMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case& c : {Case{0, "0:00"}, Case{7.4, "0:07"}, Case{59.6, "1:00"}, Case{750, "12:30"},
                        Case{3723, "1:02:03"}, Case{-5, "0:00"}, Case{std::numeric_limits<double>::infinity(), "0:00"}})
    EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;

  EXPECT_LT(RemainingSeconds(5, 0, 10), 0) << "nothing done yet to judge by";
  EXPECT_DOUBLE_EQ(RemainingSeconds(6, 3, 10), 14);
  EXPECT_DOUBLE_EQ(RemainingSeconds(6, 10, 10), 0);
}

}  // namespace
}  // namespace kt
