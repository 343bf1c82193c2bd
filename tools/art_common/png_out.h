#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/art_common/quantise.h"

namespace art {

// Writes an indexed picture as an 8-bit RGB PNG, each DAC step widened to 0..255, and each pixel
// repeated `zoom` times both ways. Returns false if the file cannot be written.
bool WritePreview(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                  int height, const Palette& palette, int zoom = 1);

}  // namespace art
