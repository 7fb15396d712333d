#pragma once
// A written file read whole (ORVA, or a UFF file's datasets collected from UffStream), and
// read back as a measurement for the display. The readers are written from the file layouts,
// never through the writers' code, so that reading a file back proves what lies on disk.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/measurement.h"
#include "readback/decimal_field.h"
#include "readback/orva_reader.h"
#include "readback/uff_stream.h"

namespace kt {

struct UffContent {
  std::vector<Uff58> datasets;
  std::vector<Uff151> headers;  // every dataset 151, in file order
  std::vector<Uff164> units;    // every dataset 164, in file order
  std::vector<Uff2411Node> nodes;  // the nodes of every dataset 2411, in file order
  std::vector<Uff82> traces;       // every dataset 82, in file order
  // Every dataset in file order: its number and the line of its number (58s included).
  std::vector<std::pair<int, std::size_t>> order;
};

// The first line of a UFF file: "    -1" after blanks.
bool LooksLikeUff(std::string_view firstBytes);
// The file at path begins as a UFF file.
bool LooksLikeUffFile(const std::filesystem::path& path);

// The kind of a UFF function type (1 TIME, 2 APS, 3 CPS, 4 FRF, 6 COH).
MeasurementKind KindOfUffFunctionType(int functionType);

// Reads every dataset of a UFF file, 58 as text or as 58b (little-endian IEEE values, exactly
// the bytes its line 2 announces, the closing delimiter directly after them), 151, 164, 2411
// and 82 by their records; other datasets are passed over (their numbers kept). Nothing, and
// why (naming the line), when a record is not as the dataset's definition has it or the text
// ends inside a dataset.
// The datasets are read one at a time (UffStream) from blocks of blockBytes.
std::optional<UffContent> ReadUffText(std::string_view text, UffValueReading values,
                                      std::string* why,
                                      std::size_t blockBytes = UffStream::kBlockBytes);
// withValues: the values as numbers; otherwise skipped.
inline std::optional<UffContent> ReadUffText(std::string_view text, bool withValues,
                                             std::string* why) {
  return ReadUffText(text, withValues ? UffValueReading::Numbers : UffValueReading::Skip, why);
}

// A file read back as the measurement it holds, for the display: the kind's first type code,
// DataLength and abscissa range from the records, HeaderText1 from the title or first ID line,
// the values as stored, and the extremes.
Measurement MeasurementOfOrva(const OrvaContent& file, const std::string& name);
Measurement MeasurementOfUff58(const Uff58& dataset, const std::string& name);

// A dataset's entry in a picker: "3 FRF  A 1X  B 2Y".
std::string Uff58Caption(const Uff58& dataset, std::size_t index);

// A UFF file's datasets 58 for a picker, read one at a time without their values: the
// caption and the point count of each, and whether the file gives units (dataset 164).
struct UffFunctionList {
  std::vector<std::string> captions;
  std::vector<int> numPoints;
  bool units = false;
};
std::optional<UffFunctionList> ListUffFunctions(const std::filesystem::path& path,
                                                std::string* why);

// The index-th dataset 58 of a UFF file (from 0), its values as numbers; the datasets before
// it are read and let go one at a time.
std::optional<Uff58> ReadUffFunction(const std::filesystem::path& path, std::size_t index,
                                     std::string* why);

// Reads a written file (ORVA, or UFF with its datasets 58) from disk: nothing, and why, when
// it cannot be read or holds no measurement.
struct TranslatedFile {
  std::optional<OrvaContent> orva;
  std::optional<UffContent> uff;
};
std::optional<TranslatedFile> ReadTranslatedFile(const std::string& pathUtf8, std::string* why);

}  // namespace kt
