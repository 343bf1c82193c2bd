#pragma once

// Built-in data of the credits program: the zoomer's texture in two halves, the overlay font,
// the end scroller's font, and the two texts as stored (ASCII lines ended by carriage return and
// line feed, then the end marker FBh). All of it is made at build time (tools/credits_art).

#include <cstddef>
#include <cstdint>
#include <span>

#include "font_widths.h"

namespace credits {

inline constexpr std::size_t kTextureHalfBytes = 32768;  // 128 rows of 256 texels

// Half 0 holds texture rows 0..127, half 1 rows 128..255; texels lie in 3..248.
std::span<const std::uint8_t, kTextureHalfBytes> ZoomTextureHalf(int half);
std::span<const std::uint8_t, kOverlayGlyphCount * kOverlayGlyphBytes> GlyphFont12x20();
std::span<const std::uint8_t, kScrollerGlyphCount * kScrollerGlyphBytes> GlyphFont13x17();
// Up to and including the end marker.
std::span<const std::uint8_t> StoredOverlayText();
std::span<const std::uint8_t> StoredScrollerText();

}  // namespace credits
