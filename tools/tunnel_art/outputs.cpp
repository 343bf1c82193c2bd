/*
 * Adapts the shared source and PNG writers to the tunnel's namespace and its flat palette of 6-bit
 * triples.
 */
#include "outputs.h"

#include "tools/art_common/png_out.h"

namespace tunnel_art {

bool WriteSources(const std::string& stem, const std::vector<art::NamedBlob>& blobs) {
  return art::WriteSources(stem, "tunnel_art", "tunnel::data", blobs);
}

bool WritePreview(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                  int height, const std::vector<std::uint8_t>& palette, int zoom_x, int zoom_y) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (const std::uint8_t index : pixels) {
    // Entry i starts at byte 3i: index 157 reads bytes 471 to 473.
    for (int c = 0; c < 3; ++c) rgb.push_back(art::WidenDac(palette[3u * index + c]));
  }
  return art::WriteRgbPng(path, rgb, width, height, zoom_x, zoom_y);
}

}  // namespace tunnel_art
