/*
 * Serves the opening's pictures, font and texts as views of built-in data; the pixel and palette
 * views are cut from the whole picture, so they point into the same bytes.
 */
#include "opening_assets.h"

#include "opening_assets_data.h"

namespace opening {

std::span<const uint8_t, kPictureBytes> LogoPicture() { return data::kLogoPicture; }
std::span<const uint8_t, kPicturePixels> LogoPicturePixels() {
  return LogoPicture().first<kPicturePixels>();
}
// The palette is the last 768 of 64768 bytes, from offset 64000.
std::span<const uint8_t, kPaletteBytes> LogoPicturePalette() {
  return LogoPicture().last<kPaletteBytes>();
}

std::span<const uint8_t, kPictureBytes> EndPicture() { return data::kEndPicture; }
std::span<const uint8_t, kPicturePixels> EndPicturePixels() {
  return EndPicture().first<kPicturePixels>();
}
std::span<const uint8_t, kPaletteBytes> EndPicturePalette() {
  return EndPicture().last<kPaletteBytes>();
}

std::span<const uint8_t, kGlyphCount * kGlyphBytes> GlyphFont13x17() {
  return data::kGlyphFont13x17;
}
const std::array<uint8_t, kGlyphCount>& GlyphWidths() { return data::kGlyphWidths; }

// The length is left to run time because the two texts differ in their number of slots.
std::span<const uint8_t> TextLines(Text text) {
  if (text == Text::kNotice) return data::kNoticeTextLines;
  return data::kLogoTextLines;
}

}  // namespace opening
