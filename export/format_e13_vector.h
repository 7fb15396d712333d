#pragma once
// Within export/ only: what the vector way of FormatE13Rows shares with the portable one.

#include <cstddef>
#include <span>

#include "core/measurement.h"

namespace kt::e13 {

// True when the vector way is compiled in and the processor runs it (AVX2 on x86-64).
bool VectorAvailable();

// FormatE13Rows by the vector way, four points at a time; the values it cannot place itself
// and the last few points go through FormatE13. Only to be called when VectorAvailable().
void FormatRowsVector(std::span<const DataPoint> points, std::size_t perRow,
                      std::size_t rowStride, char* out);

}  // namespace kt::e13
