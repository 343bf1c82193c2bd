#pragma once

// Built-in data of the greetings program: the twister's texture, the 8x10 font with its extents
// and the greetings line, the scroller's perspective map, the plasma's height field, the cube's
// face picture with its colours, and the cube's backdrop with its source field. All of it is
// painted at build time (tools/greetings_art).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace greetings {

inline constexpr size_t kTwisterTextureBytes = 200 * 64;
inline constexpr size_t kGlyphCount = 30;
inline constexpr size_t kGlyphBytes = 10 * 8;
inline constexpr size_t kScrollerMapBytes = 96 * 160 * 2;
inline constexpr size_t kFieldBytes = 128 * 128;
inline constexpr size_t kBackdropPixels = 320 * 200;
inline constexpr size_t kBackdropColours = 64;  // colours 192..255

std::span<const uint8_t, kTwisterTextureBytes> TwisterTextureData();
std::span<const uint8_t, kGlyphCount * kGlyphBytes> GlyphFont8x10Data();
std::span<const uint8_t, kGlyphCount> GlyphExtentsData();
// Length byte, then the codes (the rest of the 256 bytes is zero).
std::span<const uint8_t, 256> GreetingsStringData();
// 96 rows x 160 words, each low byte first, as the map block holds them.
std::span<const uint8_t, kScrollerMapBytes> ScrollerMapData();
std::span<const uint8_t, kFieldBytes> PlasmaSourceData();
std::span<const uint8_t, kFieldBytes> CubeTextureData();
std::span<const uint8_t, 64 * 4> CubeTexturePaletteData();
std::span<const uint8_t, kFieldBytes> VectorBackdropSourceData();
// 320 x 200 pixels, then 64 red, green, blue triples for colours 192..255.
std::span<const uint8_t, kBackdropPixels + 3 * kBackdropColours> VectorBackdropData();

}  // namespace greetings
