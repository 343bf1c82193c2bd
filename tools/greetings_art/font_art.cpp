// The greetings font: 30 glyphs of 8 by 10 pixels (the blank, A..Z and three punctuation marks)
// in the five font colours, lit from above: the top rows in the brightest gold 240, darker
// toward the baseline, and the anti-aliased rim in the dark 247. Each glyph keeps one blank
// column after its ink, because the pen advances by exactly the copied width.
#include <algorithm>

#include "art.h"

namespace greetings_art {

namespace {
constexpr int kGlyphs = 30, kRows = 10, kColumns = 8, kMaxInk = 7;
}

uint8_t FontCode(char ch) {
  if (ch == ' ') return 64;
  if (ch >= 'A' && ch <= 'Z') return static_cast<uint8_t>(ch);
  for (int i = 0; i < 3; ++i)
    if (kPunctuation[i] == ch) return static_cast<uint8_t>(91 + i);
  return 64;
}

Font PaintFont(const char* font_path) {
  Font font;
  font.glyphs.assign(kGlyphs * kRows * kColumns, 0);
  font.extents.assign(kGlyphs, 0);
  font.extents[0] = 8;  // the blank is 9 columns wide
  for (int g = 1; g < kGlyphs; ++g) {
    const char ch = g <= 26 ? static_cast<char>('A' + g - 1) : kPunctuation[g - 27];
    Coverage c = RenderLetter(font_path, ch, kRows);
    // Wide letters (M, W) are squeezed into seven columns by resampling their coverage.
    const int ink = std::max(1, std::min(c.Width(), kMaxInk));
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < ink; ++x) {
        float a = 0;
        if (c.Width() <= kMaxInk) {
          a = c.At(x, y);
        } else {
          const float x0 = static_cast<float>(x) * c.Width() / ink;
          const float x1 = static_cast<float>(x + 1) * c.Width() / ink;
          for (int sx = static_cast<int>(x0); sx < static_cast<int>(x1 + 0.999f); ++sx) {
            const float w = std::min(x1, sx + 1.0f) - std::max(x0, static_cast<float>(sx));
            a += c.At(sx, y) * w;
          }
          a /= x1 - x0;
        }
        uint8_t v = 0;
        if (a >= 0.62f) {
          v = y < 3 ? 240 : (y < 6 ? 241 : (y < 8 ? 242 : 244));
        } else if (a >= 0.25f) {
          v = 247;
        }
        font.glyphs[static_cast<size_t>(g) * kRows * kColumns + y * kColumns + x] = v;
      }
    }
    font.extents[g] = static_cast<uint8_t>(ink);  // ink in 0..ink-1, column ink blank
  }
  return font;
}

std::string GreetingsText() {
  return "MOTHGLASS SENDS GREETINGS TO PAPERKITE - NULL HARBOUR - VELVET DIODE - "
         "COPPER LOOM - SALT ORCHARD - QUIET FERRY - AMBER WIRE - NORTHBOUND OWLS - "
         "AND ALL OF YOU!!";
}

std::vector<uint8_t> EncodeGreetings(const std::string& text) {
  std::vector<uint8_t> out(256, 0);
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < n; ++i) out[i + 1] = FontCode(text[i]);
  return out;
}

}  // namespace greetings_art
