/*
 * Provides the tunnel's tables as uncopied views, two of them cut from one array.
 */
#include "tunnel_assets.h"

#include "tunnel_assets_data.h"

namespace tunnel {

std::span<const std::uint8_t, kMapBytes> TunnelMapData() { return data::kTunnelMapData; }
std::span<const std::uint8_t, kShadeBytes> TunnelShadeData() { return data::kTunnelShadeData; }
std::span<const std::uint8_t, kSlicePairBytes> TunnelSlicesLow() { return data::kTunnelSlicesLow; }
// The array holds 32768 slice bytes and then 768 palette bytes; only the slices are returned.
std::span<const std::uint8_t, kSlicePairBytes> TunnelSlicesHigh() {
  return std::span<const std::uint8_t, kSlicePairBytes + kPaletteBytes>(data::kTunnelSlicesHigh)
      .first<kSlicePairBytes>();
}
// Starts at offset 32768 of the array that also holds slices 2 and 3.
std::span<const std::uint8_t, kPaletteBytes> TunnelPalette() {
  return std::span<const std::uint8_t, kSlicePairBytes + kPaletteBytes>(data::kTunnelSlicesHigh)
      .last<kPaletteBytes>();
}

}  // namespace tunnel
