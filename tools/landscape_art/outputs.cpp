/*
 * Thin adapters onto the shared art writers: pixels are flattened to red, green, blue bytes for
 * the PNG, and the source writer is given this tool's name and namespace.
 */
#include "outputs.h"

#include "tools/art_common/png_out.h"

namespace landscape_art {

bool WritePng(const std::string& path, const std::vector<Rgb>& pixels, int width, int height,
              int zoom) {
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (const Rgb& c : pixels) rgb.insert(rgb.end(), {c.r, c.g, c.b});
  return art::WriteRgbPng(path, rgb, width, height, zoom, zoom);
}

bool WriteSources(const std::string& stem, const std::vector<art::NamedBlob>& blobs) {
  return art::WriteSources(stem, "landscape_art", "landscape::data", blobs);
}

}  // namespace landscape_art
