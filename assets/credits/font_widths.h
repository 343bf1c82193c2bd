#pragma once

// Drawn widths of the credits program's two fonts, in pixels; a writer's pen moves width + 1.
// They are fixed, and both the painter of the glyphs (tools/credits_art) and the program lay
// lines out by them.

#include <array>
#include <cstddef>
#include <cstdint>

namespace credits {

inline constexpr std::uint8_t kFirstFontCode = 64;  // the blank; glyph index = code - 64

// The overlay font: 12 columns by 20 rows, one byte a pixel, 0 or 128.
inline constexpr std::size_t kOverlayGlyphColumns = 12;
inline constexpr std::size_t kOverlayGlyphRows = 20;
inline constexpr std::size_t kOverlayGlyphBytes = kOverlayGlyphColumns * kOverlayGlyphRows;
inline constexpr std::size_t kOverlayGlyphCount = 59;  // codes 64..122
inline constexpr std::uint8_t kOverlayInk = 128;
// Code 64 blank, 65..90 A..Z, 91..96 - : . , / !, 97..122 a..z.
inline constexpr std::array<std::uint8_t, kOverlayGlyphCount> kOverlayGlyphWidths = {
    7,                                                                          // blank
    12, 10, 9,  10, 10, 9,  10, 11, 4, 10, 10, 10, 12, 11, 10, 10, 10, 11, 10,  // A..S
    10, 10, 10, 12, 10, 10, 10,                                                 // T..Z
    8,  3,  3,  4,  11, 5,                                                      // - : . , / !
    8,  8,  8,  8,  8,  9,  9,  8,  2, 4,  8,  3,  11, 9,  8,  9,  9,  9,  9,   // a..s
    5,  9,  8,  10, 9,  8,  10,                                                 // t..z
};

// The end scroller's font: 13 columns by 17 rows, one byte a pixel holding its colour (0 not
// drawn, else 2..9 or 11..14). Its first 32 glyphs are the opening's shapes.
inline constexpr std::size_t kScrollerGlyphColumns = 13;
inline constexpr std::size_t kScrollerGlyphRows = 17;
inline constexpr std::size_t kScrollerGlyphBytes = kScrollerGlyphColumns * kScrollerGlyphRows;
inline constexpr std::size_t kScrollerGlyphCount = 34;  // codes 64..97
// Code 64 blank, 65..90 A..Z, 91..97 . , : ! ' / -.
inline constexpr std::array<std::uint8_t, kScrollerGlyphCount> kScrollerGlyphWidths = {
    9,                                                                      // blank
    11, 9,  11, 9,  9,  9,  11, 11, 4, 9, 11, 9, 11, 11, 11, 9, 11, 10, 9,  // A..S
    10, 11, 11, 13, 10, 10, 10,                                             // T..Z
    4,  4,  4,  4,  4,  10, 6,                                              // . , : ! ' / -
};

// The texts end with this byte after their last line feed.
inline constexpr std::uint8_t kEndMarker = 0xFB;

}  // namespace credits
