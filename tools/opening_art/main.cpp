// Paints the opening's built-in data and writes it as C++ arrays, with PNG previews.
//   opening_art <output stem> <preview folder>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "tools/art_common/png_out.h"
#include "tools/art_common/source_out.h"

namespace art::opening {
namespace {

// Pixels come first, then three bytes per palette entry in r, g, b order: 64000 + 768 = 64768
// bytes for a 320 x 200 picture with 256 colours.
std::vector<uint8_t> PictureBytes(const Picture& p) {
  std::vector<uint8_t> out = p.pixels;
  for (const Dac& c : p.palette) out.insert(out.end(), {c.r, c.g, c.b});
  return out;
}

// Counts one gap column after each character, including the last. Every character needs a glyph:
// FontCode returns 0 for others, and the index would then be negative.
int LineWidth(const Font& font, const std::string& line) {
  int s = 0;
  for (char ch : line) s += font.widths[FontCode(ch) - kFirstCode] + 1;
  return s;
}

// Types the lines the way the opening does: centred, glyph columns 0..width-1 stored, the pen
// advancing width + 1. Rows below the picture's 200 make room for the logo text.
void TypeLines(std::vector<uint8_t>& screen, int width, int height, const Font& font,
               const std::vector<std::string>& lines, int first_row, bool add) {
  for (size_t l = 0; l < lines.size(); ++l) {
    // Centres on column 160 whatever the width argument is; a line measuring 101 starts at 160 -
    // 50 = 110.
    int x = 160 - (LineWidth(font, lines[l]) >> 1);
    // A pitch of 18 leaves one free row between glyph boxes 17 rows high, so one line never
    // overwrites another.
    const int top = first_row + 18 * static_cast<int>(l);
    for (char ch : lines[l]) {
      const int k = FontCode(ch) - kFirstCode;
      for (int r = 0; r < kGlyphRows; ++r) {
        for (int c = 0; c < font.widths[k]; ++c) {
          if (top + r >= height || x + c >= width) continue;
          uint8_t& px = screen[static_cast<size_t>(top + r) * width + x + c];
          const uint8_t v =
              font.glyphs[static_cast<size_t>(k) * kGlyphBytes + r * kGlyphColumns + c];
          // Replacing also writes the zeros of a glyph box, which clears whatever lay under it;
          // adding leaves those pixels as they were.
          px = add ? static_cast<uint8_t>(px + v) : v;
        }
      }
      x += font.widths[k] + 1;
    }
  }
}

bool Previews(const std::string& dir, const Picture& logo, const Picture& end, const Font& font) {
  // In this chain each call stands before ok in the && expression, so a failed preview does not
  // stop the later ones from being written.
  bool ok = WritePreview(dir + "/logo_picture.png", logo.pixels, kScreenWidth, kScreenHeight,
                         logo.palette, 2);
  ok = WritePreview(dir + "/end_picture.png", end.pixels, kScreenWidth, kScreenHeight, end.palette,
                    2) &&
       ok;
  // Font sheet: all 32 glyph boxes side by side, the unused columns beyond each width in a
  // logo colour so that the box edges show.
  constexpr int kCell = kGlyphColumns + 2;
  std::vector<uint8_t> sheet(static_cast<size_t>(kCell * 16) * (kGlyphRows + 2) * 2, 0);
  for (int k = 0; k < kGlyphCount; ++k) {
    // Each 13 x 17 box sits one pixel inside a 15 x 19 cell, sixteen cells to a row. Glyph 17 is
    // in column 1 of the second row, so ox = 16 and oy = 20.
    const int ox = (k % 16) * kCell + 1, oy = (k / 16) * (kGlyphRows + 2) + 1;
    for (int r = 0; r < kGlyphRows; ++r)
      for (int c = 0; c < kGlyphColumns; ++c) {
        const uint8_t v = font.glyphs[static_cast<size_t>(k) * kGlyphBytes + r * kGlyphColumns + c];
        sheet[static_cast<size_t>(oy + r) * kCell * 16 + ox + c] =
            c < font.widths[k] ? v : static_cast<uint8_t>(32);
      }
  }
  // The logo palette fits here because PaintLogo stores the text ramp in it at the shades the
  // glyphs use.
  ok = WritePreview(dir + "/glyph_font.png", sheet, kCell * 16, (kGlyphRows + 2) * 2, logo.palette,
                    6) &&
       ok;
  std::vector<uint8_t> notice(kScreenPixels, 0);
  TypeLines(notice, kScreenWidth, kScreenHeight, font, NoticeLines(), 19, true);
  ok = WritePreview(dir + "/notice_text.png", notice, kScreenWidth, kScreenHeight, logo.palette,
                    2) &&
       ok;
  constexpr int kTall = 250;
  std::vector<uint8_t> tall(static_cast<size_t>(kScreenWidth) * kTall, 0);
  // Fills the first 200 rows; the 50 below stay 0, the background entry of the logo palette.
  std::copy(logo.pixels.begin(), logo.pixels.end(), tall.begin());
  std::vector<std::string> typed = LogoTextLines();
  // Drops the spare blank line. The seventh line starts at row 120 + 6 * 18 = 228 and ends at row
  // 244, within the 250 available.
  typed.resize(7);
  TypeLines(tall, kScreenWidth, kTall, font, typed, 120, false);
  ok = WritePreview(dir + "/logo_screen.png", tall, kScreenWidth, kTall, logo.palette, 2) && ok;
  return ok;
}

}  // namespace
}  // namespace art::opening

// Returns 2 for wrong usage and 1 when writing fails. All painting is finished before the first
// output is written.
int main(int argc, char** argv) {
  using namespace art;
  using namespace art::opening;
  if (argc != 3) {
    std::fprintf(stderr, "usage: opening_art <output stem> <preview folder>\n");
    return 2;
  }
  const Picture logo = PaintLogo(OPENING_ART_FONT_BOLD);
  const Picture end = PaintEndPicture(OPENING_ART_FONT_SERIF);
  const Font font = PaintFont(OPENING_ART_FONT_BOLD);
  // Building this list also checks the text: EncodeSlots ends the program on a character without a
  // glyph. Previews indexes the font by the same lines unchecked, so it has to come later.
  std::vector<NamedBlob> blobs = {
      {"kLogoPicture", "320x200 pixels, row by row, then 256 RGB triples of 6-bit DAC values",
       PictureBytes(logo)},
      {"kEndPicture", "320x200 pixels in colours 0..28, then the palette: one 32-colour set x 8",
       PictureBytes(end)},
      {"kGlyphFont13x17", "32 glyphs of 13x17 bytes, row by row; glyph k is code 64 + k",
       font.glyphs},
      {"kGlyphWidths", "drawn width of each glyph; the pen advances width + 1",
       std::vector<uint8_t>(font.widths.begin(), font.widths.end())},
      {"kNoticeTextLines", "9 slots of 256 bytes: length, codes, zero fill",
       EncodeSlots(NoticeLines(), kNoticeSlots)},
      {"kLogoTextLines", "8 slots of 256 bytes: length, codes, zero fill",
       EncodeSlots(LogoTextLines(), kLogoTextSlots)},
  };
  if (!WriteSources(argv[1], "opening_art", "opening::data", blobs)) {
    std::fprintf(stderr, "opening_art: cannot write %s.{h,cpp}\n", argv[1]);
    return 1;
  }
  // The sources are already written at this point, so a failure here still leaves them on disk
  // although the exit code is 1.
  if (!Previews(argv[2], logo, end, font)) {
    std::fprintf(stderr, "opening_art: cannot write previews into %s\n", argv[2]);
    return 1;
  }
  return 0;
}
