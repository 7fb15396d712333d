/*
 * Turns the batch translator's argument list, without the program name, into CliOptions or into an
 * error text for the usage message. Flag options set a boolean in place. Options that take a value
 * are looked up in a table of setters; each setter parses and stores its value and reports whether
 * that value was acceptable. Arguments that are not options become the files list, which --list
 * reads as folders. Once every argument is read, the rules that join options are checked in order:
 * help and version, then list mode, then the verify pair, the single UFF name and the one-queue
 * rule.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <thread>

#include "core/dof_code.h"
#include "core/path.h"
#include "core/tables.h"
#include "core/texts.h"

namespace kt {

namespace {

// A whole text that is a finite number, nothing else.
std::optional<double> StrictNumber(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars takes no leading plus sign, so one is skipped here. A lone "+" then leaves an
  // empty range, which the first == last test refuses.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, value);
  // The whole text must be consumed and the value must be finite. "2.5" gives 2.5, "2.5x" stops
  // early and fails, "1e999" is out of range, and "inf" or "nan" parse but fail isfinite.
  if (ec != std::errc() || end != last || first == last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int16_t> UnitOf(const std::string& text) {
  // Index 0 is skipped, so names match only from index 1. A name match is returned before any
  // numeric reading is tried.
  for (std::size_t i = 1; i < UnitNames.size(); ++i)
    if (text == UnitNames[i]) return static_cast<std::int16_t>(i);
  auto n = StrictNumber(text);
  // A number must be a whole value from 1 to 14: "3" and "3.0" both give 3, while "2.5", "0" and
  // "15" are refused.
  if (n && *n >= 1 && *n <= 14 && std::floor(*n) == *n) return static_cast<std::int16_t>(*n);
  return std::nullopt;
}

std::optional<std::int16_t> CouplingOf(const std::string& text) {
  // Only all-capital or all-lower-case spellings match, so "Ac" is refused. AC is stored as 0 and
  // DC as 1.
  if (text == "AC" || text == "ac") return std::int16_t{0};
  if (text == "DC" || text == "dc") return std::int16_t{1};
  return std::nullopt;
}

}  // namespace

// A string literal is returned, so the pointer stays valid for the whole run.
const char* UsageText() {
  return "usage: kt2710-translate --setup FILE [options]\n"
         "       kt2710-translate --dof-table FILE.csv [options]\n"
         "       kt2710-translate [options] FILE...\n"
         "       kt2710-translate --list [--recursive] [--csv] DIR...\n"
         "  --setup FILE        translate the DOF list held in a setup file\n"
         "  --dof-table FILE.csv  translate the rows of a table: file, channel A DOF,\n"
         "                      channel B DOF (a header row is optional)\n"
         "  FILE...             queue these analyser files as the window's \"Add->\" would\n"
         "  --list DIR...       one line per analyser, ORVA or UFF file (per UFF dataset)\n"
         "                      found in DIR, then a count per kind; translate nothing\n"
         "  --recursive         with --list: the folders below DIR too\n"
         "  --csv               with --list: RFC 4180 rows under a header row, nothing else\n"
         "  --verify            read every output back once written and compare it with\n"
         "                      its measurement; a mismatch fails that file\n"
         "  --verify-only       write nothing: compare the outputs already in the\n"
         "                      destination with their sources\n"
         "  --source DIR        folder of the analyser files (default: the current folder)\n"
         "  --dest DIR          destination folder, made when missing (default: the current\n"
         "                      folder)\n"
         "  --format orva|uff|mat  export format (default orva); mat: the whole queue\n"
         "                      as one MATLAB file (MAT-file Level 5)\n"
         "  --mat-file NAME.mat the MATLAB file's name (default file.mat)\n"
         "  --uff-ext EXT       asc, unv or uff (default asc)\n"
         "  --uff-single NAME   all UFF datasets of the run into the one file NAME\n"
         "  --uff-profile classic|complete\n"
         "                      complete: header and units datasets, true units, values in\n"
         "                      SI (default classic: the datasets as always written)\n"
         "  --uff-binary        binary dataset 58b (little-endian float32 values)\n"
         "  --nodes FILE.csv    UFF geometry: node table (node, x, y, z in metres), written\n"
         "                      as dataset 2411\n"
         "  --traces FILE.csv   UFF geometry: trace lines (line, colour, nodes; 0 lifts the\n"
         "                      pen), written as datasets 82\n"
         "  --fixed A|B         the fixed channel (default B)\n"
         "  --unit-a U, --unit-b U       unit index 1 to 14 or unit name (defaults N and m/s2)\n"
         "  --cal-a X, --cal-b X         calibration factors (default 1)\n"
         "  --coupling-a AC|DC, --coupling-b AC|DC   (default AC)\n"
         "  --fixed-dof LABEL   the fixed DOF (default 1X); a label is an optional -, a\n"
         "                      point 1 to 3276 and one direction letter of XYZRTP\n"
         "  --point-inc N       point increment (default 1)\n"
         "  --directions TEXT   direction list (default XYZ)\n"
         "  --dof-a LABEL, --dof-b LABEL current DOFs before the first file (default 1X)\n"
         "  --save-setup FILE   write the resulting DOF list as a setup file\n"
         "  --dry-run           print the DOF list, translate nothing\n"
         "  --check             list on stderr every queued file that would not be translated\n"
         "                      and every output written twice; write nothing; exit 1 if any\n"
         "  --jobs N            read and build N files at once (N from 1 to 256), written\n"
         "                      in queue order; same files, messages and exit status\n"
         "                      (default: one per core)\n"
         "  --no-wait           end at once when another translation is writing to the\n"
         "                      destination, instead of waiting for it\n"
         "  -q, --quiet         no progress line\n"
         "  --help, --version\n";
}

int JobsInForce(const CliOptions& options) {
  if (options.jobs > 0) return options.jobs;
  // hardware_concurrency may report 0 when the count is unknown. The clamp lifts that to 1 and
  // caps a large count at kMaxJobs, so 512 cores give 256.
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, static_cast<unsigned>(kMaxJobs)));
}

CliParse ParseCommandLine(const std::vector<std::string>& args) {
  CliOptions o;
  // These are set before any option is read, so --source and --dest override them. When a value
  // option is repeated, the last value given is kept.
  o.settings.sourceDirectory = ".";
  o.settings.DestinationPath = ".";
  // Every rejection returns through this, giving a result with no options and the reason text.
  auto fail = [](std::string why) { return CliParse{std::nullopt, std::move(why)}; };

  // A label option takes a label as written, never the window's lenient reading of a typo.
  std::string badValueWhy;
  // The first setter that returns false ends the parse. So badValueWhy is non-empty only when a
  // label setter is the one that failed, and its rule is then appended to that failure message.
  const auto Label = [&badValueWhy](const std::string& v, std::optional<std::string>& into) {
    into = StrictDofLabel(v);
    if (!into) badValueWhy = texts::kStrictLabelRule;
    return into.has_value();
  };
  using Setter = std::function<bool(const std::string&)>;
  // Each setter returns false to reject its value. Most path options refuse an empty value, while
  // --point-inc and --directions accept any text here.
  const std::map<std::string, Setter> valued = {
      {"--setup", [&](const std::string& v) { o.setupFile = v; return !v.empty(); }},
      {"--dof-table", [&](const std::string& v) { o.dofTable = v; return !v.empty(); }},
      {"--source", [&](const std::string& v) { o.settings.sourceDirectory = v; return !v.empty(); }},
      {"--dest", [&](const std::string& v) { o.settings.DestinationPath = v; return !v.empty(); }},
      {"--format",
       [&](const std::string& v) {
         if (v != "orva" && v != "uff" && v != "mat") return false;
         o.settings.exportMat = v == "mat";
         // With mat, the ORVA flag is left as it was. Otherwise uff clears it, orva sets it, and
         // either one clears exportMat.
         if (v != "mat") o.settings.exportOrva = v == "orva";
         return true;
       }},
      {"--mat-file", [&](const std::string& v) { o.settings.matFileName = v; return !v.empty(); }},
      {"--uff-ext",
       [&](const std::string& v) {
         if (v != "asc" && v != "unv" && v != "uff") return false;
         o.settings.UffExtension = v;
         return true;
       }},
      {"--uff-single",
       [&](const std::string& v) {
         o.settings.uffSingleFile = true;
         o.settings.uffSingleFileName = v;
         return true;  // a file in the destination, never a path out of it: checked below
       }},
      {"--uff-profile",
       [&](const std::string& v) {
         if (v != "classic" && v != "complete") return false;
         o.settings.uffProfile = v == "complete" ? UffProfile::Complete : UffProfile::Classic;
         return true;
       }},
      {"--nodes", [&](const std::string& v) { o.settings.nodesFile = v; return !v.empty(); }},
      {"--traces", [&](const std::string& v) { o.settings.tracesFile = v; return !v.empty(); }},
      {"--fixed",
       [&](const std::string& v) {
         if (v != "A" && v != "B" && v != "a" && v != "b") return false;
         // Both cases of each letter are accepted. The choice is kept in fixedChannel, which stays
         // empty when --fixed is absent, and is mirrored into channelAFixed.
         o.fixedChannel = v == "A" || v == "a" ? Channel::A : Channel::B;
         o.settings.channelAFixed = *o.fixedChannel == Channel::A;
         return true;
       }},
      {"--unit-a",
       [&](const std::string& v) {
         auto u = UnitOf(v);
         if (u) o.settings.channels[kChannelA].UnitIndex = *u;
         return u.has_value();
       }},
      {"--unit-b",
       [&](const std::string& v) {
         auto u = UnitOf(v);
         if (u) o.settings.channels[kChannelB].UnitIndex = *u;
         return u.has_value();
       }},
      {"--cal-a",
       [&](const std::string& v) {
         auto x = StrictNumber(v);
         if (x) o.settings.channels[kChannelA].CalibrationFactor = *x;
         return x.has_value();
       }},
      {"--cal-b",
       [&](const std::string& v) {
         auto x = StrictNumber(v);
         if (x) o.settings.channels[kChannelB].CalibrationFactor = *x;
         return x.has_value();
       }},
      {"--coupling-a",
       [&](const std::string& v) {
         auto c = CouplingOf(v);
         if (c) o.settings.channels[kChannelA].Coupling = *c;
         return c.has_value();
       }},
      {"--coupling-b",
       [&](const std::string& v) {
         auto c = CouplingOf(v);
         if (c) o.settings.channels[kChannelB].Coupling = *c;
         return c.has_value();
       }},
      {"--fixed-dof", [&](const std::string& v) { return Label(v, o.fixedDof); }},
      {"--point-inc", [&](const std::string& v) { o.pointIncrement = v; return true; }},
      {"--directions", [&](const std::string& v) { o.directions = v; return true; }},
      {"--dof-a", [&](const std::string& v) { return Label(v, o.dofA); }},
      {"--dof-b", [&](const std::string& v) { return Label(v, o.dofB); }},
      {"--save-setup", [&](const std::string& v) { o.saveSetup = v; return !v.empty(); }},
      {"--jobs",
       [&](const std::string& v) {
         int n = 0;
         const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
         // The whole text must be an integer from 1 to kMaxJobs. "8" is taken, while "0", "8x" and
         // "+8" are refused, the last because from_chars takes no plus sign.
         if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > kMaxJobs)
           return false;
         o.jobs = n;
         return true;
       }},
  };

  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Empty arguments, those not starting with '-', a lone "-" and everything after "--" are
    // queued as files without being examined.
    if (onlyFiles || a.empty() || a[0] != '-' || a == "-") {
      o.files.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyFiles = true;
    } else if (a == "-q" || a == "--quiet") {
      o.quiet = true;
    } else if (a == "--dry-run") {
      o.dryRun = true;
    } else if (a == "--uff-binary") {
      o.settings.uffBinary = true;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--no-wait") {
      o.noWait = true;
    } else if (a == "--list") {
      o.list = true;
    } else if (a == "--recursive") {
      o.recursive = true;
    } else if (a == "--csv") {
      o.csv = true;
    } else if (a == "--verify") {
      o.verify = true;
    } else if (a == "--verify-only") {
      o.verifyOnly = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      std::string name = a, value;
      bool inlineValue = false;
      // Only a "--" argument is split at its first '=', so "--dest=out" gives the name "--dest"
      // and the value "out". A single-dash argument with '=' keeps its whole text as the name and
      // is reported unknown. A flag written with '=', such as "--quiet=1", also reaches this
      // branch and is unknown.
      if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        inlineValue = true;
      }
      auto it = valued.find(name);
      // An unknown option is reported by its name alone, without any inline value.
      if (it == valued.end()) return fail("unknown option " + name);
      if (!inlineValue) {
        if (i + 1 >= args.size()) return fail("option " + name + " needs a value");
        // Without an inline value, the next argument is taken whatever it looks like, so "--dest
        // --quiet" sets the destination to "--quiet".
        value = args[++i];
      }
      // An empty inline value such as "--dest=" reaches the setter and is refused there by the
      // empty check.
      if (!it->second(value))
        return fail("bad value for " + name + ": '" + value + "'" + (badValueWhy.empty() ? "" : ": " + badValueWhy));
    }
  }
  // Help and version skip every later check, so "--help" given alone parses successfully.
  if (o.help || o.version) return {o, {}};
  if ((o.recursive || o.csv) && !o.list) return fail("--recursive and --csv go with --list");
  // List mode returns before the verify, --uff-single and queue checks, so none of those apply to
  // it.
  if (o.list) {
    if (o.files.empty()) return fail("--list needs a folder");
    if (!o.setupFile.empty() || !o.dofTable.empty())
      return fail("--list takes folders, not a queue");
    return {o, {}};
  }
  if (o.verify && o.verifyOnly) return fail("give either --verify or --verify-only");
  // This check waits until every argument is read, because --uff-single accepts any name, an empty
  // one included, when it is parsed.
  if (o.settings.uffSingleFile) {
    if (const auto why = NotPlainNameReason(o.settings.uffSingleFileName))
      return fail("bad value for --uff-single: '" + o.settings.uffSingleFileName +
                  "': the name " + std::string(*why));
  }
  // Exactly one of setup file, DOF table and file list must be given. For example, "--setup a.txt
  // b.dat" counts two queues and fails.
  const int queues = (o.setupFile.empty() ? 0 : 1) + (o.dofTable.empty() ? 0 : 1) +
                     (o.files.empty() ? 0 : 1);
  if (queues == 0) return fail("no setup file, DOF table or files given");
  if (queues > 1) return fail("give one of --setup FILE, --dof-table FILE or files");
  return {o, {}};
}

}  // namespace kt
