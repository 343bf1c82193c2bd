#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace credits_art {

// The overlay font: 59 glyphs of 12 x 20, each pixel 0 or 128, rasterised from an outline font
// and cut to the fixed widths.
std::vector<std::uint8_t> PaintOverlayFont(const char* font_path);

// The end scroller's font: the opening's 32 shaded glyphs with their shades moved onto the end
// scroller's colours, then a slash and a dash painted in the same manner.
std::vector<std::uint8_t> PaintScrollerFont(const char* font_path,
                                            std::span<const std::uint8_t> opening_glyphs);

}  // namespace credits_art
