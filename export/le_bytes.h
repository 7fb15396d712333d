#pragma once
// Little-endian stores into record buffers, byte by byte, whatever the machine's order.

#include <bit>
#include <cstdint>

namespace kt::le {

inline void StoreU16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFFu);
  p[1] = static_cast<char>((v >> 8) & 0xFFu);
}

inline void StoreU32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}

inline void StoreI16(char* p, std::int16_t v) { StoreU16(p, static_cast<std::uint16_t>(v)); }

inline void StoreF32(char* p, float v) { StoreU32(p, std::bit_cast<std::uint32_t>(v)); }

}  // namespace kt::le
