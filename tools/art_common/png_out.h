#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/art_common/quantise.h"

namespace art {

// Writes 8-bit RGB pixels (three bytes each, row by row) as a PNG, each pixel repeated zoom_x
// times across and zoom_y times down. Returns false if the file cannot be written.
bool WriteRgbPng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
                 int zoom_x = 1, int zoom_y = 1);

// A 6-bit DAC value widened to 0..255, rounded.
inline uint8_t WidenDac(uint8_t v) { return static_cast<uint8_t>(((v & 63) * 255 + 31) / 63); }

// Writes an indexed picture as an 8-bit RGB PNG, each DAC step widened to 0..255, and each pixel
// repeated `zoom` times both ways. Returns false if the file cannot be written.
bool WritePreview(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                  int height, const Palette& palette, int zoom = 1);

}  // namespace art
