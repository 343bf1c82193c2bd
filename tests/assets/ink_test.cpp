// Ink wherever the built-in data holds letters. A maker that lost its font would still write its
// fonts and pictures, blank where the letters belong, and the show would run with them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "assets/credits/credits_assets.h"
#include "assets/greetings/greetings_assets.h"
#include "assets/opening/opening_assets.h"
#include "assets/rotozoom/rotozoom_assets.h"

namespace {

struct FontCase {
  const char* name;
  std::span<const std::uint8_t> glyphs;  // glyph after glyph, one byte a pixel, 0 no ink
  std::size_t glyph_bytes;
};

TEST(Ink, EveryGlyphButTheBlankHasInk) {
  const std::vector<FontCase> fonts = {
      {"opening 13 x 17", opening::GlyphFont13x17(), opening::kGlyphBytes},
      {"greetings 8 x 10", greetings::GlyphFont8x10Data(), greetings::kGlyphBytes},
      {"credits overlay 12 x 20", credits::GlyphFont12x20(), credits::kOverlayGlyphBytes},
      {"credits scroller 13 x 17", credits::GlyphFont13x17(), credits::kScrollerGlyphBytes},
  };
  for (const FontCase& font : fonts) {
    const std::size_t count = font.glyphs.size() / font.glyph_bytes;
    for (std::size_t g = 0; g < count; ++g) {
      int ink = 0;
      for (std::size_t i = 0; i < font.glyph_bytes; ++i)
        ink += font.glyphs[g * font.glyph_bytes + i] != 0;
      // Glyph 0 of every font is the blank.
      if (g == 0) {
        EXPECT_EQ(ink, 0) << font.name;
      } else {
        EXPECT_GT(ink, 0) << font.name << ", glyph " << g;
      }
    }
  }
}

// How many of `pixels` pass `test`.
int Count(std::span<const std::uint8_t> pixels, const std::function<bool(std::uint8_t)>& test) {
  int count = 0;
  for (const std::uint8_t v : pixels) count += test(v);
  return count;
}

// Rows first_row to last_row of a 320-pixel-wide picture.
std::span<const std::uint8_t> Rows(std::span<const std::uint8_t> pixels, int first_row,
                                   int last_row) {
  return pixels.subspan(static_cast<std::size_t>(first_row) * 320,
                        static_cast<std::size_t>(last_row - first_row + 1) * 320);
}

// Whether a palette colour has a component of at least `level` (of 63).
std::function<bool(std::uint8_t)> Brighter(std::span<const std::uint8_t> palette, int level) {
  return [palette, level](std::uint8_t v) {
    return palette[3 * v] >= level || palette[3 * v + 1] >= level || palette[3 * v + 2] >= level;
  };
}

std::function<bool(std::uint8_t)> Between(int low, int high) {
  return [low, high](std::uint8_t v) { return v >= low && v <= high; };
}

struct PictureCase {
  const char* letters;
  int count;     // the pixels only the letters give
  int at_least;  // about half of what the letters cover
};

TEST(Ink, EveryPictureHoldsItsLetters) {
  const std::span<const std::uint8_t> title = rotozoom::TitlePicture();
  const auto closing = rotozoom::ClosingPicture().first(rotozoom::kPicturePixels);
  const auto backdrop = greetings::VectorBackdropData().first(greetings::kBackdropPixels);
  const auto bit = [](std::uint8_t mask) {
    return [mask](std::uint8_t v) { return (v & mask) != 0; };
  };
  const std::vector<PictureCase> pictures = {
      // The logo band holds the name, its rim and its glow; without them only the horizon line.
      {"opening logo: the name",
       Count(Rows(opening::LogoPicturePixels(), 54, 109), [](std::uint8_t v) { return v != 0; }),
       6000},
      {"opening end picture: the title along the bottom",
       Count(Rows(opening::EndPicturePixels(), 150, 199),
             Brighter(opening::EndPicturePalette(), 50)),
       900},
      // The title picture's layers 7, 5 and 4 are the group's name, PRESENTS and the title.
      {"rotozoom title: the group's name", Count(title, bit(0x80)), 2500},
      {"rotozoom title: PRESENTS", Count(title, bit(0x20)), 1200},
      {"rotozoom title: the title", Count(title, bit(0x10)), 1600},
      // The closing picture's two names have ramps of their own, 81..95 and 97..111.
      {"rotozoom closing: the group's name", Count(closing, Between(81, 95)), 250},
      {"rotozoom closing: the title", Count(closing, Between(97, 111)), 1300},
      // The cube's face letter is gold, colours 31..46; the face around it is steel.
      {"greetings cube: the letter", Count(greetings::CubeTextureData(), Between(31, 46)), 1500},
      // The backdrop's sky ends above row 168; the group's name lies below it.
      {"greetings backdrop: the group's name",
       Count(Rows(backdrop, 168, 199), [](std::uint8_t v) { return v != 255; }), 1000},
  };
  for (const PictureCase& picture : pictures) {
    EXPECT_GE(picture.count, picture.at_least) << picture.letters;
  }
}

// Each of the title picture's four layers is shown whole, so any of its ink on the picture's
// outermost rows or columns is a shape that the picture's edge cuts off.
TEST(Ink, NoTitleLayerReachesThePictureEdge) {
  const std::span<const std::uint8_t> title = rotozoom::TitlePicture();
  const auto on_edge = [](int x, int y) { return x == 0 || x == 319 || y == 0 || y == 199; };
  for (int bit = 4; bit < 8; ++bit) {
    int edge_ink = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (!on_edge(x, y) || (title[y * 320 + x] >> bit & 1) == 0) continue;
        if (edge_ink++ == 0) first_x = x, first_y = y;
      }
    }
    EXPECT_EQ(edge_ink, 0) << "layer bit " << bit << ": first at column " << first_x << ", row "
                           << first_y;
  }
}

}  // namespace
