// The closing picture: lanterns rising over dark hills under a moon at dusk, with the
// production's name and the group's below. The scene uses colours 0..79 and 112..158; the two
// names have ramps of their own, 96..111 and 80..95, because the program fades those groups in
// last, one after the other, and the next program blanks them first.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "art.h"
#include "tools/art_common/font_raster.h"

namespace art::rotozoom {

namespace {

constexpr int kSuper = 4;
constexpr int kTitleFirst = 96, kGroupFirst = 80, kRampLength = 16;
constexpr float kGroundTop = 138;
const Rgb kGround = {0.035f, 0.03f, 0.07f};

struct Glow {
  float x, y, r;
};
constexpr std::array<Glow, 9> kLanterns = {{{42, 60, 3.5f},
                                            {70, 92, 4.5f},
                                            {98, 40, 2.5f},
                                            {128, 76, 3.0f},
                                            {196, 58, 2.5f},
                                            {222, 96, 4.0f},
                                            {304, 28, 2.0f},
                                            {284, 72, 3.5f},
                                            {156, 24, 2.0f}}};

float Ridge(float x, float base, float a, float f, float ph) {
  return base - a * (0.6f * std::sin(x * f + ph) + 0.4f * std::sin(x * f * 2.7f + ph * 1.3f));
}

Rgb Scene(float x, float y) {
  // Sky: deep blue overhead to rose and amber at the hills.
  const float t = Clamp01(y / kGroundTop);
  Rgb c = t < 0.6f ? Mix({0.03f, 0.04f, 0.16f}, {0.28f, 0.12f, 0.32f}, t / 0.6f)
                   : Mix({0.28f, 0.12f, 0.32f}, {0.85f, 0.45f, 0.25f}, (t - 0.6f) / 0.4f);
  // Moon with a soft halo.
  const float dm = std::hypot(x - 246, y - 38);
  c = Add(c, Scale({0.5f, 0.45f, 0.35f}, 0.5f * std::exp(-dm / 30.0f)));
  c = Mix(c, {0.98f, 0.94f, 0.82f}, SmoothStep(17.0f, 15.5f, dm));
  // Lanterns: warm cores with wide glows.
  for (const Glow& g : kLanterns) {
    const float d = std::hypot(x - g.x, (y - g.y) * 0.8f);
    c = Add(c, Scale({1.0f, 0.55f, 0.18f}, 0.45f * std::exp(-d / (g.r * 2.2f))));
    c = Mix(c, {1.0f, 0.85f, 0.5f}, SmoothStep(g.r, g.r - 1.2f, d));
  }
  // Two ranges of hills, the nearer one darker, then the flat ground the names stand on.
  if (y > Ridge(x, 118, 10, 0.021f, 0.7f))
    c = Mix({0.16f, 0.08f, 0.2f}, kGround, Clamp01((y - 104) / 40));
  if (y > Ridge(x, 132, 7, 0.034f, 2.1f)) c = Mix({0.07f, 0.05f, 0.12f}, kGround, 0.6f);
  if (y > kGroundTop) c = kGround;
  return c;
}

Mask Text(FontRaster& font, const char* text, int size, float baseline, float tracking) {
  Mask m(kScreenWidth * kSuper, kScreenHeight * kSuper);
  const float w = font.StringWidth(text, size * kSuper, tracking * kSuper);
  font.DrawString(m, text, size * kSuper, (kScreenWidth * kSuper - w) / 2, baseline * kSuper,
                  tracking * kSuper);
  return m.Downsampled(kSuper);
}

}  // namespace

Picture PaintClosingPicture(const char* font_path) {
  Picture p;
  RgbImage image(kScreenWidth, kScreenHeight);
  std::vector<Rgb> samples;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      Rgb sum;
      for (int s = 0; s < kSuper * kSuper; ++s)
        sum = Add(sum, Scene(x + (s % kSuper + 0.5f) / kSuper, y + (s / kSuper + 0.5f) / kSuper));
      image.Ref(x, y) = Scale(sum, 1.0f / (kSuper * kSuper));
      samples.push_back(image.At(x, y));
    }
  }
  std::vector<int> allowed;
  for (int e = 0; e <= 158; ++e)
    if (e < kGroupFirst || e >= kTitleFirst + kRampLength) allowed.push_back(e);
  const std::vector<Dac> chosen = ChooseColours(samples, static_cast<int>(allowed.size()));
  for (size_t i = 0; i < allowed.size() && i < chosen.size(); ++i)
    p.palette[allowed[i]] = chosen[i];
  p.pixels = MapToPalette(image, p.palette, allowed, 1.0f);

  // The names: a ramp from the ground colour to the letter colour, indexed by coverage.
  FontRaster font(font_path);
  const Mask title = Text(font, "LANTERNFALL", 30, 174, 2);
  const Mask group = Text(font, "MOTHGLASS", 12, 192, 3);
  for (int k = 0; k < kRampLength; ++k) {
    const float t = k / 15.0f;
    p.palette[kTitleFirst + k] = ToDac(Mix(kGround, {1.0f, 0.8f, 0.42f}, t));
    p.palette[kGroupFirst + k] = ToDac(Mix(kGround, {0.7f, 0.78f, 0.95f}, t));
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int kt = static_cast<int>(std::lround(title.At(x, y) * 15));
      const int kg = static_cast<int>(std::lround(group.At(x, y) * 15));
      if (kt > 0) p.pixels[y * kScreenWidth + x] = static_cast<uint8_t>(kTitleFirst + kt);
      if (kg > 0) p.pixels[y * kScreenWidth + x] = static_cast<uint8_t>(kGroupFirst + kg);
    }
  }
  return p;
}

}  // namespace art::rotozoom
