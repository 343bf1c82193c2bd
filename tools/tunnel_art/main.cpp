// Paints the tunnel's built-in data and writes it as C++ arrays, with PNG previews.
//   tunnel_art <output stem> <preview folder>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "outputs.h"

namespace tunnel_art {
namespace {

// A view down the tunnel as the program draws it, the ring filled from one slice at full width
// (texel n of row a on ring columns 2n, 2n+1 of rows 2a, 2a+1).
std::vector<std::uint8_t> PreviewView(const std::vector<std::uint8_t>& slices, int slice,
                                      const std::vector<std::uint16_t>& map,
                                      const std::vector<std::uint8_t>& shade, int angle,
                                      int depth) {
  // 256 x 256 bytes cover every 16-bit address, so the lookup below needs no bounds check.
  std::vector<std::uint8_t> ring(65536);
  for (int r = 0; r < 256; ++r) {
    for (int c = 0; c < 256; ++c) {
      // Halving both coordinates repeats each texel in a 2x2 block: ring row 5, column 7 reads
      // texel row 2, column 3.
      ring[r * 256 + c] = slices[slice * kSliceTexels + (r >> 1) * kSliceSize + (c >> 1)];
    }
  }
  std::vector<std::uint8_t> view(320 * kMapRows);
  const auto offset = static_cast<std::uint16_t>(depth * 256 + angle);
  for (int k = 0; k < kMapColumns * kMapRows; ++k) {
    // The sum wraps at 16 bits, which turns the ring endlessly in depth. A carry out of the low
    // byte moves on one row: with depth 40 and angle 128, the word 0x05C0 becomes 0x2E40, row 46
    // and column 64.
    const auto address = static_cast<std::uint16_t>(map[k] + offset);
    // Texels are 0..15 and shades multiples of 16, so the sum is a palette entry without any
    // carry: texel 13 in group 9 gives 144 + 13 = 157.
    const auto c = static_cast<std::uint8_t>(ring[address] + shade[2 * k]);
    view[2 * k] = view[2 * k + 1] = c;
  }
  return view;
}

int Paint(const std::string& stem, const std::string& previews) {
  const std::vector<std::uint16_t> map = PaintTunnelMap();
  const std::vector<std::uint8_t> shade = PaintTunnelShade();
  const std::vector<std::uint8_t> slices = PaintTunnelSlices();
  const std::vector<std::uint8_t> palette = PaintTunnelPalette();

  std::vector<std::uint8_t> map_bytes;
  // Splitting by shifts fixes the order as low byte first on any host: 0xFA80 is stored as 0x80,
  // 0xFA.
  for (const std::uint16_t w : map) {
    map_bytes.push_back(static_cast<std::uint8_t>(w));
    map_bytes.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  // Two slices are 32768 bytes. The second array holds the other two and then the palette, which
  // therefore starts at byte 32768 of that array.
  std::vector<std::uint8_t> low(slices.begin(), slices.begin() + 2 * kSliceTexels);
  std::vector<std::uint8_t> high(slices.begin() + 2 * kSliceTexels, slices.end());
  high.insert(high.end(), palette.begin(), palette.end());
  const bool sources_ok = WriteSources(
      stem,
      {{"kTunnelMapData", "160x100 words: ring column (low byte), ring row (high byte)", map_bytes},
       {"kTunnelShadeData", "320x100 bytes: brightness group x 16, even bytes read", shade},
       {"kTunnelSlicesLow", "slices 0 and 1, 128x128 texels of colours 0..15", low},
       {"kTunnelSlicesHigh", "slices 2 and 3, then the 768-byte palette", high}});
  if (!sources_ok) {
    std::fprintf(stderr, "tunnel_art: cannot write %s.h/.cpp\n", stem.c_str());
    return 1;
  }

  bool ok = true;
  // The four slices side by side at full brightness.
  std::vector<std::uint8_t> sheet(kSliceCount * kSliceSize * kSliceSize);
  for (int s = 0; s < kSliceCount; ++s) {
    for (int y = 0; y < kSliceSize; ++y) {
      for (int x = 0; x < kSliceSize; ++x) {
        // Adding 240 selects brightness group 15. A sheet row is 512 pixels long, and slice 2
        // begins at column 256 of it.
        sheet[y * kSliceCount * kSliceSize + s * kSliceSize + x] = static_cast<std::uint8_t>(
            (kGroups - 1) * 16 + slices[s * kSliceTexels + y * kSliceSize + x]);
      }
    }
  }
  ok = WritePreview(previews + "/slices.png", sheet, kSliceCount * kSliceSize, kSliceSize, palette,
                    3, 3) &&
       ok;
  std::vector<std::uint8_t> swatch(256);
  // In the 16x16 swatch the row is the brightness group and the column the texel colour.
  for (int i = 0; i < 256; ++i) swatch[i] = static_cast<std::uint8_t>(i);
  ok = WritePreview(previews + "/palette.png", swatch, 16, 16, palette, 16, 16) && ok;
  // Shade values are used directly as palette entries, so this shows texel colour 0 at each cell's
  // brightness.
  std::vector<std::uint8_t> shade_view(shade);
  ok = WritePreview(previews + "/shade.png", shade_view, 320, kMapRows, palette, 2, 4) && ok;
  for (int s = 0; s < kSliceCount; ++s) {
    const std::string name = previews + "/view-slice" + std::to_string(s) + ".png";
    // Zooming 2 across and 4 down makes the 320x100 view 640x400.
    ok = WritePreview(name, PreviewView(slices, s, map, shade, 128, 40), 320, kMapRows, palette, 2,
                      4) &&
         ok;
  }
  if (!ok) {
    std::fprintf(stderr, "tunnel_art: cannot write the previews in %s\n", previews.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace tunnel_art

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tunnel_art <output stem> <preview folder>\n");
    return 2;
  }
  return tunnel_art::Paint(argv[1], argv[2]);
}
