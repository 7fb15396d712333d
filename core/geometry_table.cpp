/*
 * Reads node and trace-line CSV tables into a shared Geometry. ForEachRow trims the fields, skips
 * blank rows and a header first row, and hands each data row to a parser's lambda, stopping at the
 * first problem. Each parser commits its rows into the geometry only when the whole table passes.
 * LoadGeometry reads the node table before the trace table, because trace lines are checked
 * against the node labels already loaded. A table whose file name is empty is skipped.
 */
#include "core/geometry_table.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <unordered_set>

#include "core/atomic_file.h"
#include "core/csv_table.h"
#include "core/text.h"
#include "core/failure.h"
#include "core/settings.h"
#include "core/shown_text.h"
#include "core/texts.h"

namespace kt {

namespace {

// A number as the table writes it; "+1" and "1e3" too, never "nan", "inf" or "1x".
std::optional<double> NumberOf(std::string_view field) {
  // from_chars refuses a leading '+', so one is dropped first.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value,
                                         std::chars_format::general);
  // The emptiness test comes after the '+' is dropped, so "+" alone is refused too.
  if (field.empty() || ec != std::errc() || end != field.data() + field.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<int> WholeNumberOf(std::string_view field) {
  const auto value = NumberOf(field);
  // 3.0 gives 3 and 2.5 is refused; a value outside int's range is refused before the cast.
  if (!value || *value != std::floor(*value) || *value < std::numeric_limits<int>::min() ||
      *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

std::string Quoted(std::string_view field) { return "'" + ShownField(field) + "'"; }

// Calls take(fields) for each row that is not blank, the first one only when it is
// data (a header has no field that is a number); stops at the first problem. A table without
// data rows is refused.
template <typename Take>
std::optional<TableProblem> ForEachRow(std::string_view text, std::string_view file, Take take) {
  bool first = true, header = false, data = false;
  std::vector<std::string_view> fields;
  for (const TableRow& row : ReadTableRows(text)) {
    fields.clear();
    bool blank = true;
    for (const std::string& f : row.fields) {
      // A CR is trimmed from the right as well, so rows with CR LF ends leave no CR in their last
      // field.
      fields.push_back(TrimLeft(TrimRight(f, " \t\r"), " \t"));
      blank = blank && fields.back().empty();
    }
    if (blank) continue;
    if (first) {
      first = false;
      // The first non-blank row is a header only if no field in it is a number: "node,x,y,z" is
      // skipped, while "node,1,x,y" is read as data and then fails.
      header = std::none_of(fields.begin(), fields.end(),
                            [](std::string_view f) { return NumberOf(f).has_value(); });
      if (header) continue;
    }
    data = true;
    if (auto reason = take(fields))
      return TableProblem{std::string(file), row.line, std::move(*reason)};
  }
  if (!data)
    return TableProblem{std::string(file), 0, header ? texts::kTableHeaderOnly : texts::kTableEmpty};
  return std::nullopt;
}

}  // namespace

bool ExportSettings::WritesGeometry() const {
  // Geometry is written only for UFF output, that is, neither MATLAB nor ORVA, and only when a
  // geometry is set and not empty.
  return !exportMat && !exportOrva && geometry && !geometry->empty();
}

bool Geometry::HasNode(int label) const {
  return std::any_of(nodes.begin(), nodes.end(),
                     [label](const GeometryNode& n) { return n.label == label; });
}

std::string TableProblemText(const TableProblem& problem) {
  std::string text = ShownName(problem.file) + ": ";
  // A row of 0 leaves out the "row n: " part.
  if (problem.row > 0) text += "row " + std::to_string(problem.row) + ": ";
  return text + problem.reason;
}

std::optional<TableProblem> ParseNodeTable(std::string_view text, std::string_view file,
                                           Geometry& geometry) {
  std::set<int> seen;
  std::vector<GeometryNode> nodes;
  auto problem = ForEachRow(text, file, [&](const std::vector<std::string_view>& f)
                                            -> std::optional<std::string> {
    if (f.size() != 4)
      return std::to_string(f.size()) + " fields, not 4 (node, x, y, z)";
    // Every field is checked as a number first, so a text field is reported as not a number before
    // the label rules apply.
    for (const auto field : f)
      if (!NumberOf(field)) return Quoted(field) + " is not a number";
    const auto label = WholeNumberOf(f[0]);
    if (!label || *label < 1) return "node " + Quoted(f[0]) + " is not a whole number above 0";
    // seen catches a label given twice, whatever rows it sits in.
    if (!seen.insert(*label).second) return "node " + std::to_string(*label) + " is repeated";
    nodes.push_back({*label, *NumberOf(f[1]), *NumberOf(f[2]), *NumberOf(f[3])});
    return std::nullopt;
  });
  // geometry.nodes is replaced only when every row passed.
  if (!problem) geometry.nodes = std::move(nodes);
  return problem;
}

std::optional<TableProblem> ParseTraceTable(std::string_view text, std::string_view file,
                                            Geometry& geometry) {
  std::set<int> seen;
  // Looked up by a hash: a large table names many nodes many times.
  std::unordered_set<int> defined;
  // The defined labels come from geometry.nodes, so the node table must already be parsed into
  // this geometry; with no nodes, any nonzero node is refused.
  for (const GeometryNode& n : geometry.nodes) defined.insert(n.label);
  std::vector<TraceLine> traces;
  auto problem = ForEachRow(text, file, [&](const std::vector<std::string_view>& f)
                                            -> std::optional<std::string> {
    if (f.size() < 3)
      return std::to_string(f.size()) + " fields, not at least 3 (line, colour, nodes)";
    for (const auto field : f) {
      if (!NumberOf(field)) return Quoted(field) + " is not a number";
      // Every field, the line number and the colour included, must be a whole number.
      if (!WholeNumberOf(field)) return Quoted(field) + " is not a whole number";
    }
    TraceLine line{*WholeNumberOf(f[0]), *WholeNumberOf(f[1]), {}};
    if (line.number < 1) return "trace line " + Quoted(f[0]) + " is not above 0";
    if (!seen.insert(line.number).second)
      return "trace line " + std::to_string(line.number) + " is repeated";
    if (line.colour < 0) return "colour " + Quoted(f[1]) + " is below 0";
    // f.size() is at least 3 here, so f.size() - 2 is the node count and does not wrap.
    if (f.size() - 2 > kMaxTraceNodes)
      return std::to_string(f.size() - 2) + " nodes, more than " +
             std::to_string(kMaxTraceNodes) + " in one trace line";
    for (std::size_t i = 2; i < f.size(); ++i) {
      const int node = *WholeNumberOf(f[i]);
      // Node 0 passes without being looked up; negative labels and labels missing from the node
      // table are refused.
      if (node != 0 && (node < 0 || !defined.contains(node)))
        return "node " + std::to_string(node) + " is not in the node table";
      line.nodes.push_back(node);
    }
    traces.push_back(std::move(line));
    return std::nullopt;
  });
  if (!problem) geometry.traces = std::move(traces);
  return problem;
}

GeometryLoad LoadGeometry(const std::string& nodesFile, const std::string& tracesFile) {
  auto geometry = std::make_shared<Geometry>();
  GeometryLoad load;
  // The node table comes first so that ParseTraceTable sees its labels.
  const std::pair<const std::string*, bool> tables[] = {{&nodesFile, true}, {&tracesFile, false}};
  for (const auto& [file, isNodes] : tables) {
    // An empty name skips that table; with both empty the result is an empty geometry.
    if (file->empty()) continue;
    std::string text;
    if (auto failure = ReadTableFile(PathFromUtf8(*file), text)) {
      // A read failure belongs to no row, so it carries row 0 and the failure's description.
      load.problem = TableProblem{*file, 0, FailureDescription(*failure)};
      return load;
    }
    load.problem = isNodes ? ParseNodeTable(text, *file, *geometry)
                           : ParseTraceTable(text, *file, *geometry);
    if (load.problem) return load;
  }
  // The geometry is handed out only after every named table has passed; after a problem
  // load.geometry is left unset.
  load.geometry = std::move(geometry);
  return load;
}

}  // namespace kt
