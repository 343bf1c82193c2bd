#pragma once

// Built-in data of the landscape program: the terrain in two halves and the lens's refraction
// table, both made at build time (tools/landscape_art).

#include <cstddef>
#include <cstdint>
#include <span>

namespace landscape {

inline constexpr size_t kHeightMapHalfBytes = 32768;  // 128 rows of 256 cells
inline constexpr size_t kLensRows = 84;
inline constexpr size_t kLensRowEntries = 256;  // only columns 0..83 are read
inline constexpr size_t kLensTableBytes = kLensRows * kLensRowEntries * 2;
inline constexpr std::uint16_t kTransparentLensEntry = 0x3FBF;

// HeightMapData: rows 0..127, then rows 128..255; heights 0..231.
std::span<const uint8_t, kHeightMapHalfBytes> HeightMapFirstHalf();
std::span<const uint8_t, kHeightMapHalfBytes> HeightMapSecondHalf();
// LensTable as the program's data holds it: little-endian 16-bit entries, row after row.
std::span<const uint8_t, kLensTableBytes> LensTableBytes();

}  // namespace landscape
