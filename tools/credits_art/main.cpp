// Paints the credits program's built-in data and writes it as C++ arrays, with PNG previews.
//   credits_art <output stem> <preview folder>
#include <cstdio>
#include <string>
#include <vector>

#include "font_widths.h"
#include "glyphs.h"
#include "opening_assets.h"
#include "output.h"
#include "texts.h"
#include "texture.h"

namespace credits_art {
namespace {

// Gives a character the code its glyph is found by; 64 less is the glyph index. Letters keep their
// ASCII codes, so 'A' is glyph 1 and 'a' glyph 33, and the marks use 91..96, the gap between the
// two cases. -1 reports a character without a glyph.
int OverlayCode(char ch) {
  switch (ch) {
    case ' ':
      return 64;
    case '-':
      return 91;
    case ':':
      return 92;
    case '.':
      return 93;
    case ',':
      return 94;
    case '/':
      return 95;
    case '!':
      return 96;
    default:
      break;
  }
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return ch;
  return -1;
}

// The scroller's font has no small letters, so both cases share the codes 65..90. Slash and dash
// come last, at 96 and 97, because PaintScrollerFont appends them as glyphs 32 and 33 behind the
// opening's 32.
int ScrollerCode(char ch) {
  switch (ch) {
    case ' ':
      return 64;
    case '.':
      return 91;
    case ',':
      return 92;
    case ':':
      return 93;
    case '!':
      return 94;
    case '\'':
      return 95;
    case '/':
      return 96;
    case '-':
      return 97;
    default:
      break;
  }
  if (ch >= 'A' && ch <= 'Z') return ch;
  if (ch >= 'a' && ch <= 'z') return ch - 0x20;
  return -1;
}

// Checks every line against its writer's rules (characters with glyphs, line length, the row it
// must fit in) and stores the text as the program keeps it: lines ended by CR LF, then FBh.
bool EncodeText(const std::vector<std::string>& lines, int (*code)(char), std::size_t max_chars,
                int row_width, const std::uint8_t* widths, bool dash_rule, const char* what,
                std::vector<std::uint8_t>& out) {
  // A broken rule only clears this flag, so one run reports the faults of every line.
  bool ok = true;
  int empty = 0;
  for (const std::string& line : lines) {
    if (line.empty()) ++empty;
    if (line.size() > max_chars) {
      std::fprintf(stderr, "credits_art: %s line too long: %s\n", what, line.c_str());
      ok = false;
    }
    int w = 0, left = -1;
    for (char ch : line) {
      const int c = code(ch);
      if (c < 0) {
        std::fprintf(stderr, "credits_art: %s has no glyph for '%c': %s\n", what, ch, line.c_str());
        ok = false;
        continue;
      }
      // Taken before the dash's own width is added, so it is the dash's left edge; later dashes in
      // the line do not move it.
      if (dash_rule && ch == '-' && left < 0) left = w;
      w += widths[c - credits::kFirstFontCode] + 1;
    }
    // Without a dash the line is centred; with one, the dash is centred and each side must fit.
    const int centre = row_width / 2 - 1;
    const int start = left < 0 ? centre - (w + 1) / 2 : centre - left - 4;
    if (start < 0 || start + w > row_width) {
      std::fprintf(stderr, "credits_art: %s line does not fit the row: %s\n", what, line.c_str());
      ok = false;
    }
    // The characters themselves are stored, not their codes. A faulty line is stored too, but main
    // stops on the false result before writing files.
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(0x0D);
    out.push_back(0x0A);
  }
  out.push_back(credits::kEndMarker);
  std::printf("credits_art: %s: %zu lines, %d empty, %zu bytes before the marker\n", what,
              lines.size(), empty, out.size() - 1);
  return ok;
}

// Entries 0..127 run black, blue, black, grey, black for the halved texture; 128..255 are a bright
// set for the same texture under the lettering, since adding ink of 128 turns value v into v +
// 128. Components are 6-bit, up to 63.
Palette CreditsPalette() {
  Palette p{};
  auto ramp = [&p](int first, int last, Rgb6 a, Rgb6 b) {
    for (int i = first; i <= last; ++i) {
      // t runs from 0 at first to 1 at last, so the two must differ. Fractions are cut: blue in
      // the first ramp is 0 at index 1 (0.94) and 15 at index 16.
      const double t = static_cast<double>(i - first) / (last - first);
      p[i] = {static_cast<std::uint8_t>(a.r + (b.r - a.r) * t),
              static_cast<std::uint8_t>(a.g + (b.g - a.g) * t),
              static_cast<std::uint8_t>(a.b + (b.b - a.b) * t)};
    }
  };
  ramp(0, 32, {0, 0, 0}, {0, 0, 30});
  ramp(32, 64, {0, 0, 30}, {0, 0, 0});
  ramp(64, 95, {0, 0, 0}, {30, 30, 30});
  ramp(95, 127, {30, 30, 30}, {0, 0, 0});
  ramp(128, 160, {20, 20, 40}, {63, 63, 63});
  ramp(160, 192, {63, 63, 63}, {40, 40, 40});
  ramp(192, 224, {40, 40, 40}, {63, 63, 63});
  ramp(224, 255, {63, 63, 63}, {20, 20, 40});
  return p;
}

Palette ScrollerPalette() {
  static const Rgb6 kColours[16] = {{0, 0, 0},    {5, 5, 4},    {10, 9, 8},   {14, 13, 12},
                                    {19, 18, 16}, {23, 22, 20}, {27, 26, 24}, {32, 30, 28},
                                    {36, 34, 32}, {40, 38, 35}, {44, 42, 39}, {48, 45, 42},
                                    {52, 49, 46}, {56, 53, 49}, {60, 57, 53}, {63, 60, 56}};
  Palette p{};
  for (int i = 0; i < 16; ++i) p[i] = kColours[i];
  return p;
}

// Lays text lines into a picture the way the program's writers do, adding (overlay) or storing
// (scroller) each glyph's bytes.
void DrawLines(std::vector<std::uint8_t>& pic, int width, int top,
               const std::vector<std::string>& lines, int (*code)(char), const std::uint8_t* font,
               const std::uint8_t* widths, int columns, int rows, int line_rows, bool dash_rule) {
  for (std::size_t l = 0; l < lines.size(); ++l) {
    int w = 0, left = -1;
    for (char ch : lines[l]) {
      if (dash_rule && ch == '-' && left < 0) left = w;
      // A code of -1 is not handled here, so lines must hold only characters with glyphs, as
      // EncodeText checks for the program's own texts.
      w += widths[code(ch) - 64] + 1;
    }
    int x = left < 0 ? width / 2 - 1 - (w + 1) / 2 : width / 2 - 1 - left - 4;
    if (!dash_rule) x = width / 2 - ((w + 1) >> 1);
    for (char ch : lines[l]) {
      const int k = code(ch) - 64;
      for (int r = 0; r < rows; ++r) {
        const int y = top + static_cast<int>(l) * line_rows + r;
        for (int c = 0; c < widths[k]; ++c) {
          // Glyphs are stacked in the font, `rows` lines of `columns` bytes each: row 3 of glyph 2
          // in the 12 x 20 font begins at (2 * 20 + 3) * 12 = 516.
          const std::uint8_t v = font[(k * rows + r) * columns + c];
          std::uint8_t& px = pic[static_cast<std::size_t>(y) * width + x + c];
          // dash_rule also tells the writers apart. The overlay adds its ink, so the background
          // shows through in a brighter shade; the scroller overwrites and leaves the picture
          // alone where the glyph is 0.
          if (dash_rule)
            px = static_cast<std::uint8_t>(px + v);
          else if (v != 0)
            px = v;
        }
      }
      x += widths[k] + 1;
    }
  }
}

bool Previews(const std::string& dir, const std::vector<std::uint8_t>& texture,
              const std::vector<std::uint8_t>& overlay_font,
              const std::vector<std::uint8_t>& scroller_font) {
  const Palette credits = CreditsPalette();
  std::vector<std::uint8_t> halved(texture.size());
  // Halving brings the texels to 0..127, so adding ink of 128 cannot overflow a byte.
  for (std::size_t i = 0; i < texture.size(); ++i) halved[i] = texture[i] >> 1;
  bool ok = WritePreview(dir + "/zoom_texture.png", halved, 256, 256, credits, 2);
  // A still of the credits: a 320 x 200 cut of the tiled texture with a few lines over it.
  std::vector<std::uint8_t> frame(320 * 200);
  // The texture repeats every 256, so columns 256..319 show its columns 0..63 again.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) frame[y * 320 + x] = halved[(y & 255) * 256 + (x & 255)];
  const std::vector<std::string> sample = {"LANTERNFALL",
                                           "code - Quillon Marsh",
                                           "graphics - Pell Ardent",
                                           "cube engine - Quillon Marsh",
                                           "a show in six programs",
                                           "thanks for watching!"};
  DrawLines(frame, 320, 30, sample, OverlayCode, overlay_font.data(),
            credits::kOverlayGlyphWidths.data(), 12, 20, 20, true);
  ok = WritePreview(dir + "/credits_still.png", frame, 320, 200, credits, 3) && ok;
  // The end scroller's first screen of text.
  const std::vector<std::string>& all = ScrollerLines();
  // 19 lines of 21 rows take 399 of the screen's 400 rows; DrawLines does not clip. There must be
  // at least 19 lines to copy.
  std::vector<std::string> page(all.begin(), all.begin() + 19);
  std::vector<std::uint8_t> screen(640 * 400, 0);
  DrawLines(screen, 640, 0, page, ScrollerCode, scroller_font.data(),
            credits::kScrollerGlyphWidths.data(), 13, 17, 21, false);
  ok = WritePreview(dir + "/scroller_page.png", screen, 640, 400, ScrollerPalette(), 2) && ok;
  std::vector<std::string> marks = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", ".,:!'/- AND/OR - IT'S"};
  std::vector<std::uint8_t> sheet(640 * 50, 0);
  DrawLines(sheet, 640, 4, marks, ScrollerCode, scroller_font.data(),
            credits::kScrollerGlyphWidths.data(), 13, 17, 21, false);
  ok = WritePreview(dir + "/scroller_font.png", sheet, 640, 50, ScrollerPalette(), 3) && ok;
  return ok;
}

}  // namespace
}  // namespace credits_art

