/*
 * Gives the greetings code read-only, fixed-length views of its built-in tables; nothing is
 * copied, so callers share the same bytes.
 */
#include "greetings_assets.h"

#include "greetings_assets_data.h"

namespace greetings {

std::span<const uint8_t, kTwisterTextureBytes> TwisterTextureData() {
  return data::kTwisterTexture;
}
std::span<const uint8_t, kGlyphCount * kGlyphBytes> GlyphFont8x10Data() {
  return data::kGlyphFont8x10;
}
std::span<const uint8_t, kGlyphCount> GlyphExtentsData() { return data::kGlyphExtents; }
// The view is 256 bytes long whatever the text's length, so a reader has to stop by the length
// byte.
std::span<const uint8_t, 256> GreetingsStringData() { return data::kGreetingsString; }
std::span<const uint8_t, kScrollerMapBytes> ScrollerMapData() { return data::kScrollerMap; }
std::span<const uint8_t, kFieldBytes> PlasmaSourceData() { return data::kPlasmaSource; }
std::span<const uint8_t, kFieldBytes> CubeTextureData() { return data::kCubeTexture; }
std::span<const uint8_t, 64 * 4> CubeTexturePaletteData() { return data::kCubeTexturePalette; }
std::span<const uint8_t, kFieldBytes> VectorBackdropSourceData() {
  return data::kVectorBackdropSource;
}
// Pixels and colours share one span of 64000 + 192 = 64192 bytes; the first colour triple starts
// at offset 64000.
std::span<const uint8_t, kBackdropPixels + 3 * kBackdropColours> VectorBackdropData() {
  return data::kVectorBackdrop;
}

}  // namespace greetings
