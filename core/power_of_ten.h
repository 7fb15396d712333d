#pragma once
// Powers of ten as doubles, the same bytes on every platform: the writers' E notation and the
// readers of written numbers both scale by them.

#include <cstddef>

namespace kt {

// 10^e as the nearest double, as the literal "1e<e>" reads (where pow may round differently:
// 10^23 lies exactly between two doubles). For |e| <= 308 and the subnormal range.
double PowerOfTen(int e);

// The powers of ten that are exact doubles, 10^0 to 10^22: a whole number of at most 15
// digits times or over one of them is a single correctly rounded operation.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kMaxExactPowerOfTen = 22;

}  // namespace kt