// Exits with 2 for wrong arguments and 1 when a check or a write fails. No file is written until
// both texts have passed, and the previews come last, so a failure there leaves the sources in
// place.
int main(int argc, char** argv) {
  using namespace credits_art;
  if (argc != 3) {
    std::fprintf(stderr, "usage: credits_art <output stem> <preview folder>\n");
    return 2;
  }
  const std::vector<std::uint8_t> texture = PaintZoomTexture();
  const std::vector<std::uint8_t> overlay_font = PaintOverlayFont(CREDITS_ART_FONT_BOLD);
  const auto opening_glyphs = opening::GlyphFont13x17();
  for (std::size_t k = 0; k < opening::kGlyphCount; ++k) {
    // The scroller reuses the opening's glyph shapes but takes widths from its own table; a
    // difference would cut letters or space them wrongly.
    if (opening::GlyphWidths()[k] != credits::kScrollerGlyphWidths[k]) {
      std::fprintf(stderr, "credits_art: the opening's glyph %zu has another width\n", k);
      return 1;
    }
  }
  const std::vector<std::uint8_t> scroller_font =
      PaintScrollerFont(CREDITS_ART_FONT_BOLD, std::span<const std::uint8_t>(opening_glyphs));
  std::vector<std::uint8_t> overlay_text, scroller_text;
  bool ok = EncodeText(OverlayLines(), OverlayCode, 31, 320, credits::kOverlayGlyphWidths.data(),
                       true, "overlay text", overlay_text);
  // The call stands before `&& ok` so that the second text is checked even if the first failed.
  ok = EncodeText(ScrollerLines(), ScrollerCode, 49, 640, credits::kScrollerGlyphWidths.data(),
                  false, "scroller text", scroller_text) &&
       ok;
  if (!ok) return 1;
  // Half of the 256 x 256 texture: 128 rows of 256 bytes.
  std::vector<std::uint8_t> top(texture.begin(), texture.begin() + 32768);
  std::vector<std::uint8_t> bottom(texture.begin() + 32768, texture.end());
  const std::vector<NamedBlob> blobs = {
      {"kZoomTextureTop", "texture rows 0..127, texels 3..248", top},
      {"kZoomTextureBottom", "texture rows 128..255", bottom},
      {"kOverlayFont", "59 glyphs of 12 x 20, pixels 0 or 128", overlay_font},
      {"kScrollerFont", "34 glyphs of 13 x 17, pixels 0, 2..9, 11..14", scroller_font},
      {"kOverlayText", "credits, ASCII lines ended by CR LF, then FBh", overlay_text},
      {"kScrollerText", "end text, ASCII lines ended by CR LF, then FBh", scroller_text},
  };
  if (!WriteSources(argv[1], blobs)) {
    std::fprintf(stderr, "credits_art: cannot write %s\n", argv[1]);
    return 1;
  }
  if (!Previews(argv[2], texture, overlay_font, scroller_font)) {
    std::fprintf(stderr, "credits_art: cannot write the previews in %s\n", argv[2]);
    return 1;
  }
  return 0;
}
