/*
 * Exposes the terrain halves and the lens table as uncopied, fixed-length byte views.
 */
#include "assets/landscape/landscape_assets.h"

#include "landscape_assets_data.h"

namespace landscape {

std::span<const uint8_t, kHeightMapHalfBytes> HeightMapFirstHalf() {
  return std::span<const uint8_t, kHeightMapHalfBytes>(data::kHeightMapFirstHalf);
}
std::span<const uint8_t, kHeightMapHalfBytes> HeightMapSecondHalf() {
  return std::span<const uint8_t, kHeightMapHalfBytes>(data::kHeightMapSecondHalf);
}
// Entry (row, column) starts at byte (row * 256 + column) * 2, so row 1 begins at byte 512.
std::span<const uint8_t, kLensTableBytes> LensTableBytes() {
  return std::span<const uint8_t, kLensTableBytes>(data::kLensTable);
}

}  // namespace landscape
