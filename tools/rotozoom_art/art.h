#pragma once

#include <cstdint>
#include <vector>

#include "tools/art_common/quantise.h"

namespace art::rotozoom {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
inline constexpr int kQuarter = 128;  // a texture quarter is 128 x 128; the program mirrors it

struct Picture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kScreenPixels, 0);
  Palette palette{};
};

// Texture quarters, row by row. The program mirrors each about its right and bottom edges, so
// only the top-left 128 x 128 of a symmetric 256 x 256 texture is painted.
std::vector<uint8_t> PaintPatternQuarter();
std::vector<uint8_t> PaintPlasmaQuarter();

// Four one-bit layers in bits 4..7 over a wipe step (0..15) in bits 0..3.
std::vector<uint8_t> PaintTitlePicture(const char* font_path);
Picture PaintGridPicture();
Picture PaintClosingPicture(const char* font_path);

}  // namespace art::rotozoom
