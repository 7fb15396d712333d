#pragma once
// Numbers taken from and put into byte buffers in a fixed byte order. The bytes are assembled
// one by one and floats pass through their integer bit pattern, so every pattern (NaN payloads
// and signalling NaNs included) survives and no pointer is ever cast to another type.

#include <bit>
#include <cstdint>

namespace kt {

namespace byte_order_detail {

inline std::uint32_t Byte(const char* p, int i) {
  return static_cast<unsigned char>(p[i]);
}

inline void Put(char* p, int i, std::uint64_t v, int shift) {
  p[i] = static_cast<char>(static_cast<unsigned char>((v >> shift) & 0xFFu));
}

}  // namespace byte_order_detail

// Big-endian loads: the first byte is the most significant.
inline std::uint32_t LoadBE32u(const char* p) {
  using byte_order_detail::Byte;
  return (Byte(p, 0) << 24) | (Byte(p, 1) << 16) | (Byte(p, 2) << 8) | Byte(p, 3);
}
inline std::uint64_t LoadBE64u(const char* p) {
  return (std::uint64_t{LoadBE32u(p)} << 32) | LoadBE32u(p + 4);
}
inline std::int32_t LoadBE32(const char* p) { return static_cast<std::int32_t>(LoadBE32u(p)); }
inline float LoadBE32f(const char* p) { return std::bit_cast<float>(LoadBE32u(p)); }
inline double LoadBE64f(const char* p) { return std::bit_cast<double>(LoadBE64u(p)); }

// Little-endian loads: the first byte is the least significant.
inline std::uint16_t LoadLE16u(const char* p) {
  using byte_order_detail::Byte;
  return static_cast<std::uint16_t>(Byte(p, 0) | (Byte(p, 1) << 8));
}
inline std::uint32_t LoadLE32u(const char* p) {
  using byte_order_detail::Byte;
  return Byte(p, 0) | (Byte(p, 1) << 8) | (Byte(p, 2) << 16) | (Byte(p, 3) << 24);
}
inline std::int16_t LoadLE16(const char* p) { return static_cast<std::int16_t>(LoadLE16u(p)); }

// Big-endian stores.
inline void StoreBE32u(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) byte_order_detail::Put(p, i, v, 24 - 8 * i);
}
inline void StoreBE64u(char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) byte_order_detail::Put(p, i, v, 56 - 8 * i);
}
inline void StoreBE32(char* p, std::int32_t v) { StoreBE32u(p, static_cast<std::uint32_t>(v)); }
inline void StoreBE32f(char* p, float v) { StoreBE32u(p, std::bit_cast<std::uint32_t>(v)); }
inline void StoreBE64f(char* p, double v) { StoreBE64u(p, std::bit_cast<std::uint64_t>(v)); }

// Little-endian stores.
inline void StoreLE16(char* p, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  byte_order_detail::Put(p, 0, u, 0);
  byte_order_detail::Put(p, 1, u, 8);
}
inline void StoreLE32u(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) byte_order_detail::Put(p, i, v, 8 * i);
}
inline void StoreLE32f(char* p, float v) { StoreLE32u(p, std::bit_cast<std::uint32_t>(v)); }

// The analyser's numbers from their bytes as they lie in its files (most significant first),
// into the machine's order.
inline std::int32_t SwapLong(const char* fileBytes) { return LoadBE32(fileBytes); }
inline float SwapSingle(const char* fileBytes) { return LoadBE32f(fileBytes); }
inline double SwapDouble(const char* fileBytes) { return LoadBE64f(fileBytes); }

}  // namespace kt
