// The tunnel's built-in data as the painter makes it. Formats are those the program reads; the
// contents are drawn here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tunnel_art {

inline constexpr int kMapColumns = 160;  // double-width cells
inline constexpr int kMapRows = 100;
inline constexpr int kShadeBytesPerRow = 320;
inline constexpr int kSliceSize = 128;
inline constexpr int kSliceTexels = kSliceSize * kSliceSize;
inline constexpr int kSliceCount = 4;
inline constexpr int kGroups = 16;  // brightness groups, 16 colours each

// Texel colours: a material ramp from shadow to highlight, then two emissive pairs.
inline constexpr int kRampColours = 12;
inline constexpr std::uint8_t kCyanDim = 12, kCyanBright = 13;
inline constexpr std::uint8_t kAmberDim = 14, kAmberBright = 15;

struct Rgb {
  double r, g, b;  // 0..1
};

// 160x100 words, low byte the ring column (angle), high byte the ring row (depth).
std::vector<std::uint16_t> PaintTunnelMap();
// 320x100 bytes, brightness group x 16, equal in each pair of bytes.
std::vector<std::uint8_t> PaintTunnelShade();
// Four 128x128 slices of texel colours 0..15, slice s at byte 16384 s.
std::vector<std::uint8_t> PaintTunnelSlices();
// 256 entries of 6-bit red, green, blue: entry 16 g + t is colour t at brightness g.
std::vector<std::uint8_t> PaintTunnelPalette();

}  // namespace tunnel_art
