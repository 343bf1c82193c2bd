#pragma once

// Built-in data of the tunnel program: its angle-and-depth map, its shading, its four wall
// slices and its palette. All of it is painted at build time (tools/tunnel_art).

#include <cstddef>
#include <cstdint>
#include <span>

namespace tunnel {

inline constexpr std::size_t kMapBytes = 160 * 100 * 2;  // one word a double-width cell
inline constexpr std::size_t kShadeBytes = 320 * 100;
inline constexpr std::size_t kSliceBytes = 128 * 128;
inline constexpr std::size_t kSlicePairBytes = 2 * kSliceBytes;
inline constexpr std::size_t kPaletteBytes = 256 * 3;  // red, green, blue, 6 bits each

// Words row by row, low byte first: low byte the ring column, high byte the ring row; the ring
// row is 0 at the centre of the screen and near 250 at its edges.
std::span<const std::uint8_t, kMapBytes> TunnelMapData();
// Brightness group x 16 for each byte of 100 rows of 320; dark at the centre.
std::span<const std::uint8_t, kShadeBytes> TunnelShadeData();
// Slices 0 and 1, and slices 2 and 3: 128x128 texels of colours 0..15 each.
std::span<const std::uint8_t, kSlicePairBytes> TunnelSlicesLow();
std::span<const std::uint8_t, kSlicePairBytes> TunnelSlicesHigh();
// Follows slices 2 and 3: entry 16 g + t is texel colour t at brightness group g.
std::span<const std::uint8_t, kPaletteBytes> TunnelPalette();

}  // namespace tunnel
