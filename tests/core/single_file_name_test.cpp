#include "core/single_file_name.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kt {
namespace {

namespace fs = std::filesystem;

TEST(SingleFileNameProblem, APlainNameThatIsNoQueuedSourceFile) {
  const fs::path root = test::FreshScratchDir("kt_single_");
  fs::create_directories(root / "src");
  fs::create_directories(root / "out");
  const std::string src = (root / "src").string(), out = (root / "out").string();
  const std::string srcAgain = (root / "out" / ".." / "src").string() + "/";
  const DofList list{"H01X.DAT", "Chan.A:1X", "Chan.B:1X", "",
                     " a002.dat ", "Chan.A:1Y", "Chan.B:1X", "", "LEFT.DAT"};
  struct Case {
    const char* name;
    std::string source, destination;
    bool refused;
  };
  const Case cases[] = {
      {"all.unv", src, out, false},
      {"all.unv", src, src, false},
      {"H01X.DAT", src, out, false},  // another folder: the source stays as it is
      {"../x.unv", src, out, true},
      {"..", src, out, true},
      {"sub/x.unv", src, out, true},
      {"", src, out, true},
      {"H01X.DAT", src, src, true},
      {"h01x.dat", src, src, true},      // found as the run finds it, ignoring case
      {"A002.DAT", src, srcAgain, true},  // the same folder spelt another way
      {"LEFT.DAT", src, src, false},      // a trailing line the run never reads
      {"H01X.DAT", src, (root / "missing").string(), false},
  };
  for (const auto& c : cases) {
    const auto problem = SingleFileNameProblem(c.name, c.source, c.destination, list);
    EXPECT_EQ(problem.has_value(), c.refused) << c.name << " into " << c.destination;
    if (problem) {
      EXPECT_NE(problem->find(c.name), std::string::npos) << *problem;
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace kt
