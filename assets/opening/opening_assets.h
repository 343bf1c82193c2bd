#pragma once

// Built-in data of the opening program: its two pictures with their palettes, the 13x17 font
// and the two texts it types. All of it is painted at build time (tools/opening_art).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace opening {

inline constexpr size_t kPicturePixels = 320 * 200;
inline constexpr size_t kPaletteBytes = 256 * 3;  // red, green, blue, 6 bits each
inline constexpr size_t kPictureBytes = kPicturePixels + kPaletteBytes;

inline constexpr size_t kGlyphColumns = 13;
inline constexpr size_t kGlyphRows = 17;
inline constexpr size_t kGlyphBytes = kGlyphColumns * kGlyphRows;
inline constexpr size_t kGlyphCount = 32;
inline constexpr uint8_t kFirstFontCode = 64;  // the blank; glyph index = code - 64

inline constexpr size_t kTextSlotBytes = 256;  // length byte, codes, zero fill
inline constexpr size_t kNoticeSlots = 9;
inline constexpr size_t kLogoTextSlots = 8;

// 320x200 pixels row by row, then the 768-byte palette. Only rows 54..109 hold the logo; the
// palette's entry 0 is the background of the whole opening and its entries 16..27 the colours
// of the glyph shades.
std::span<const uint8_t, kPictureBytes> LogoPicture();
std::span<const uint8_t, kPicturePixels> LogoPicturePixels();
std::span<const uint8_t, kPaletteBytes> LogoPicturePalette();

// Same format, colours 0..28; the palette is one 32-colour set repeated eight times, entry 0
// equal to the logo's.
std::span<const uint8_t, kPictureBytes> EndPicture();
std::span<const uint8_t, kPicturePixels> EndPicturePixels();
std::span<const uint8_t, kPaletteBytes> EndPicturePalette();

// 32 glyphs of 13 columns by 17 rows, row by row; 0 empty, 16..27 drawn.
std::span<const uint8_t, kGlyphCount * kGlyphBytes> GlyphFont13x17();
// Drawn width of each glyph; the pen advances width + 1.
const std::array<uint8_t, kGlyphCount>& GlyphWidths();

enum class Text { kNotice, kLogoText };
// The slots of one text: 9 for the notice, 8 for the logo text (the last one never typed).
std::span<const uint8_t> TextLines(Text text);

}  // namespace opening
