#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace credits_art {

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // DAC components, 0..63
};
using Palette = std::array<Rgb6, 256>;

struct NamedBlob {
  std::string name;  // identifier of a const std::array<std::uint8_t, N> in credits::data
  std::string comment;
  std::vector<std::uint8_t> bytes;
};

// Writes `<stem>.h` with the declarations and `<stem>.cpp` with the arrays.
bool WriteSources(const std::string& stem, const std::vector<NamedBlob>& blobs);

// Writes an indexed picture as an RGB PNG, each pixel repeated `zoom` times both ways.
bool WritePreview(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                  int height, const Palette& palette, int zoom);

}  // namespace credits_art
