#pragma once
// The batch translator's command line.

#include <optional>
#include <string>
#include <vector>

#include "core/dof_labelling.h"
#include "core/settings.h"

namespace kt {

struct CliOptions {
  std::string setupFile;             // --setup: translate the DOF list held in this file
  std::string dofTable;              // --dof-table: translate the rows of this CSV table
  std::vector<std::string> files;    // FILE...: queue these as "Add->" would
  ExportSettings settings;           // source, destination, format, UFF and channel settings
  std::optional<Channel> fixedChannel;  // --fixed A|B; none: neither option selected (B fixed)

  // Labelling, for FILE... mode. The DOFs left unset keep the window's start values ("1X"),
  // so that a default never overrides another option through the fixed channel's box.
  std::optional<std::string> fixedDof;
  std::string pointIncrement = "1";
  std::string directions = "XYZ";
  std::optional<std::string> dofA;
  std::optional<std::string> dofB;
  std::string saveSetup;  // --save-setup FILE
  bool dryRun = false;
  bool check = false;  // --check: list what would go wrong, translate nothing
  bool noWait = false;  // --no-wait: end when another translation writes to the destination
  int jobs = 0;        // --jobs N: threads that read and build ahead; 0: one per core

  // --list DIR...: one line per file found (files then names folders); --recursive, --csv.
  bool list = false;
  bool recursive = false;
  bool csv = false;
  bool verify = false;      // --verify: read every output back once it is in place
  bool verifyOnly = false;  // --verify-only: write nothing, check the outputs already there

  bool quiet = false;
  bool help = false;
  bool version = false;
};

struct CliParse {
  std::optional<CliOptions> options;  // nothing: a bad command line
  std::string error;                  // why, for the usage message
};

// argv without the program name. Units are given as 1 to 14 or by name ("m/s2").
CliParse ParseCommandLine(const std::vector<std::string>& args);

// The most --jobs takes: far more threads than measurements in memory would help nothing.
inline constexpr int kMaxJobs = 256;

// The threads a run uses: jobs when given, otherwise one per core, at least one.
int JobsInForce(const CliOptions& options);

// The short usage text printed by --help and after a bad command line.
const char* UsageText();

}  // namespace kt
