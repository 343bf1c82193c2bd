/*
 * Hands out read-only views of the credits data without copying; each view except the two texts
 * carries its length in its type.
 */
#include "credits_assets.h"

#include "credits_assets_data.h"

namespace credits {

// Every value but 0 gives the bottom half, so 2 or -1 is not rejected.
std::span<const std::uint8_t, kTextureHalfBytes> ZoomTextureHalf(int half) {
  return half == 0 ? std::span<const std::uint8_t, kTextureHalfBytes>(data::kZoomTextureTop)
                   : std::span<const std::uint8_t, kTextureHalfBytes>(data::kZoomTextureBottom);
}

std::span<const std::uint8_t, kOverlayGlyphCount * kOverlayGlyphBytes> GlyphFont12x20() {
  return data::kOverlayFont;
}

std::span<const std::uint8_t, kScrollerGlyphCount * kScrollerGlyphBytes> GlyphFont13x17() {
  return data::kScrollerFont;
}

std::span<const std::uint8_t> StoredOverlayText() { return data::kOverlayText; }
std::span<const std::uint8_t> StoredScrollerText() { return data::kScrollerText; }

}  // namespace credits
