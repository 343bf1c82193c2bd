#include "glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "font_widths.h"
#include "raster.h"

namespace credits_art {

namespace {

constexpr int kSuper = 8;  // each glyph pixel is decided from 8 x 8 samples

// Glyph index k of the overlay font is the character kOverlayCharacters[k].
constexpr const char* kOverlayCharacters =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZ-:./,!abcdefghijklmnopqrstuvwxyz";

// The opening's shades 16..27 run from just above the background to near white. The end
// scroller's colours 2..9 and 11..14 are the same climb up its warm grey ramp (colour 10 and the
// two ends stay out of the letters).
constexpr std::uint8_t kOpeningFirstShade = 16;
constexpr std::uint8_t kScrollerShades[12] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

std::vector<std::uint8_t> PaintOverlayFont(const char* font_path) {
  using credits::kOverlayGlyphColumns;
  using credits::kOverlayGlyphRows;
  art::FontRaster font(font_path);
  // Capitals fill rows 2..14 and stand on row 15; descenders reach row 19.
  constexpr int kCapTop = 2, kBaseline = 15;
  const int px = PixelSizeForCap(font, (kBaseline - kCapTop) * kSuper);
  std::vector<std::uint8_t> out(credits::kOverlayGlyphCount * credits::kOverlayGlyphBytes, 0);
  for (std::size_t k = 1; k < credits::kOverlayGlyphCount; ++k) {
    const char ch = kOverlayCharacters[k];
    const int width = credits::kOverlayGlyphWidths[k];
    const bool mark = ch == '.' || ch == ',' || ch == ':' || ch == '!';
    const Coverage hi =
        LayOut(font.Render(ch, px), kOverlayGlyphColumns * kSuper, kOverlayGlyphRows * kSuper,
               width * kSuper, kBaseline * kSuper, !mark);
    const Coverage lo = hi.Downsampled(kSuper);
    for (std::size_t y = 0; y < kOverlayGlyphRows; ++y) {
      for (int x = 0; x < width; ++x) {
        if (lo.At(x, static_cast<int>(y)) >= 0.42f) {
          out[k * credits::kOverlayGlyphBytes + y * kOverlayGlyphColumns + x] =
              credits::kOverlayInk;
        }
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> PaintScrollerFont(const char* font_path,
                                            std::span<const std::uint8_t> opening_glyphs) {
  using credits::kScrollerGlyphBytes;
  using credits::kScrollerGlyphColumns;
  using credits::kScrollerGlyphRows;
  std::vector<std::uint8_t> out(credits::kScrollerGlyphCount * kScrollerGlyphBytes, 0);
  if (opening_glyphs.size() != 32 * kScrollerGlyphBytes) {
    std::fprintf(stderr, "credits_art: the opening font is not 32 glyphs of 13 x 17\n");
    std::exit(1);
  }
  for (std::size_t i = 0; i < opening_glyphs.size(); ++i) {
    const std::uint8_t v = opening_glyphs[i];
    out[i] = v == 0 ? 0 : kScrollerShades[std::min(11, v - kOpeningFirstShade)];
  }
  // Slash and dash: capitals of the opening stand on row 15 and fill rows 1..14. The shade falls
  // toward the foot of the glyph as the opening's bevel does.
  art::FontRaster font(font_path);
  constexpr int kCapTop = 1, kBaseline = 15;
  const int px = PixelSizeForCap(font, (kBaseline - kCapTop) * kSuper);
  const char added[2] = {'/', '-'};
  for (int a = 0; a < 2; ++a) {
    const std::size_t k = 32 + static_cast<std::size_t>(a);
    const int width = credits::kScrollerGlyphWidths[k];
    const Coverage hi =
        LayOut(font.Render(added[a], px), kScrollerGlyphColumns * kSuper,
               kScrollerGlyphRows * kSuper, width * kSuper, kBaseline * kSuper, true);
    const Coverage lo = hi.Downsampled(kSuper);
    for (std::size_t y = 0; y < kScrollerGlyphRows; ++y) {
      for (int x = 0; x < width; ++x) {
        const float c = lo.At(x, static_cast<int>(y));
        if (c < 0.22f) continue;
        const float foot = 1.05f - 0.5f * static_cast<float>(y) / kScrollerGlyphRows;
        const float shade = Clamp01(foot * std::min(1.0f, 0.35f + c));
        out[k * kScrollerGlyphBytes + y * kScrollerGlyphColumns + x] =
            kScrollerShades[std::lround(shade * 11.0f)];
      }
    }
  }
  return out;
}

}  // namespace credits_art
