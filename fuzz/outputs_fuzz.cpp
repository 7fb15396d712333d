// Arbitrary bytes through the readers of what a user hands the program besides analyser files:
// a written ORVA or UFF file (listing, verification, the display's "Open Translated File"), a
// DOF table and the node and trace tables. The first byte chooses the reader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/geometry_table.h"
#include "core/reader.h"
#include "core/dof_table.h"
#include "readback/output_reader.h"
#include "fuzz/fuzz_check.h"

namespace {

using kt::fuzz::Require;

void Orva(std::string_view bytes) {
  std::string why;
  const auto file = kt::ReadOrvaBytes(bytes, bytes.size(), true, &why);
  Require(file.has_value() || !why.empty());
  if (!file) return;
  Require(static_cast<long long>(file->data.size()) == kt::OrvaStoredPoints(*file));
  kt::Measurement m = kt::MeasurementOfOrva(*file, "fuzz");
  kt::ComputeExtremes(m);
}

void Uff(std::string_view bytes) {
  std::string why;
  const auto full = kt::ReadUffText(bytes, true, &why);
  Require(full.has_value() || !why.empty());
  if (!full) return;
  // What reads with its values reads without them too, and as decimals, with the same datasets
  // and a decimal for every text value.
  const auto quick = kt::ReadUffText(bytes, false, &why);
  Require(quick.has_value() && quick->order == full->order);
  const auto decimals = kt::ReadUffText(bytes, kt::UffValueReading::Decimals, &why);
  Require(decimals.has_value() && decimals->order == full->order);
  for (std::size_t i = 0; i < full->datasets.size(); ++i) {
    const kt::Uff58& d = decimals->datasets[i];
    Require((d.binary ? d.values.size() : d.fields.size()) == full->datasets[i].values.size());
  }
  for (std::size_t i = 0; i < full->datasets.size(); ++i) {
    const kt::Uff58& d = full->datasets[i];
    const std::size_t points = d.numPoints == 0 ? 1 : static_cast<std::size_t>(d.numPoints);
    Require(d.values.size() == points * (d.Complex() ? 2 : 1));
    kt::Measurement m = kt::MeasurementOfUff58(d, "fuzz");
    kt::ComputeExtremes(m);
    Require(!kt::Uff58Caption(d, i).empty());
  }
}

void DofTable(std::string_view bytes) {
  const kt::DofTableRead read = kt::ParseDofTable(bytes);
  Require(read.list2.has_value() != !read.problem.empty());
  if (!read.list2) return;
  // A table that queues reads back from its own saved form as the same list.
  Require(!kt::DofTableProblem(*read.list2));
  const kt::DofTableRead again = kt::ParseDofTable(kt::DofTableBytes(*read.list2));
  Require(again.list2 == read.list2);
}

void Geometry(std::string_view bytes) {
  // The node table is the text up to the first NUL byte, the trace table the rest.
  const std::size_t cut = bytes.find('\0');
  kt::Geometry g;
  if (kt::ParseNodeTable(bytes.substr(0, cut), "nodes.csv", g)) return;
  if (cut == std::string_view::npos) return;
  if (const auto problem = kt::ParseTraceTable(bytes.substr(cut + 1), "traces.csv", g)) {
    Require(!kt::TableProblemText(*problem).empty());
    return;
  }
  for (const kt::TraceLine& t : g.traces) {
    Require(t.nodes.size() <= kt::kMaxTraceNodes);
    for (const int node : t.nodes) Require(node == 0 || g.HasNode(node));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: Orva(bytes); break;
    case 1: Uff(bytes); break;
    case 2: DofTable(bytes); break;
    default: Geometry(bytes); break;
  }
  return 0;
}
