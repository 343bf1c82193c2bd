// The tunnel's blocks and its two workhorses. The screen is never computed from geometry at run
// time: a map gives each double-width screen cell a place on a 256x256 ring of texture rows
// (ring column = angle round the tunnel, ring row = depth into it), and a shading map its
// brightness group. Flying means moving the ring's origin; the ring itself is fed two rows at a
// time from 128x128 slices, each texel doubled both ways, with a twist (the column it starts
// at) and a squeeze (the whole row again, narrowed, over the middle of the ring).
#pragma once

#include <array>
#include <cstdint>

#include "platform/cpu.h"

namespace tunnel {

// DOS blocks, by segment, in the order the program asks for them.
struct TunnelBlocks {
  std::uint16_t tunnel_textures = 0;  // slice s at byte 16384 s
  std::uint16_t tunnel_map = 0;       // 16000 words
  std::uint16_t tunnel_ring = 0;      // row r at byte 256 r
  std::uint16_t tunnel_shade = 0;     // 32000 bytes, the even ones read
};

inline constexpr std::uint16_t kTexturesParagraphs = 4096;
inline constexpr std::uint16_t kMapParagraphs = 2000;
inline constexpr std::uint16_t kRingParagraphs = 4096;
inline constexpr std::uint16_t kShadeParagraphs = 2000;

inline constexpr int kCells = 160 * 100;
inline constexpr int kScreenBytes = 2 * kCells;  // rows 0..99 of the chained screen

using TunnelPaletteBytes = std::array<std::uint8_t, 768>;

class TunnelRenderer {
 public:
  explicit TunnelRenderer(vpc::Cpu& cpu) : cpu_(cpu) {}

  void SetBlocks(const TunnelBlocks& blocks) { blocks_ = blocks; }
  const TunnelBlocks& blocks() const { return blocks_; }

  // The built-in map and shading into their blocks (32000 bytes each).
  void LoadTunnelMaps();
  // Slices 0 and 1 to offset 0, slices 2 and 3 to offset 32768, the palette into `palette`.
  void LoadTunnelTextures(TunnelPaletteBytes& palette);

  // Rebuilds ring rows 2a and 2a+1, a = row >> 1, from texture row a of `slice`, starting at
  // texel `column`; below width 128 the row is laid again, narrowed to 2 x width ring columns,
  // over the middle of the ring.
  void BuildTunnelRow(std::uint8_t row, std::uint8_t slice, std::uint8_t column,
                      std::uint8_t width);

  // Every cell k: colour = ring[(map[k] + 256 depth + angle) mod 65536] + shade[2k], stored in
  // both bytes of screen word k.
  void DrawTunnel(std::uint8_t angle, std::uint8_t depth, std::uint16_t ring, std::uint16_t map,
                  std::uint16_t shade);

 private:
  vpc::Cpu& cpu_;
  TunnelBlocks blocks_;
  std::array<std::uint8_t, kScreenBytes> frame_{};  // assembled, then moved to A000h at once
};

}  // namespace tunnel
