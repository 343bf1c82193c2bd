/*
 * Paints the logo picture and its palette: chrome letters with a glow, a horizon line and a mirror
 * image, in a band of screen rows. NameCoverage turns the group's name into a supersampled mask;
 * PaintLogo derives height, rim and glow masks from it, shades each sample and averages the
 * samples down to screen pixels. Colours are reduced to palette entries only after that, because
 * the blending needs continuous values. The palette must be filled before MapToPalette runs, since
 * the indices it returns refer to it. TextShade supplies the ramp for typed text in the same
 * palette.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art.h"
#include "tools/art_common/font_raster.h"

namespace art::opening {

namespace {

constexpr int kSuper = 4;
constexpr int kBandRows = kLogoLastRow - kLogoFirstRow + 1;
constexpr int kFirstLogoColour = 32;  // 1..15 and 230..255 belong to the dot layer's ramps,
constexpr int kLastLogoColour = 229;  // 16..27 to the text, so the logo paints in between

// Ink box of the name inside the band, in band pixels.
constexpr float kInkLeft = 14, kInkRight = 306, kInkTop = 8, kInkBottom = 41;

const char* kGroupName = "MOTHGLASS";

// Expects v in 0..1, top to bottom; a negative v would turn the fractional power into NaN, so the
// caller clamps. Neighbouring branches share an end colour and leave no seam: v = 0.55 lies
// halfway from sky_low to horizon.
Rgb Chrome(float v) {
  // A polished surface mirrors a sky above a horizon and warm ground below it.
  const Rgb sky_top{0.10f, 0.16f, 0.52f}, sky_low{0.78f, 0.90f, 1.0f};
  const Rgb horizon{0.10f, 0.06f, 0.22f};
  const Rgb ground_high{0.55f, 0.20f, 0.12f}, ground_low{1.0f, 0.78f, 0.36f};
  if (v < 0.52f) return Mix(sky_top, sky_low, std::pow(v / 0.52f, 1.4f));
  if (v < 0.58f) return Mix(sky_low, horizon, (v - 0.52f) / 0.06f);
  if (v < 0.62f) return Mix(horizon, ground_high, (v - 0.58f) / 0.04f);
  return Mix(ground_high, ground_low, (v - 0.62f) / 0.38f);
}

// The name rasterised large, then fitted to the ink box at the supersampled band resolution.
Mask NameCoverage(FontRaster& font) {
  const int px = 160;
  const float tracking = 6;
  // The extra 40 pixels leave room on both sides of the string, whose pen starts at 20.
  const int w = static_cast<int>(font.StringWidth(kGroupName, px, tracking)) + 40;
  Mask big(w, px * 2);
  font.DrawString(big, kGroupName, px, 20, static_cast<float>(px * 1.4), tracking);
  int x0 = big.Width(), x1 = 0, y0 = big.Height(), y1 = 0;
  for (int y = 0; y < big.Height(); ++y)
    for (int x = 0; x < big.Width(); ++x)
      if (big.At(x, y) > 0.02f)
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  Mask m(kScreenWidth * kSuper, kBandRows * kSuper);
  // Source pixels per target sample, taken separately for each axis so that the ink fills the box
  // whatever the font's proportions. The box is 292 x 33 band pixels, or 1168 x 132 samples; ink
  // 584 pixels wide gives sx = 0.5.
  const float sx = (x1 - x0 + 1) / ((kInkRight - kInkLeft) * kSuper);
  const float sy = (y1 - y0 + 1) / ((kInkBottom - kInkTop) * kSuper);
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      m.Ref(x, y) = big.Sample(x0 + (x - kInkLeft * kSuper) * sx, y0 + (y - kInkTop * kSuper) * sy);
  return m;
}

}  // namespace

Rgb TextShade(int shade) {
  // The cast avoids integer division. With shades 16..27 the divisor is 11, so shade 5 gives t =
  // 0.4545, just past ember on the way to gold.
  const float t = static_cast<float>(shade) / (kLastShade - kFirstShade);
  const Rgb dim{0.22f, 0.10f, 0.16f}, ember{0.70f, 0.34f, 0.10f}, gold{0.98f, 0.76f, 0.30f};
  const Rgb white{1.0f, 0.98f, 0.86f};
  if (t < 0.45f) return Mix(dim, ember, t / 0.45f);
  if (t < 0.8f) return Mix(ember, gold, (t - 0.45f) / 0.35f);
  return Mix(gold, white, (t - 0.8f) / 0.2f);
}

Picture PaintLogo(const char* font_path) {
  FontRaster font(font_path);
  const Mask name = NameCoverage(font);
  const int W = name.Width(), H = name.Height();
  const Mask height = name.Blurred(5);
  const Mask rim = name.Dilated(6).Blurred(1);
  const Mask glow = name.Dilated(8).Blurred(18);
  const Rgb bg = FromDac(kBackground);

  RgbImage hi(W, H);
  const float lx = -0.45f, ly = -0.75f, lz = 0.48f;
  for (int y = 0; y < H; ++y) {
    const float band_y = static_cast<float>(y) / kSuper;
    // Glow and horizon fade out before the band's edges so that the rows around the band
    // end in the pure background colour.
    const float window = SmoothStep(0, 7, band_y) * SmoothStep(kBandRows, kBandRows - 7.0f, band_y);
    for (int x = 0; x < W; ++x) {
      const float band_x = static_cast<float>(x) / kSuper;
      Rgb c = bg;
      // Falls from 1 at the centre column to 0 at the left edge and stays non-negative across 320
      // columns, as the fractional power below requires.
      const float across = 1.0f - std::abs(band_x - 160.0f) / 160.0f;
      const float line =
          std::exp(-std::pow((band_y - 31.5f) / 0.9f, 2.0f)) * std::pow(across, 1.6f);
      c = Add(c, Scale(Rgb{0.25f, 0.75f, 0.95f}, line * 0.8f * window));
      c = Add(c, Scale(Rgb{0.42f, 0.12f, 0.55f}, glow.At(x, y) * 0.55f * window));
      // Faint mirror image of the letters' feet on the floor below them.
      const float mirror_y = 2.0f * kInkBottom * kSuper - y;
      // Rows reflect about kInkBottom: band row 43 is y = 172 and reads sample row 328 - 172 =
      // 156, which is band row 39. The fade reaches zero at row 54.
      if (band_y > kInkBottom + 1) {
        const float fade = Clamp01(1.0f - (band_y - kInkBottom) / 13.0f);
        c = Add(c, Scale(Rgb{0.55f, 0.35f, 0.30f},
                         name.Sample(float(x), mirror_y) * 0.35f * fade * window));
      }
      // The rim must cover the glow, line and reflection but go under the face, so that only a
      // dark outline around the letters remains.
      c = Mix(c, Rgb{0.04f, 0.03f, 0.10f}, rim.At(x, y));
      const float cover = name.At(x, y);
      if (cover > 0) {
        // Differences of the blurred coverage serve as the slope of a rounded letter; a larger
        // factor makes the bevel steeper.
        const float dx = (height.At(x + 1, y) - height.At(x - 1, y)) * 9.0f;
        const float dy = (height.At(x, y + 1) - height.At(x, y - 1)) * 9.0f;
        const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
        const float nx = -dx / len, ny = -dy / len, nz = 1.0f / len;
        const float lambert = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        // Blinn highlight with the viewer straight in front.
        const float hx = lx, hy = ly, hz = lz + 1.0f;
        const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        const float specular = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 28.0f);
        // Height within the ink box picks the reflected colour, shifted by the surface tilt. Row
        // 24.5 gives 0.5; on an upper edge with ny = -0.5 it drops to 0.41, further into the sky.
        const float v =
            Clamp01((band_y - kInkTop) / (kInkBottom - kInkTop) - nz * 0.0f + ny * 0.18f);
        Rgb face = Scale(Chrome(v), 0.35f + 0.75f * lambert);
        face = Add(face, Scale(Rgb{1, 1, 1}, specular * 0.9f));
        c = Mix(c, face, cover);
      }
      hi.Ref(x, y) = c;
    }
  }
  RgbImage band(kScreenWidth, kBandRows);
  for (int y = 0; y < kBandRows; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      Rgb sum;
      for (int j = 0; j < kSuper; ++j)
        for (int i = 0; i < kSuper; ++i) sum = Add(sum, hi.At(x * kSuper + i, y * kSuper + j));
      band.Ref(x, y) = Scale(sum, 1.0f / (kSuper * kSuper));
    }
  }

  Picture pic;
  // Entries that neither the text ramp nor the chosen colours overwrite keep the background
  // colour.
  for (Dac& e : pic.palette) e = kBackground;
  for (int s = 0; s <= kLastShade - kFirstShade; ++s)
    pic.palette[kFirstShade + s] = ToDac(TextShade(s));
  std::vector<Rgb> painted;
  // Background pixels are left out so that the choice of colours rests on the logo alone; entry 0
  // in the allowed list serves them.
  for (int y = 0; y < kBandRows; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (!(ToDac(band.At(x, y)) == kBackground)) painted.push_back(band.At(x, y));
  const std::vector<Dac> colours = ChooseColours(painted, kLastLogoColour - kFirstLogoColour + 1);
  std::vector<int> allowed = {0};
  // Runs over the colours actually returned, so a shorter list than requested leaves no unset
  // entry among the allowed ones.
  for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
    pic.palette[kFirstLogoColour + i] = colours[i];
    allowed.push_back(kFirstLogoColour + i);
  }
  const std::vector<uint8_t> idx = MapToPalette(band, pic.palette, allowed, 0.5f);
  for (int y = 0; y < kBandRows; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      pic.pixels[(kLogoFirstRow + y) * kScreenWidth + x] = idx[y * kScreenWidth + x];
  return pic;
}

}  // namespace art::opening
