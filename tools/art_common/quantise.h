#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/art_common/raster.h"

namespace art {

using Palette = std::array<Dac, 256>;

// Picks `count` DAC colours for the painted pixels: median cut in 6-bit RGB, then a few Lloyd
// passes. Deterministic: the same picture always yields the same palette.
std::vector<Dac> ChooseColours(const std::vector<Rgb>& pixels, int count);

// Maps every pixel to the nearest of the allowed palette entries. `dither` (in DAC steps, the
// largest offset either way) adds a 4x4 ordered threshold so that gradients with few colours
// band less; the pattern is fixed, so the output does not change between builds.
std::vector<uint8_t> MapToPalette(const RgbImage& image, const Palette& palette,
                                  const std::vector<int>& allowed, float dither);

}  // namespace art
