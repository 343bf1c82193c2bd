// The palette-scroll picture: a floor and a ceiling in perspective whose every pixel holds its
// floor cell's position inside a 16 x 16 tile as 16 x row + column. Rotating the palette by one
// entry then moves the whole floor by one cell sideways, by sixteen one cell in depth, so the
// program flies over the grid without touching video memory.
#include <cmath>

#include "art.h"

namespace art::rotozoom {

namespace {

constexpr float kHorizon = 100;
constexpr int kFarBand = 6;  // rows either side of the horizon: a wall too far to resolve

// The colour stage B shows for entry 16a + b (the program shows 63 minus what is stored):
// a wheel of hues by tile row, lit by a rise and fall over the tile column.
Rgb ShownColour(int a, int b) {
  const float hue = a / 16.0f * 6.2831853f;
  const float light = 0.15f + 0.85f * std::pow(std::sin((b + 0.5f) / 16.0f * 3.14159265f), 2.0f);
  const Rgb base = {0.5f + 0.5f * std::cos(hue), 0.5f + 0.5f * std::cos(hue - 2.0944f),
                    0.5f + 0.5f * std::cos(hue + 2.0944f)};
  return Scale(Mix(base, Rgb{1, 1, 1}, 0.15f), light);
}

}  // namespace

Picture PaintGridPicture() {
  Picture p;
  for (int y = 0; y < kScreenHeight; ++y) {
    const float dy = (y + 0.5f) - kHorizon;
    for (int x = 0; x < kScreenWidth; ++x) {
      const float dx = (x + 0.5f) - 160.0f;
      int u, v;
      if (std::fabs(dy) < kFarBand) {
        // The far wall: cells in a row that only scroll sideways.
        u = static_cast<int>(std::floor(dx / 6.0f));
        v = static_cast<int>(std::floor(dy + kFarBand) / 3.0f);
      } else {
        // Camera 1 unit over the floor (and under the ceiling), focal length 160 pixels;
        // one floor cell is 1/4 unit, so a 16-cell tile spans 4 units.
        const float depth = 160.0f / std::fabs(dy) * 1.6f;
        u = static_cast<int>(std::floor(dx / 160.0f * depth * 4.0f + 1000.0f));
        v = static_cast<int>(std::floor(depth * 4.0f));
        if (dy < 0) v = -v;  // the ceiling runs the other way, so it flows toward the floor's
      }
      p.pixels[y * kScreenWidth + x] = static_cast<uint8_t>(((v & 15) << 4) | (u & 15));
    }
  }
  for (int e = 0; e < 256; ++e) {
    const Dac shown = ToDac(ShownColour(e >> 4, e & 15));
    p.palette[e] = Dac{static_cast<uint8_t>(63 - shown.r), static_cast<uint8_t>(63 - shown.g),
                       static_cast<uint8_t>(63 - shown.b)};
  }
  return p;
}

}  // namespace art::rotozoom
