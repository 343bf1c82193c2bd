// landscape_art <source stem> <preview folder>: makes the landscape's height map and lens table,
// writes them as C++ arrays and writes previews: the heights in grey, the terrain lit as the
// program lights it (its slope three cells back along a row, in the terrain's colours) and the
// lens over it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "lens.h"
#include "outputs.h"
#include "terrain.h"

using namespace landscape_art;

namespace {

constexpr int kMaxHeight = 231;    // two halved layers of the finale then sum to at most 232
constexpr int kStartHeight = 115;  // under the camera's first cell once smoothed

// The shade the program gives a cell: light from the left, so a rise along the row is lit.
int Shade(const std::vector<uint8_t>& h, int i) {
  const int v = h[static_cast<size_t>(i)] - h[static_cast<size_t>((i - 3) & 0xFFFF)] + 32;
  return std::clamp(v, 1, 63);
}

// The terrain colours: black to brown over shades 0..31, brown to sand over 32..63.
Rgb TerrainColour(int shade) {
  auto lerp = [](int a, int b, int t, int n) { return a + (b - a) * t / n; };
  int r, g, b;
  if (shade < 32) {
    r = lerp(0, 30, shade, 31), g = lerp(0, 20, shade, 31), b = 0;
  } else {
    r = lerp(30, 50, shade - 32, 31), g = lerp(20, 40, shade - 32, 31),
    b = lerp(0, 16, shade - 32, 31);
  }
  auto widen = [](int v) { return static_cast<uint8_t>(v * 255 / 63); };
  return Rgb{widen(r), widen(g), widen(b)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: landscape_art <source stem> <preview folder>\n");
    return 2;
  }
  const std::string stem = argv[1], previews = argv[2];
  const std::vector<uint8_t> heights = MakeTerrain(kMaxHeight, kStartHeight);
  const std::vector<uint16_t> lens = MakeLensTable();

  std::vector<Rgb> grey(heights.size()), lit(heights.size());
  int shade_lo = 63, shade_hi = 0;
  for (size_t i = 0; i < heights.size(); ++i) {
    const uint8_t v = static_cast<uint8_t>(heights[i] * 255 / kMaxHeight);
    grey[i] = Rgb{v, v, v};
    const int s = Shade(heights, static_cast<int>(i));
    shade_lo = std::min(shade_lo, s), shade_hi = std::max(shade_hi, s);
    lit[i] = TerrainColour(s);
  }
  // The lens over the lit map's corner, its seen pixels tinted the way the program tints them.
  std::vector<Rgb> through(static_cast<size_t>(kLensBox * kLensBox));
  for (int y = 0; y < kLensBox; ++y) {
    for (int x = 0; x < kLensBox; ++x) {
      const uint16_t e = lens[static_cast<size_t>(y * kLensRowEntries + x)];
      const int sy = e == kTransparentLensEntry ? y : e / 320,
                sx = e == kTransparentLensEntry ? x : e % 320;
      Rgb c = lit[static_cast<size_t>(sy * 256 + sx + 60 * 256 + 60)];
      if (e != kTransparentLensEntry) {
        c = Rgb{static_cast<uint8_t>(c.r * 7 / 8), static_cast<uint8_t>(c.g * 7 / 8),
                static_cast<uint8_t>(std::min(255, (c.b + 24) * 5 / 3))};
      }
      through[static_cast<size_t>(y * kLensBox + x)] = c;
    }
  }
  const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  std::printf("landscape_art: heights %d..%d, cell (0,0) %d, shades %d..%d\n", *lo, *hi, heights[0],
              shade_lo, shade_hi);

  bool ok = WritePng(previews + "/heights.png", grey, 256, 256, 2) &&
            WritePng(previews + "/lit-terrain.png", lit, 256, 256, 2) &&
            WritePng(previews + "/lens.png", through, kLensBox, kLensBox, 4);
  std::vector<uint8_t> lens_bytes;
  for (const uint16_t e : lens) {
    lens_bytes.push_back(static_cast<uint8_t>(e & 0xFF));
    lens_bytes.push_back(static_cast<uint8_t>(e >> 8));
  }
  const std::vector<uint8_t> first(heights.begin(), heights.begin() + 32768);
  const std::vector<uint8_t> second(heights.begin() + 32768, heights.end());
  ok = ok &&
       WriteSources(stem, {{"kHeightMapFirstHalf", "terrain rows 0..127", first},
                           {"kHeightMapSecondHalf", "terrain rows 128..255", second},
                           {"kLensTable", "lens table, 84 x 256 little-endian words", lens_bytes}});
  if (!ok) {
    std::fprintf(stderr, "landscape_art: cannot write the outputs\n");
    return 1;
  }
  return 0;
}
