/*
 * Paints a night river scene with moon, lanterns, hills and a title in floating-point colour, then
 * reduces it to a small palette. SkyPixel gives the light above the horizon and is called again at
 * mirrored heights for the water, so a change to the sky, moon or lanterns also shows in the
 * river. The hills are laid over the sky afterwards and are not reflected. The title goes on
 * before the colours are chosen, so it shares the same 28 painted colours with the scenery.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "art.h"
#include "tools/art_common/font_raster.h"

namespace art::opening {

namespace {

constexpr float kHorizon = 128;
constexpr float kMoonX = 236, kMoonY = 52, kMoonR = 24;

struct Lantern {
  float x, y, size;
};
// Paper lanterns drifting up from the river: hand-placed, larger ones nearer the viewer.
constexpr std::array<Lantern, 14> kLanterns = {{{34, 96, 4.5f},
                                                {58, 70, 3.0f},
                                                {80, 104, 5.5f},
                                                {104, 46, 2.5f},
                                                {122, 84, 3.5f},
                                                {150, 28, 2.0f},
                                                {168, 64, 3.0f},
                                                {190, 100, 4.0f},
                                                {276, 92, 5.0f},
                                                {298, 60, 3.0f},
                                                {262, 118, 6.0f},
                                                {20, 40, 2.0f},
                                                {136, 114, 4.5f},
                                                {206, 38, 2.0f}}};

// Returns the ridge's picture row, where smaller means higher. The three weights add up to 1, so
// the ridge stays within a of base: the far hill, 118 and 10, keeps between rows 108 and 128.
float Hill(float x, float base, float a, float f, float phase) {
  return base - a * (0.6f * std::sin(x * f + phase) + 0.3f * std::sin(x * f * 2.3f + phase * 1.7f) +
                     0.1f * std::sin(x * f * 5.1f + phase * 0.3f));
}

// Plain background down to row 20, a straight blend to row 80, then a curve that holds the warm
// colour back until near the horizon: at row 104, halfway, its share is about 0.35.
Rgb Sky(float y) {
  const Rgb top = FromDac(kBackground), mid{0.16f, 0.08f, 0.30f}, low{0.62f, 0.26f, 0.32f};
  if (y < 20) return top;
  if (y < 80) return Mix(top, mid, (y - 20) / 60);
  return Mix(mid, low, std::pow((y - 80) / (kHorizon - 80), 1.5f));
}

// Light of the moon and the lanterns seen straight on, before the water reflects any of it.
Rgb SkyPixel(float x, float y) {
  Rgb c = Sky(y);
  const float dx = (x - kMoonX) / kMoonR, dy = (y - kMoonY) / kMoonR;
  const float r2 = dx * dx + dy * dy;
  // The halo starts at half strength on the moon's rim and falls to about 0.1 at twice the radius.
  // The disc itself gets none.
  c = Add(c, Scale(Rgb{0.35f, 0.28f, 0.30f},
                   std::exp(-(std::sqrt(r2) - 1.0f) * 1.6f) * 0.5f * (r2 > 1 ? 1.0f : 0.0f)));
  if (r2 <= 1) {
    // A lit sphere: the sun stands to the upper left of the moon.
    const float nz = std::sqrt(1 - r2);
    const float lambert = std::max(0.0f, -0.5f * dx - 0.4f * dy + 0.77f * nz);
    const float crater = 0.08f * (std::sin(dx * 9 + 1) * std::sin(dy * 7 + 2) > 0.6f ? 1.0f : 0.0f);
    c = Mix(Rgb{0.30f, 0.20f, 0.32f}, Rgb{1.0f, 0.96f, 0.82f}, Clamp01(lambert - crater));
  }
  for (const Lantern& l : kLanterns) {
    // Dividing by 1.3 makes the lanterns taller than wide: size 6 reaches 6 pixels sideways and
    // 7.8 up and down.
    const float lx = (x - l.x) / l.size, ly = (y - l.y) / (l.size * 1.3f);
    const float d = std::sqrt(lx * lx + ly * ly);
    c = Add(c, Scale(Rgb{0.9f, 0.40f, 0.10f}, std::exp(-d * 1.2f) * 0.55f));
    // The body is solid up to d = 0.75 and fades over the outer quarter.
    if (d < 1)
      c = Mix(c, Mix(Rgb{1.0f, 0.95f, 0.65f}, Rgb{0.95f, 0.45f, 0.10f}, d), Clamp01((1 - d) * 4));
  }
  return c;
}

}  // namespace

Picture PaintEndPicture(const char* title_font_path) {
  // Nine samples per pixel, at 1/6, 1/2 and 5/6 in each direction, smooth the hard edges.
  constexpr int kSuper = 3;
  RgbImage img(kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      Rgb sum;
      for (int j = 0; j < kSuper; ++j) {
        for (int i = 0; i < kSuper; ++i) {
          const float fx = x + (i + 0.5f) / kSuper, fy = y + (j + 0.5f) / kSuper;
          Rgb c;
          if (fy < kHorizon) {
            c = SkyPixel(fx, fy);
            const float far = Hill(fx, 118, 10, 0.021f, 0.7f);
            const float near = Hill(fx, 126, 7, 0.037f, 2.1f);
            // The far hill lets a quarter of the sky through like haze. The near one is opaque and
            // must come second to cover it.
            if (fy > far) c = Mix(Rgb{0.12f, 0.06f, 0.18f}, c, 0.25f);
            if (fy > near) c = Rgb{0.05f, 0.03f, 0.09f};
          } else {
            // The river mirrors the sky, broken into ripples that widen toward the viewer.
            const float depth = (fy - kHorizon) / (kScreenHeight - kHorizon);
            const float wobble = std::sin(fy * 1.7f + std::sin(fx * 0.05f) * 2) * (1 + depth * 5);
            // The bottom row mirrors a height near row 56, so only the moon's lower half can
            // appear in the water.
            const float mirror = 2 * kHorizon - fy + std::sin(fx * 0.11f + fy * 0.9f) * 3 * depth;
            Rgb r = SkyPixel(fx + wobble, std::max(0.0f, mirror));
            const float ripple = 0.5f + 0.5f * std::sin(fy * (2.2f - depth) + std::sin(fx * 0.2f));
            r = Scale(r, 0.45f + 0.25f * ripple - 0.25f * depth);
            c = Mix(r, FromDac(kBackground), depth * 0.5f);
          }
          sum = Add(sum, c);
        }
      }
      img.Ref(x, y) = Scale(sum, 1.0f / (kSuper * kSuper));
    }
  }

  FontRaster font(title_font_path);
  const char* title = "LANTERNFALL";
  const int px = 30;
  // The title is drawn at four times the size and shrunk, which gives the letters soft edges.
  Mask hi(kScreenWidth * 4, kScreenHeight * 4);
  const float width = font.StringWidth(title, px * 4, 4);
  font.DrawString(hi, title, px * 4, (kScreenWidth * 4 - width) / 2, 184 * 4, 4);
  const Mask shadow = hi.Dilated(6).Blurred(4).Downsampled(4);
  const Mask cover = hi.Downsampled(4);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      Rgb& c = img.Ref(x, y);
      // The dark halo goes on before the letters; the other way round it would dim them.
      c = Mix(c, FromDac(kBackground), shadow.At(x, y) * 0.9f);
      const float v = Clamp01((y - 163.0f) / 22.0f);
      c = Mix(c, Mix(Rgb{1.0f, 0.92f, 0.60f}, Rgb{0.85f, 0.38f, 0.10f}, v), cover.At(x, y));
    }
  }

  Picture pic;
  std::vector<Rgb> painted;
  // Pixels that already equal the background are left out, because entry 0 holds that colour and
  // they would only use up choices.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (!(ToDac(img.At(x, y)) == kBackground)) painted.push_back(img.At(x, y));
  const std::vector<Dac> colours = ChooseColours(painted, kEndLastColour);
  std::array<Dac, kEndColourSet> set;
  // Entries 29 to 31 of the set keep this fill.
  set.fill(kBackground);
  // Pixels may only use 0 to 28, the first of the copies made below.
  std::vector<int> allowed = {0};
  for (int i = 0; i < kEndLastColour; ++i) {
    set[1 + i] = colours[i];
    allowed.push_back(1 + i);
  }
  // Eight copies of the same 32 colours: the program may move any pixel into another copy
  // without changing what the picture looks like.
  for (int k = 0; k < 256 / kEndColourSet; ++k)
    for (int j = 0; j < kEndColourSet; ++j) pic.palette[k * kEndColourSet + j] = set[j];
  pic.pixels = MapToPalette(img, pic.palette, allowed, 1.5f);
  return pic;
}

}  // namespace art::opening
