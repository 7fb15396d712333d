#pragma once
// A UFF text read back for tests by the program's own reader (readback/uff_stream.h, every
// byte as the program writes it), seen as tests compare it: each dataset's fields by name,
// a dataset 58's values as the floats written, split into real and imaginary parts.

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "readback/output_reader.h"

namespace kt::test {

// Records 8 to 11: one axis's data characteristics.
struct AxisRecord {
  int dataType = 0;
  int lengthExponent = 0, forceExponent = 0, temperatureExponent = 0;
  std::string axisLabel, unitLabel;  // blanks trimmed
  bool operator==(const AxisRecord&) const = default;
};

struct Dataset58 {
  bool binary = false;
  std::array<std::string, 5> idLines;
  int functionType = 0;
  int responseNode = 0, responseDirection = 0;
  int referenceNode = 0, referenceDirection = 0;
  int ordinateType = 0, numPoints = 0, spacing = 0;
  float xStart = 0, xIncrement = 0, zValue = 0;
  std::array<int, 4> dataTypes{};  // records 8 to 11, columns 1 to 10
  std::array<AxisRecord, 4> axes;
  // Complex data (ordinate type 5) in re and im; real data (type 2) in re, im empty.
  std::vector<float> re, im;
};

struct Dataset151 {
  std::string modelName, description, databaseProgram;
  std::string dateCreated, timeCreated;
  int version1 = 0, version2 = 0, fileType = 0;
  std::string dateSaved, timeSaved, program, dateWritten, timeWritten;
};

struct Dataset82 {
  int number = 0, nodeCount = 0, colour = 0;
  std::string id;
  std::vector<int> nodes;
};

// The datasets of each kind in order, and the order of the kinds (58, 151, 164, 2411, 82).
struct UffFile {
  std::vector<Dataset151> headers;
  std::vector<Uff164> units;
  std::vector<std::vector<Uff2411Node>> nodeSets;  // one per dataset 2411
  std::vector<Dataset82> traces;
  std::vector<Dataset58> functions;
  std::vector<int> order;
};

class UffReadBack {
 public:
  explicit UffReadBack(std::string_view text) : text_(text) {}
  explicit UffReadBack(std::string&&) = delete;  // the text must outlive the reading

  // Every dataset, when all are datasets 58 (text or 58b); nothing (error() says why) else.
  std::optional<std::vector<Dataset58>> Functions() {
    auto file = File();
    if (!file) return std::nullopt;
    if (file->functions.size() != file->order.size()) {
      error_ = "a dataset other than 58";
      return std::nullopt;
    }
    return std::move(file->functions);
  }

  std::optional<UffFile> File() {
    MemoryBlocks source(text_);
    UffStream stream(source, UffValueReading::Numbers);
    UffDataset d;
    UffFile out;
    while (stream.Next(d)) {
      out.order.push_back(d.number);
      switch (d.number) {
        case 58: out.functions.push_back(Of(d.d58)); break;
        case 151: out.headers.push_back(Of(d.d151)); break;
        case 164: out.units.push_back(d.d164); break;
        case 2411: out.nodeSets.push_back(d.nodes); break;
        case 82:
          out.traces.push_back({d.d82.number, static_cast<int>(d.d82.nodes.size()), d.d82.colour,
                                d.d82.label, d.d82.nodes});
          break;
        default: break;
      }
    }
    if (stream.Refused()) {
      error_ = stream.Refusal();
      return std::nullopt;
    }
    return out;
  }

  const std::string& error() const { return error_; }

 private:
  static Dataset58 Of(const Uff58& u) {
    Dataset58 d;
    d.binary = u.binary;
    d.idLines = u.idLines;
    d.functionType = u.functionType;
    d.responseNode = u.responseNode;
    d.responseDirection = u.responseDirection;
    d.referenceNode = u.referenceNode;
    d.referenceDirection = u.referenceDirection;
    d.ordinateType = u.ordinateType;
    d.numPoints = u.numPoints;
    d.spacing = u.spacing;
    d.xStart = static_cast<float>(u.xStart);
    d.xIncrement = static_cast<float>(u.xIncrement);
    d.zValue = static_cast<float>(u.zValue);
    for (std::size_t k = 0; k < 4; ++k) {
      const auto& a = u.axes[k];
      d.dataTypes[k] = a.dataType;
      d.axes[k] = {a.dataType, a.lengthExp, a.forceExp, a.temperatureExp, a.label, a.unitLabel};
    }
    const bool complex = u.Complex();
    for (std::size_t k = 0; k < u.values.size(); ++k) {
      const auto v = static_cast<float>(u.values[k]);
      (complex && k % 2 == 1 ? d.im : d.re).push_back(v);
    }
    return d;
  }

  static int Whole(std::string_view s) {
    s = TrimView(s);
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
  }
  static std::string Part(const std::string& record, std::size_t at, std::size_t width) {
    return at < record.size() ? std::string(TrimView(record.substr(at, width))) : std::string();
  }

  static Dataset151 Of(const Uff151& u) {
    const auto& r = u.records;
    Dataset151 h;
    h.modelName = r[0];
    h.description = r[1];
    h.databaseProgram = r[2];
    h.dateCreated = Part(r[3], 0, 10);
    h.timeCreated = Part(r[3], 10, 10);
    h.version1 = Whole(Part(r[3], 20, 10));
    h.version2 = Whole(Part(r[3], 30, 10));
    h.fileType = Whole(Part(r[3], 40, 10));
    h.dateSaved = Part(r[4], 0, 10);
    h.timeSaved = Part(r[4], 10, 10);
    h.program = r[5];
    h.dateWritten = Part(r[6], 0, 10);
    h.timeWritten = Part(r[6], 10, 10);
    return h;
  }

  std::string_view text_;
  std::string error_;
};

}  // namespace kt::test
