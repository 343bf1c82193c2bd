// What the maker writes: the arrays as C++ source for the program, RGB previews for people.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/art_common/source_out.h"

namespace landscape_art {

struct Rgb {
  uint8_t r, g, b;
};

// 8-bit RGB PNG, `zoom` times enlarged. Returns false if the file cannot be written.
bool WritePng(const std::string& path, const std::vector<Rgb>& pixels, int width, int height,
              int zoom = 1);

// <stem>.h and <stem>.cpp holding each blob as a std::array in namespace landscape::data.
bool WriteSources(const std::string& stem, const std::vector<art::NamedBlob>& blobs);

}  // namespace landscape_art
