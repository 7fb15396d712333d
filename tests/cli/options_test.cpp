/*
 * Tests of ParseCommandLine through the thin Parse wrapper. Each test builds an argument vector
 * and parses it. It then checks either the options that come back or, for a refusal, that none
 * come back and the error text is set. Between them the tests pin the defaults of a bare run and
 * the value each option stores: unit names turned into indices, calibration factors as doubles and
 * coupling words as numbers. They also pin which DOF labels and single-file names are taken or
 * refused, with the exact refusal text, and the thread count JobsInForce gives.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace kt {
namespace {

// Taking the vector by value lets each test pass a braced list of string literals.
CliParse Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, DefaultsMatchAFreshWindow) {
  // Only --setup is given, so every other field must hold the value a fresh window starts with.
  auto p = Parse({"--setup", "run.txt"});
  ASSERT_TRUE(p.options) << p.error;
  const auto& o = *p.options;
  EXPECT_EQ(o.setupFile, "run.txt");
  EXPECT_EQ(o.settings.sourceDirectory, ".");
  EXPECT_EQ(o.settings.DestinationPath, ".");
  EXPECT_TRUE(o.settings.exportOrva);
  EXPECT_FALSE(o.settings.channelAFixed);
  EXPECT_FALSE(o.fixedChannel);
  EXPECT_EQ(o.settings.UffExtension, "asc");
  EXPECT_FALSE(o.settings.uffSingleFile);
  EXPECT_EQ(o.settings.uffProfile, UffProfile::Classic);
  EXPECT_FALSE(o.settings.uffBinary);
  // The default unit indices differ by channel: 4 for A, 1 for B.
  EXPECT_EQ(o.settings.channels[kChannelA].UnitIndex, 4);
  EXPECT_EQ(o.settings.channels[kChannelB].UnitIndex, 1);
  EXPECT_FALSE(o.fixedDof);
  EXPECT_FALSE(o.dofA);
  EXPECT_FALSE(o.dofB);
  EXPECT_EQ(o.pointIncrement, "1");
  EXPECT_EQ(o.directions, "XYZ");
}

TEST(CommandLine, EveryOptionTakesItsValue) {
  // This covers both the joined form "--setup=s.txt" and the separated form. "--format uff" turns
  // exportOrva off, and "-q" alone sets quiet.
  auto p = Parse({"--setup=s.txt", "--source", "in", "--dest", "out", "--format", "uff",
                  "--uff-ext", "unv", "--uff-single", "all.unv", "--fixed", "A", "--unit-a",
                  "lbf", "--unit-b", "7", "--cal-a", "2.5", "--cal-b", "1e3", "--coupling-a",
                  "DC", "--coupling-b", "AC", "--uff-profile", "complete", "--uff-binary",
                  "-q"});
  ASSERT_TRUE(p.options) << p.error;
  const auto& s = p.options->settings;
  EXPECT_EQ(s.sourceDirectory, "in");
  EXPECT_EQ(s.DestinationPath, "out");
  EXPECT_FALSE(s.exportOrva);
  EXPECT_EQ(s.UffExtension, "unv");
  EXPECT_TRUE(s.uffSingleFile);
  EXPECT_EQ(s.uffSingleFileName, "all.unv");
  EXPECT_EQ(s.uffProfile, UffProfile::Complete);
  EXPECT_TRUE(s.uffBinary);
  EXPECT_TRUE(s.channelAFixed);
  // A unit given by name ("lbf") is mapped to its index, 11. A unit given as a number ("7") is
  // stored as that index.
  EXPECT_EQ(s.channels[kChannelA].UnitIndex, 11);
  EXPECT_EQ(s.channels[kChannelB].UnitIndex, 7);
  EXPECT_EQ(s.channels[kChannelA].CalibrationFactor, 2.5);
  EXPECT_EQ(s.channels[kChannelB].CalibrationFactor, 1000.0);
  // Coupling "DC" is stored as 1 and "AC" as 0.
  EXPECT_EQ(s.channels[kChannelA].Coupling, 1);
  EXPECT_EQ(s.channels[kChannelB].Coupling, 0);
  EXPECT_TRUE(p.options->quiet);
}

TEST(CommandLine, FilesAndLabellingOptions) {
  // "--" ends the options, so "-odd.dat" after it is queued as a file rather than refused as an
  // unknown option. The files keep their command-line order.
  auto p = Parse({"--fixed-dof", "3Z", "--point-inc", "2", "--directions", "X-Y", "--dof-a",
                  "3Z", "--dof-b", "1X", "--dry-run", "a.dat", "--", "-odd.dat"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->files, (std::vector<std::string>{"a.dat", "-odd.dat"}));
  EXPECT_EQ(p.options->fixedDof, "3Z");
  EXPECT_EQ(p.options->directions, "X-Y");
  EXPECT_TRUE(p.options->dryRun);
}

TEST(CommandLine, BadCommandLinesAreRefusedWithAReason) {
  // Each line must be refused. The cases are: nothing at all; a value missing; an unknown option;
  // a value out of range (unit 0 or 15, jobs 0, -2 or 257); trailing text after a number ("2.5V",
  // "2x"); "nan"; an empty jobs count. A queued file beside --setup is also refused.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--setup"},
      {"--setup", "s.txt", "--bogus"},
      {"--setup", "s.txt", "--format", "xml"},
      {"--setup", "s.txt", "--uff-ext", "../x"},
      {"--setup", "s.txt", "--uff-profile", "full"},
      {"--setup", "s.txt", "--uff-profile"},
      {"--setup", "s.txt", "--fixed", "C"},
      {"--setup", "s.txt", "--unit-a", "0"},
      {"--setup", "s.txt", "--unit-a", "15"},
      {"--setup", "s.txt", "--unit-b", "furlong"},
      {"--setup", "s.txt", "--cal-a", "2.5V"},
      {"--setup", "s.txt", "--cal-b", "nan"},
      {"--setup", "s.txt", "--coupling-a", "XC"},
      {"--setup", "s.txt", "a.dat"},
      {"--setup", "s.txt", "--jobs", "0"},
      {"--setup", "s.txt", "--jobs", "-2"},
      {"--setup", "s.txt", "--jobs", "257"},
      {"--setup", "s.txt", "--jobs", "2x"},
      {"--setup", "s.txt", "--jobs", ""},
  };
  for (const auto& args : bad) {
    auto p = Parse(args);
    // The last argument is streamed so that a failing case can be told apart.
    EXPECT_FALSE(p.options) << (args.empty() ? "(none)" : args.back());
    EXPECT_FALSE(p.error.empty());
  }
  // --help and --version alone still yield options, whereas an empty command line is refused.
  EXPECT_TRUE(Parse({"--help"}).options);
  EXPECT_TRUE(Parse({"--version"}).options);
}

// Labels on the command line are taken as written; the message says how one is written.
TEST(CommandLine, LabelOptionsTakeALabelAsWritten) {
  for (const char* option : {"--dof-a", "--dof-b", "--fixed-dof"}) {
    // The rejects are: a comma, a range, two letters, a blank inside, an exponent, the letter
    // first, 3277 just above the highest point, point 0 and the empty label. Every one gets the
    // same explanatory message.
    for (const char* bad : {"1,5X", "1-2X", "1XY", "1 5X", "1e1X", "X1", "3277X", "0X", ""}) {
      const auto p = Parse({option, bad, "a.dat"});
      EXPECT_FALSE(p.options) << option << " " << bad;
      EXPECT_EQ(p.error, std::string("bad value for ") + option + ": '" + bad +
                             "': a DOF label is an optional \"-\", a whole point number from 1 "
                             "to 3276 and one direction letter of XYZRTP");
    }
    // The leading '-' is kept, surrounding blanks are trimmed and a lower-case direction letter is
    // upper-cased: " 3276z " becomes "3276Z".
    for (const auto& [given, taken] : {std::pair{"-12Y", "-12Y"}, std::pair{" 3276z ", "3276Z"}}) {
      const auto p = Parse({option, given, "a.dat"});
      ASSERT_TRUE(p.options) << option << " " << given << ": " << p.error;
      // This picks the field that belongs to the option under test, so one loop checks all three.
      const std::optional<std::string>& label = std::string(option) == "--dof-a"   ? p.options->dofA
                                                : std::string(option) == "--dof-b" ? p.options->dofB
                                                                                   : p.options->fixedDof;
      EXPECT_EQ(label, taken);
    }
  }
}

// One thread per core unless told, never none.
TEST(CommandLine, JobsDefaultToTheCores) {
  auto p = Parse({"--setup", "s.txt"});
  ASSERT_TRUE(p.options);
  // Without --jobs, the count in force lies from 1 up to kMaxJobs.
  EXPECT_GE(JobsInForce(*p.options), 1);
  EXPECT_LE(JobsInForce(*p.options), kMaxJobs);
  // 256 is taken as given, while 257 was refused above.
  for (const char* n : {"1", "4", "256"}) {
    p = Parse({"--setup", "s.txt", "--jobs", n});
    ASSERT_TRUE(p.options) << n;
    EXPECT_EQ(JobsInForce(*p.options), std::stoi(n));
  }
}

// The single UFF file is a file name in the destination folder, by the rule queued names follow.
TEST(CommandLine, UffSingleTakesAFileNameNotAPath) {
  // Blanks, upper case and a leading dot are all ordinary in a file name.
  std::vector<std::string> good = {"all.unv", "RUN 1.UFF", ".hidden"};
  std::vector<std::string> bad = {"", "sub/all.unv", "sub\\all.unv", "../all.unv", "..\\all.unv",
                                  "..", "/tmp/all.unv"};
#ifdef _WIN32
  // On Windows, drive-relative, drive-absolute, forward-slash and UNC forms all name a place
  // outside the destination and are refused.
  for (const char* path : {"C:all.unv", "C:\\OUT\\all.unv", "c:/out/all.unv",
                           "\\\\server\\share\\all.unv"})
    bad.push_back(path);
#else
  good.push_back("C:all.unv");  // a colon is an ordinary character here
#endif
  for (const auto& name : good) {
    auto p = Parse({"--setup", "s.txt", "--uff-single", name});
    ASSERT_TRUE(p.options) << name << ": " << p.error;
    EXPECT_EQ(p.options->settings.uffSingleFileName, name);
  }
  for (const auto& name : bad) {
    auto p = Parse({"--setup", "s.txt", "--uff-single", name});
    EXPECT_FALSE(p.options) << name;
    // The refusal says why after the name ("... '../all.unv': the name holds a folder
    // separator").
    EXPECT_TRUE(p.error.starts_with("bad value for --uff-single: '" + name + "': the name "))
        << p.error;
  }
}

}  // namespace
}  // namespace kt
