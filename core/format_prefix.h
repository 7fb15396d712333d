#pragma once
// Number texts with an SI prefix letter, as the measurement display labels its plot.

#include <string>

namespace kt {

// The number in the pattern "###0.0" (at least one digit before the point, exactly one
// after, a minus sign for negatives, no thousands separators), rounded half away from zero
// on the exact binary value: 0.25 gives "0.3", 999.96 gives "1000.0". A value that rounds
// to zero is "0.0" without a sign. Not-a-number gives "NaN", infinities "Inf" and "-Inf".
std::string FormatOneDecimal(double v);

// v scaled into (1, 1000] by powers of 1000 (a value is divided only while it is above 1000
// and multiplied only while it is below 1), formatted by FormatOneDecimal and followed by
// the prefix of that power from SIPrefixes: 5000 gives "5.0K", 0.5 gives "500.0m",
// one million gives "1000.0K". Beyond the ends of the prefix table the scaling stops at the
// largest or smallest prefix, so 1e20 gives "100000000.0T" and 1e-20 gives "0.0a".
std::string FormatWithPrefix(double v);

}  // namespace kt
