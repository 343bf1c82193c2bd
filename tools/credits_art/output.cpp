/*
 * Thin adapters that hand this tool's blobs and indexed pictures to the shared art writers and
 * pass their success flag back.
 */
#include "output.h"

#include "tools/art_common/png_out.h"

namespace credits_art {

bool WriteSources(const std::string& stem, const std::vector<NamedBlob>& blobs) {
  return art::WriteSources(stem, "credits_art", "credits::data", blobs);
}

bool WritePreview(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                  int height, const Palette& palette, int zoom) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (const std::uint8_t index : pixels) {
    // A byte index cannot run past the 256 palette entries, so no bounds check is needed.
    const Rgb6 c = palette[index];
    rgb.insert(rgb.end(), {art::WidenDac(c.r), art::WidenDac(c.g), art::WidenDac(c.b)});
  }
  return art::WriteRgbPng(path, rgb, width, height, zoom, zoom);
}

}  // namespace credits_art
