// The cube's face picture: a bevelled steel tile lit from the top left, with the group's initial
// embossed in gold and its drop shadow on the steel. Colours 1..30 are the steel ramp, 31..46 the
// gold ramp, each from dark to light, so that the engine's depth shading of a face keeps the
// picture's light.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace greetings_art {

namespace {
constexpr int kSize = 128, kBevel = 9;
constexpr int kSteel0 = 1, kSteelN = 30, kGold0 = 31, kGoldN = 16;

void Ramp(std::vector<uint8_t>& palette, int first, int count, Dac a, Dac b) {
  for (int i = 0; i < count; ++i) {
    const float t = count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f;
    uint8_t* p = &palette[static_cast<size_t>(first + i) * 4];
    p[0] = static_cast<uint8_t>(std::lround(a.r + (b.r - a.r) * t));
    p[1] = static_cast<uint8_t>(std::lround(a.g + (b.g - a.g) * t));
    p[2] = static_cast<uint8_t>(std::lround(a.b + (b.b - a.b) * t));
  }
}
}  // namespace

CubeTexture PaintCubeTexture(const char* font_path) {
  CubeTexture out;
  out.palette.assign(64 * 4, 0);
  Ramp(out.palette, kSteel0, kSteelN, Dac{3, 5, 12}, Dac{44, 54, 63});
  Ramp(out.palette, kGold0, kGoldN, Dac{22, 11, 0}, Dac{63, 60, 34});
  const Coverage letter = RenderLine(font_path, "M", 70, kSize, kSize, 99, 0.0f);
  out.texels.assign(kSize * kSize, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float light;
      const int edge = std::min({x, y, kSize - 1 - x, kSize - 1 - y});
      if (edge < kBevel) {
        // The bevel faces up-left on the top and left sides, down-right on the others.
        const bool lit = (x < kBevel && x <= y && x + y < kSize - 1) ||
                         (y < kBevel && y < x && x + y < kSize - 1);
        light = lit ? 0.92f - 0.03f * edge : 0.14f + 0.02f * edge;
      } else {
        const float dx = (x - 40.0f) / kSize, dy = (y - 36.0f) / kSize;
        light = 0.62f - 0.5f * std::sqrt(dx * dx + dy * dy);
        const float shadow = letter.At(x - 4, y - 4);
        light *= 1.0f - 0.55f * std::min(1.0f, shadow * 1.3f);
      }
      int colour =
          kSteel0 + static_cast<int>(std::lround(std::clamp(light, 0.0f, 1.0f) * (kSteelN - 1)));
      const float a = letter.At(x, y);
      if (a > 0.45f) {
        // Gold lit from above, and a little darker on the rim that the anti-aliasing found.
        const float t = 1.0f - (y - 29.0f) / 72.0f - (a < 0.8f ? 0.35f : 0.0f);
        colour = kGold0 + static_cast<int>(std::lround(std::clamp(t, 0.0f, 1.0f) * (kGoldN - 1)));
      }
      out.texels[static_cast<size_t>(y) * kSize + x] = static_cast<uint8_t>(colour);
    }
  }
  return out;
}

}  // namespace greetings_art
