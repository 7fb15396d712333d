/*
 * Checks that OutputPath joins a folder and a file name with exactly one native separator, whether
 * the folder ends in none, one or two separators, and that an empty folder gives no path.
 */
#include "core/output_names.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

TEST(OutputPath, ExactlyOneNativeSeparatorBetweenDirectoryAndName) {
  struct Case {
    const char* dir;
    const char* joined;
  };
#ifdef _WIN32
  const Case cases[] = {{"C:", "C:\\X.FRF"}, {"C:\\", "C:\\X.FRF"}, {"D:\\OUT\\\\", "D:\\OUT\\X.FRF"}};
#else
  const Case cases[] = {{"/", "/X.FRF"}, {"/out", "/out/X.FRF"}, {"/out//", "/out/X.FRF"}};
#endif
  for (const auto& c : cases) {
    const auto path = OutputPath(c.dir, "X.FRF");
    ASSERT_TRUE(path) << c.dir;
    EXPECT_EQ(path->string(), c.joined) << c.dir;
  }
  EXPECT_FALSE(OutputPath("", "X.FRF"));
}

}  // namespace
}  // namespace kt
