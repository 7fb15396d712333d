#pragma once
// The structure's geometry as two CSV tables: nodes (node, x, y, z in metres) and trace lines
// (line number, colour, then the node sequence, 0 lifting the pen). Read whole or refused with
// the first bad row, so that a half-read table never reaches an output file.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

struct GeometryNode {
  int label = 0;
  double x = 0, y = 0, z = 0;  // metres

  bool operator==(const GeometryNode&) const = default;
};

struct TraceLine {
  int number = 0;
  int colour = 0;
  std::vector<int> nodes;  // 0: lift the pen before the next node

  bool operator==(const TraceLine&) const = default;
};

struct Geometry {
  std::vector<GeometryNode> nodes;  // in the table's order
  std::vector<TraceLine> traces;

  bool empty() const { return nodes.empty() && traces.empty(); }
  bool HasNode(int label) const;
};

// The most nodes a dataset 82 trace line may hold.
inline constexpr std::size_t kMaxTraceNodes = 250;

// A table refused: its first bad row (1 = the file's first line) and why.
struct TableProblem {
  std::string file;
  int row = 0;  // 0: the file itself (it cannot be read)
  std::string reason;

  bool operator==(const TableProblem&) const = default;
};

// "nodes.csv: row 4: 'x1' is not a number".
std::string TableProblemText(const TableProblem& problem);

// The node table's text into geometry.nodes, read as ReadTableRows reads a table. A first row
// none of whose fields is a number is a header. Blank rows are skipped; a table without data
// rows is refused (row 0). Refused: a row without four fields, a field that is not a
// number, a node label that is not a whole number from 1 to 2147483647, a repeated node.
std::optional<TableProblem> ParseNodeTable(std::string_view text, std::string_view file,
                                           Geometry& geometry);

// The trace table's text into geometry.traces, naming nodes of geometry.nodes; rows and header
// as in the node table. Refused: no data rows, fewer
// than three fields, a field that is not a whole number, a line number below 1 or repeated, a
// colour below 0, a node that is not in the node table, more than kMaxTraceNodes nodes.
std::optional<TableProblem> ParseTraceTable(std::string_view text, std::string_view file,
                                            Geometry& geometry);

struct GeometryLoad {
  std::shared_ptr<const Geometry> geometry;  // null when a table was refused
  std::optional<TableProblem> problem;
};

// Both tables read from their files (either name may be empty: that table is left empty).
GeometryLoad LoadGeometry(const std::string& nodesFile, const std::string& tracesFile);

}  // namespace kt
