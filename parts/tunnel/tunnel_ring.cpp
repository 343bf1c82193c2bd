#include "parts/tunnel/tunnel_ring.h"

#include <algorithm>

#include "assets/tunnel/tunnel_assets.h"
#include "parts/frame/vga_registers.h"

namespace tunnel {

namespace {
constexpr std::size_t kRingBytes = 65536;
constexpr std::size_t kTexturesBytes = 65536;
constexpr std::uint16_t kHighSlicesOffset = 32768;
constexpr int kSliceWidth = 128;
constexpr std::uint8_t kFullWidth = 128;
}  // namespace

void TunnelRenderer::LoadTunnelMaps() {
  cpu_.WriteBlock(blocks_.tunnel_map, 0, TunnelMapData().data(), kMapBytes);
  cpu_.WriteBlock(blocks_.tunnel_shade, 0, TunnelShadeData().data(), kShadeBytes);
}

void TunnelRenderer::LoadTunnelTextures(TunnelPaletteBytes& palette) {
  cpu_.WriteBlock(blocks_.tunnel_textures, 0, TunnelSlicesLow().data(), kSlicePairBytes);
  cpu_.WriteBlock(blocks_.tunnel_textures, kHighSlicesOffset, TunnelSlicesHigh().data(),
                  kSlicePairBytes);
  std::copy(TunnelPalette().begin(), TunnelPalette().end(), palette.begin());
}

void TunnelRenderer::BuildTunnelRow(std::uint8_t row, std::uint8_t slice, std::uint8_t column,
                                    std::uint8_t width) {
  // The two ring rows of a pair are always equal: the halved row picks the pair.
  const int a = row >> 1;
  const std::uint8_t* textures = cpu_.Conventional(blocks_.tunnel_textures, 0, kTexturesBytes);
  std::uint8_t* ring = cpu_.Conventional(blocks_.tunnel_ring, 0, kRingBytes);
  if (textures == nullptr || ring == nullptr) return;
  const std::uint8_t* source = textures + (slice & 3) * kSliceBytes + kSliceWidth * a;
  std::uint8_t* upper = ring + 256 * (2 * a);
  std::uint8_t* lower = upper + 256;
  const auto put = [upper, lower](int ring_column, std::uint8_t t) {
    upper[ring_column] = upper[ring_column + 1] = t;
    lower[ring_column] = lower[ring_column + 1] = t;
  };
  // Pass 1: each texel on two ring columns; the column argument turns the row round.
  for (int n = 0; n < kSliceWidth; ++n) put(2 * n, source[(column + n) & 127]);
  // Pass 2: the whole row again, at step 128 / width texels per ring pair (8.8 fixed point),
  // centred on ring column 128. A width of 0 or above 128 never comes; it is left at pass 1.
  if (width == kFullWidth || width == 0 || width > kFullWidth) return;
  const std::uint16_t step = static_cast<std::uint16_t>(32768u / width);
  const int first = kFullWidth - width;
  for (int i = 0; i < width; ++i) {
    const auto fixed = static_cast<std::uint16_t>(step * i);
    put(first + 2 * i, source[(column + (fixed >> 8)) & 127]);
  }
}

void TunnelRenderer::DrawTunnel(std::uint8_t angle, std::uint8_t depth, std::uint16_t ring,
                                std::uint16_t map, std::uint16_t shade) {
  const std::uint8_t* ring_bytes = cpu_.Conventional(ring, 0, kRingBytes);
  const std::uint8_t* map_bytes = cpu_.Conventional(map, 0, kMapBytes);
  const std::uint8_t* shade_bytes = cpu_.Conventional(shade, 0, kShadeBytes);
  if (ring_bytes == nullptr || map_bytes == nullptr || shade_bytes == nullptr) return;
  // One 16-bit sum addresses the ring: an angle past 255 carries into the next ring row.
  const auto origin = static_cast<std::uint16_t>(depth << 8 | angle);
  for (int k = 0; k < kCells; ++k) {
    const auto m = static_cast<std::uint16_t>(map_bytes[2 * k] | map_bytes[2 * k + 1] << 8);
    const auto c = static_cast<std::uint8_t>(ring_bytes[static_cast<std::uint16_t>(m + origin)] +
                                             shade_bytes[2 * k]);
    frame_[2 * k] = frame_[2 * k + 1] = c;
  }
  cpu_.WriteBlock(frame::kVideoSegment, 0, frame_.data(), frame_.size());
}

}  // namespace tunnel
