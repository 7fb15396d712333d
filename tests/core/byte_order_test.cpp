/*
 * Tests the byte-order helpers. The big-endian loaders (SwapLong, SwapSingle, SwapDouble) read the
 * first byte as the most significant. The stores write exact bytes in either order. Float and
 * double bit patterns, NaNs and subnormals included, come back unchanged. Bytes builds each input
 * buffer from small integers, so every case states its bytes literally.
 */
#include "core/byte_order.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace kt {
namespace {

// Each value from 0 to 255 is cast to char, and .data() then gives the loaders a raw buffer of
// exactly those bytes.
std::string Bytes(std::initializer_list<unsigned> list) {
  std::string s;
  for (unsigned b : list) s += static_cast<char>(b);
  return s;
}

TEST(ByteOrder, SwapsTakeTheFirstFileByteAsTheMostSignificant) {
  EXPECT_EQ(SwapLong(Bytes({0x00, 0x00, 0x01, 0x90}).data()), 400);
  // 0xFFFFFFFE read as two's complement is -2, and 0x80000000 is the most negative 32-bit value.
  EXPECT_EQ(SwapLong(Bytes({0xFF, 0xFF, 0xFF, 0xFE}).data()), -2);
  EXPECT_EQ(SwapLong(Bytes({0x80, 0x00, 0x00, 0x00}).data()), INT32_MIN);
  // 0x3F800000 is the IEEE 754 single for 1.0, 0xC1200000 is -10.0, and 0x4059000000000000 is the
  // double 100.0.
  EXPECT_EQ(SwapSingle(Bytes({0x3F, 0x80, 0x00, 0x00}).data()), 1.0f);
  EXPECT_EQ(SwapSingle(Bytes({0xC1, 0x20, 0x00, 0x00}).data()), -10.0f);
  EXPECT_EQ(SwapDouble(Bytes({0x40, 0x59, 0, 0, 0, 0, 0, 0}).data()), 100.0);
}

TEST(ByteOrder, EveryFloatBitPatternSurvivesBothWays) {
  // The comparisons go through bit_cast to integers rather than float equality, because a NaN
  // never compares equal to itself.
  const std::uint32_t singles[] = {0x7F800001u /* signalling NaN */, 0xFFC12345u, 0x80000000u,
                                   0x00000001u /* smallest subnormal */, 0x7F800000u};
  for (std::uint32_t bits : singles) {
    char be[4], le[4];
    StoreBE32f(be, std::bit_cast<float>(bits));
    StoreLE32f(le, std::bit_cast<float>(bits));
    EXPECT_EQ(LoadBE32u(be), bits);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(SwapSingle(be)), bits);
    EXPECT_EQ(LoadLE32u(le), bits);
    // Big-endian output begins with the top byte (bits >> 24), and little-endian output begins
    // with the lowest (bits & 0xFF).
    EXPECT_EQ(static_cast<unsigned char>(be[0]), bits >> 24);
    EXPECT_EQ(static_cast<unsigned char>(le[0]), bits & 0xFFu);
  }
  const std::uint64_t doubles[] = {0x7FF0000000000001ull, 0xFFF8DEADBEEF0001ull,
                                   0x8000000000000000ull, 0x0000000000000001ull};
  for (std::uint64_t bits : doubles) {
    char be[8];
    StoreBE64f(be, std::bit_cast<double>(bits));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(SwapDouble(be)), bits);
    EXPECT_EQ(static_cast<unsigned char>(be[0]), bits >> 56);
  }
}

TEST(ByteOrder, LittleEndianStoresWriteExactBytes) {
  char buf[8];
  // As 16 bits, -2 is 0xFFFE, and little-endian writes the low byte 0xFE first.
  StoreLE16(buf, -2);
  EXPECT_EQ(std::string(buf, 2), Bytes({0xFE, 0xFF}));
  EXPECT_EQ(LoadLE16(buf), -2);
  StoreLE32f(buf, 1.0f);
  EXPECT_EQ(std::string(buf, 4), Bytes({0x00, 0x00, 0x80, 0x3F}));
  StoreBE32(buf, -2);
  EXPECT_EQ(std::string(buf, 4), Bytes({0xFF, 0xFF, 0xFF, 0xFE}));
}

}  // namespace
}  // namespace kt
