// What the painter writes: the C++ arrays the program links, and RGB previews to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tunnel_art {

struct NamedBlob {
  std::string name;  // identifier of a const std::array<uint8_t, N> in tunnel::data
  std::string comment;
  std::vector<std::uint8_t> bytes;
};

// Writes `<stem>.h` with the declarations and `<stem>.cpp` with the arrays.
bool WriteSources(const std::string& stem, const std::vector<NamedBlob>& blobs);

// Writes indexed pixels through a 6-bit palette (768 bytes) as an RGB PNG, each pixel repeated
// zoom_x times across and zoom_y times down.
bool WritePreview(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                  int height, const std::vector<std::uint8_t>& palette, int zoom_x, int zoom_y);

}  // namespace tunnel_art
