#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/art_common/quantise.h"

namespace art::opening {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

// The logo may only occupy this band of picture rows; the rest of the picture stays colour 0
// so that the 400-line view can scroll over it without showing anything.
inline constexpr int kLogoFirstRow = 54;
inline constexpr int kLogoLastRow = 109;

inline constexpr int kGlyphColumns = 13;
inline constexpr int kGlyphRows = 17;
inline constexpr int kGlyphBytes = kGlyphColumns * kGlyphRows;
inline constexpr int kGlyphCount = 32;
inline constexpr int kFirstCode = 64;  // code 64 is the blank, glyph index = code - 64
inline constexpr uint8_t kFirstShade = 16;
inline constexpr uint8_t kLastShade = 27;
inline constexpr std::array<uint8_t, kGlyphCount> kGlyphWidths = {
    9, 11, 9,  11, 9,  9,  9,  11, 11, 4,  9,  11, 9, 11, 11, 11,
    9, 11, 10, 9,  10, 11, 11, 13, 10, 10, 10, 4,  4, 4,  4,  4};

inline constexpr int kTextSlotBytes = 256;
inline constexpr int kNoticeSlots = 9;
inline constexpr int kLogoTextSlots = 8;

// The end picture's colours: one set of 32 entries repeated through the palette, of which
// only 0..28 are painted.
inline constexpr int kEndColourSet = 32;
inline constexpr int kEndLastColour = 28;

// Entry 0 of both palettes: the colour behind everything in the opening. A lone dot shows 5/3 of
// it (each component truncated), so this blue is what makes the dots findable: (5,6,20) gives
// dots of (8,10,33), while a near-black background gives dots that barely show. Each component
// stays at 38 or below, so that the brightened copy still fits the DAC's six bits.
inline constexpr Dac kBackground = {5, 6, 20};

struct Picture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kScreenPixels, 0);
  Palette palette{};
};

struct Font {
  std::vector<uint8_t> glyphs = std::vector<uint8_t>(kGlyphCount * kGlyphBytes, 0);
  std::array<uint8_t, kGlyphCount> widths = kGlyphWidths;
};

// The colours 16..27 that the glyph shades show through; shared by the logo palette (where the
// typed texts are seen) and the previews.
Rgb TextShade(int shade);

Picture PaintLogo(const char* font_path);
Picture PaintEndPicture(const char* title_font_path);
Font PaintFont(const char* font_path);

// Texts in font codes, as fixed 256-byte slots (length byte, codes, zero fill).
std::vector<std::string> NoticeLines();
std::vector<std::string> LogoTextLines();
std::vector<uint8_t> EncodeSlots(const std::vector<std::string>& lines, int slots);
uint8_t FontCode(char c);  // 0 for a character the font does not have

}  // namespace art::opening
