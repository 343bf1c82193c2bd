// The dot scenes' palette: the ramps laid over the logo palette, the difference encodings of
// PaletteBuffer and the fades that read them, and the flash from white.
#include <gtest/gtest.h>

#include <array>

#include "assets/opening/opening_assets.h"
#include "parts/opening/dot_palette.h"
#include "tests/opening/opening_fixture.h"

namespace {

using opening_tests::OpeningPc;
using screen::PaletteBuffer;
using screen::PaletteEntry;

std::array<int, 3> Dac(vpc::Cpu& cpu, int index) {
  cpu.Out8(0x3C7, static_cast<std::uint8_t>(index));
  std::array<int, 3> rgb{};
  for (int& c : rgb) c = cpu.In8(0x3C9);
  return rgb;
}

std::array<int, 3> Rgb(const PaletteEntry& e) { return {e.red, e.green, e.blue}; }

std::array<int, 3> Minus(const PaletteEntry& a, const PaletteEntry& b) {
  std::array<int, 3> d{};
  for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(a[c] - b[c]);
  return d;
}

TEST(FadeArithmetic, DifferenceFadeShiftsTowardMinusInfinityAndFlashInverts) {
  // Background 10, colour 40: the difference is -30 as a signed byte.
  const auto d = static_cast<std::uint8_t>(10 - 40);
  EXPECT_EQ(screen::FadeFromBackground(10, d, 0, 7), 10);
  EXPECT_EQ(screen::FadeFromBackground(10, d, 1, 7), 11);  // -30 asr 7 is -1, not 0
  EXPECT_EQ(screen::FadeFromBackground(10, d, 64, 7), 25);
  EXPECT_EQ(screen::FadeFromBackground(10, d, 128, 7), 40);
  EXPECT_EQ(screen::FadeFromWhite(40 ^ 63, 0, 5), 63);
  EXPECT_EQ(screen::FadeFromWhite(40 ^ 63, 32, 5), 40);
  EXPECT_EQ(screen::FadeFromWhite(40 ^ 63, 16, 5), 52);  // (23 * 16) >> 5 = 11, XOR 63
}

class DotPalette : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_.Run([&] {
      opening::SetUpDotPalette(pc_.cpu, pc_.screen, buffer_, opening::LogoPicturePalette());
      opening::ReadDac(pc_.cpu, colours_);
    });
  }
  OpeningPc pc_;
  PaletteBuffer buffer_{};
  PaletteBuffer colours_{};  // the DAC the set-up leaves: the colours at full level
};

TEST_F(DotPalette, RampsRunFromTheBrightenedBackgroundThroughCyanToWhite) {
  const auto logo = opening::LogoPicturePalette();
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(colours_[255][c], logo[c] * 5 / 3);  // one dot: the brightened background
    EXPECT_EQ(colours_[16][c], logo[48 + c]);
    EXPECT_EQ(colours_[100][c], logo[300 + c]);  // untouched by the ramps
  }
  EXPECT_EQ(Rgb(colours_[244]), (std::array<int, 3>{23, 63, 63}));
  EXPECT_EQ(Rgb(colours_[230]), (std::array<int, 3>{63, 63, 63}));
  EXPECT_EQ(Rgb(colours_[1]), (std::array<int, 3>{23, 63, 63}));
}

// A lone dot (colour 255) must stand out from the background, yet stay darker than the notice's
// letters so that they read in front of the object: darker than five in six of the font's inked
// pixels (the darkest shades only soften the glyphs' edges). Standing out takes a dot bright in
// itself, not only brighter than the background: (5,5,18) on (3,3,11), 28 in all, is hard to
// find behind the notice, and around 50 reads at once.
TEST_F(DotPalette, ALoneDotShowsOnTheBackgroundBelowTheText) {
  const auto brightness = [](const PaletteEntry& e) { return e.red + e.green + e.blue; };
  const int dot = brightness(colours_[255]);
  EXPECT_GE(dot, 48);
  EXPECT_GE(dot - brightness(colours_[0]), 18);
  int inked = 0, brighter = 0;
  for (const std::uint8_t pixel : opening::GlyphFont13x17()) {
    if (pixel == 0) continue;
    ++inked;
    brighter += brightness(colours_[pixel]) > dot;
  }
  EXPECT_GE(brighter * 6, inked * 5) << brighter << " of " << inked << " inked pixels";
}

TEST_F(DotPalette, FadeInEncodingGivesBackgroundAtLevel0AndTheColoursAt128) {
  EXPECT_EQ(Rgb(buffer_[0]), Rgb(colours_[0]));
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(Rgb(buffer_[i]), Minus(colours_[240 + i], colours_[i]));
  for (int i = 16; i <= 31; ++i) EXPECT_EQ(Rgb(buffer_[i]), Minus(colours_[0], colours_[i]));
  for (int i = 230; i <= 255; ++i) EXPECT_EQ(Rgb(buffer_[i]), Minus(colours_[0], colours_[i]));
  pc_.Run([&] {
    opening::WriteDotFade(pc_.cpu, buffer_, 230, 26, 0);
    for (int i = 230; i <= 255; ++i) EXPECT_EQ(Dac(pc_.cpu, i), Rgb(colours_[0])) << i;
    opening::WriteDotFade(pc_.cpu, buffer_, 230, 26, 128);
    for (int i = 230; i <= 255; ++i) EXPECT_EQ(Dac(pc_.cpu, i), Rgb(colours_[i])) << i;
  });
}

TEST_F(DotPalette, PrepareDotFadeOutMakesEveryEntryBackgroundMinusColour) {
  opening::PrepareDotFadeOut(buffer_);
  EXPECT_EQ(Rgb(buffer_[0]), Rgb(colours_[0]));
  for (int i = 1; i <= 255; ++i) EXPECT_EQ(Rgb(buffer_[i]), Minus(colours_[0], colours_[i])) << i;
  pc_.Run([&] {
    opening::WriteDotFade(pc_.cpu, buffer_, 1, 31, 128);
    opening::WriteDotFade(pc_.cpu, buffer_, 230, 26, 128);
    for (const int i : {1, 15, 16, 27, 31, 230, 255}) EXPECT_EQ(Dac(pc_.cpu, i), Rgb(colours_[i]));
    opening::WriteDotFade(pc_.cpu, buffer_, 1, 31, 0);
    for (int i = 1; i <= 31; ++i) EXPECT_EQ(Dac(pc_.cpu, i), Rgb(colours_[0])) << i;
  });
}

TEST_F(DotPalette, WhiteFlashRunsFromWhiteToTheColours) {
  PaletteBuffer inverted = colours_;
  for (PaletteEntry& e : inverted) {
    for (int c = 0; c < 3; ++c) e[c] = static_cast<std::uint8_t>(e[c] ^ 63);
  }
  pc_.Run([&] {
    opening::WriteWhiteFlash(pc_.cpu, inverted, 0);
    for (const int i : {0, 17, 255}) EXPECT_EQ(Dac(pc_.cpu, i), (std::array<int, 3>{63, 63, 63}));
    opening::WriteWhiteFlash(pc_.cpu, inverted, 32);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Dac(pc_.cpu, i), Rgb(colours_[i])) << i;
  });
}

}  // namespace
