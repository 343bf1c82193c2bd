#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/art_common/source_out.h"

namespace credits_art {

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // DAC components, 0..63
};
using Palette = std::array<Rgb6, 256>;

// A named array of credits::data, written by the shared source writer.
using NamedBlob = art::NamedBlob;

// Writes `<stem>.h` with the declarations and `<stem>.cpp` with the arrays.
bool WriteSources(const std::string& stem, const std::vector<NamedBlob>& blobs);

// Writes an indexed picture as an RGB PNG, each pixel repeated `zoom` times both ways.
bool WritePreview(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                  int height, const Palette& palette, int zoom);

}  // namespace credits_art
