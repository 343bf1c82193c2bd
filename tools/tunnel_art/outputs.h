// What the painter writes: the C++ arrays the program links (through the shared source writer),
// and RGB previews to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/art_common/source_out.h"

namespace tunnel_art {

// Writes `<stem>.h` and `<stem>.cpp` with the arrays in namespace tunnel::data.
bool WriteSources(const std::string& stem, const std::vector<art::NamedBlob>& blobs);

// Writes indexed pixels through a 6-bit palette (768 bytes) as an RGB PNG, each pixel repeated
// zoom_x times across and zoom_y times down.
bool WritePreview(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                  int height, const std::vector<std::uint8_t>& palette, int zoom_x, int zoom_y);

}  // namespace tunnel_art
