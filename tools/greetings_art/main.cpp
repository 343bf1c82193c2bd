// Paints the greetings program's built-in data and writes it as C++ arrays, with PNG previews.
//   greetings_art <output stem> <preview folder>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "tools/art_common/png_out.h"
#include "tools/art_common/source_out.h"

namespace greetings_art {
namespace {

using art::WritePreview;

// Each ramp: first, last, r1, g1, b1, r2, g2, b2 as the screen library's gradients take them; a
// mirror ramp reaches its second colour in the middle and comes back.
Palette GradientPalette(const std::vector<std::array<int, 8>>& ramps, bool mirror) {
  // Entries outside the ramps stay black. Ramps are painted in list order, so where two overlap
  // the later one wins.
  Palette p{};
  for (const auto& r : ramps) {
    const int n = r[1] - r[0];
    for (int i = 0; i <= n; ++i) {
      const int half = n / 2;
      // In a mirror ramp k climbs to half and falls back to 0. For 32..63, n is 31 and half is 15,
      // so entries 47 and 48 both get k = 15, the full second colour, and 63 is back at the first.
      const int k = mirror ? (i <= half ? i : n - i) : i;
      // The max keeps a ramp of a single entry from dividing by zero.
      const int span = mirror ? std::max(half, 1) : std::max(n, 1);
      const auto mix = [&](int a, int b) { return static_cast<uint8_t>(a + (b - a) * k / span); };
      p[r[0] + i] = Dac{mix(r[2], r[5]), mix(r[3], r[6]), mix(r[4], r[7])};
    }
  }
  return p;
}

// The twister's palette as the effect sets it (mirror gradients over the five bands and the
// font's gradient).
Palette TwisterPalette() {
  Palette p = GradientPalette({{1, 31, 8, 8, 16, 8, 8, 16},
                               {32, 63, 8, 0, 0, 58, 16, 16},
                               {64, 95, 4, 0, 8, 32, 16, 58},
                               {96, 127, 16, 16, 58, 0, 0, 8},
                               {128, 159, 58, 16, 32, 8, 0, 4}},
                              true);
  const Palette font = GradientPalette({{240, 250, 63, 48, 16, 0, 0, 0}}, false);
  // Only the font's own entries are copied; the rest of that palette is black and would wipe out
  // the bands.
  for (int i = 240; i <= 250; ++i) p[i] = font[i];
  // No ramp covers entry 0, so it is given the flat colour of the background band 1..31 here.
  p[0] = Dac{8, 8, 16};
  return p;
}

// The first two ramps span 0..255, but the five after them repaint 1..255, so all that survives of
// those two is the black at entry 0. The order of the list therefore matters.
Palette PlasmaPalette() {
  return GradientPalette({{0, 127, 0, 0, 0, 63, 63, 63},
                          {128, 255, 63, 63, 63, 0, 0, 0},
                          {1, 49, 63, 63, 63, 0, 20, 40},
                          {50, 99, 0, 20, 40, 10, 20, 50},
                          {100, 149, 10, 20, 50, 30, 50, 63},
                          {150, 199, 30, 50, 63, 63, 63, 63},
                          {200, 255, 63, 63, 63, 63, 63, 63}},
                         false);
}

// The text strip the program renders, for the previews: 10 rows, glyph columns 0..extent.
std::vector<uint8_t> Strip(const Font& font, const std::vector<uint8_t>& line, int& width) {
  // The text starts after 256 blank columns. Each glyph then takes its extent plus one, because an
  // extent is the index of the last column and not a count.
  width = 256;
  for (int i = 1; i <= line[0]; ++i) width += font.extents[line[i] - 64] + 1;
  std::vector<uint8_t> strip(static_cast<size_t>(width) * 10, 0);
  int x = 256;
  for (int i = 1; i <= line[0]; ++i) {
    const int g = line[i] - 64, w = font.extents[g];
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c <= w && c < 8; ++c)
        strip[static_cast<size_t>(r) * width + x + c] = font.glyphs[g * 80 + r * 8 + c];
    x += w + 1;
  }
  return strip;
}

// Returns true only if every picture was written. The later calls stand to the left of && ok, so
// one failure does not keep the remaining pictures from being tried.
bool Previews(const std::string& dir, const std::vector<uint8_t>& twister, const Font& font,
              const std::vector<uint8_t>& line, const std::vector<uint16_t>& map,
              const std::vector<uint8_t>& plasma, const CubeTexture& cube,
              const std::vector<uint8_t>& field, const Backdrop& backdrop) {
  const Palette tp = TwisterPalette();
  std::vector<uint8_t> lit(twister);
  // Subtracting 16 moves a band top to the middle of its mirror ramp: 63 becomes 47, where the red
  // band is brightest. The gap value 31 becomes 15 and stays background.
  for (uint8_t& v : lit) v = static_cast<uint8_t>(v - 16);  // the bar face-on, fully lit
  bool ok = WritePreview(dir + "/twister_texture.png", lit, 64, 200, tp, 3);
  int width = 0;
  const std::vector<uint8_t> strip = Strip(font, line, width);
  ok = WritePreview(dir + "/greetings_strip.png", strip, width, 10, tp, 3) && ok;
  // The band as the effect maps it with the text part-way in.
  std::vector<uint8_t> screen(320 * 96, 0);
  for (int m = 0; m < 96; ++m)
    for (int p = 0; p < 160; ++p) {
      const uint16_t e = map[static_cast<size_t>(m) * 160 + p];
      uint8_t v = 48;  // pairs left alone, in a visible colour
      if (e != kLeaveAlone) {
        // An entry packs the row in its top four bits and the column in the lower twelve: 8195 is
        // row 2, column 3. Adding 420 skips the 256 blank columns and the first 164 of the text.
        const int row = e >> 12, column = (e & 4095) + 420;
        v = column < width ? strip[static_cast<size_t>(row) * width + column] : 0;
      }
      screen[static_cast<size_t>(m) * 320 + 2 * p] = v;
      screen[static_cast<size_t>(m) * 320 + 2 * p + 1] = v;
    }
  ok = WritePreview(dir + "/scroller_map.png", screen, 320, 96, tp, 3) && ok;
  std::vector<uint8_t> doubled(plasma);
  // Clearing the low bit and doubling spreads the field over the palette: 125 becomes 248. Inputs
  // up to 127 stay within a byte.
  for (uint8_t& v : doubled) v = static_cast<uint8_t>((v & 0xFE) * 2);
  ok = WritePreview(dir + "/plasma_source.png", doubled, 128, 128, PlasmaPalette(), 3) && ok;
  Palette cp{};
  for (int i = 0; i < 64; ++i)
    cp[i] = Dac{cube.palette[i * 4], cube.palette[i * 4 + 1], cube.palette[i * 4 + 2]};
  ok = WritePreview(dir + "/cube_texture.png", cube.texels, 128, 128, cp, 3) && ok;
  Palette grey{};
  // Dac components run 0..63, so the 256 levels are cut to 64 greys.
  for (int i = 0; i < 256; ++i) grey[i] = Dac{uint8_t(i >> 2), uint8_t(i >> 2), uint8_t(i >> 2)};
  ok = WritePreview(dir + "/backdrop_source.png", field, 128, 128, grey, 3) && ok;
  Palette bp{};
  for (int i = 0; i < 64; ++i) bp[192 + i] = backdrop.colours[i];
  // This has to follow the loop, which fills 254 and 255 too. The black holds for the preview
  // alone; the exported triples keep their own colours.
  bp[254] = bp[255] = Dac{0, 0, 0};
  ok = WritePreview(dir + "/vector_backdrop.png", backdrop.pixels, 320, 200, bp, 2) && ok;
  return ok;
}

}  // namespace
}  // namespace greetings_art

int main(int argc, char** argv) {
  using namespace greetings_art;
  if (argc != 3) {
    std::fprintf(stderr, "usage: greetings_art <output stem> <preview folder>\n");
    return 2;
  }
  const char* font_path = GREETINGS_ART_FONT_BOLD;
  const std::vector<uint8_t> twister = PaintTwisterTexture();
  const Font font = PaintFont(font_path);
  const std::vector<uint8_t> line = EncodeGreetings(GreetingsText());
  const std::vector<uint16_t> map = BuildScrollerMap();
  const std::vector<uint8_t> plasma = PaintPlasmaSource();
  const CubeTexture cube = PaintCubeTexture(font_path);
  const std::vector<uint8_t> field = PaintBackdropSource();
  const Backdrop backdrop = PaintBackdrop(font_path);
  // Pixels and colours share one blob: behind the 64000 pixel bytes, colour 192 + i starts at byte
  // 64000 + 3 * i.
  std::vector<uint8_t> backdrop_bytes = backdrop.pixels;
  for (const Dac& c : backdrop.colours)
    backdrop_bytes.insert(backdrop_bytes.end(), {c.r, c.g, c.b});
  const std::vector<art::NamedBlob> blobs = {
      {"kTwisterTexture", "200 rows x 64 texels, band tops 31, 63, 95, 127, 159", twister},
      {"kGlyphFont8x10", "30 glyphs of 10 rows x 8 bytes; glyph g is code 64 + g", font.glyphs},
      {"kGlyphExtents", "per glyph the last column copied", font.extents},
      {"kGreetingsString", "length byte, font codes 64..93, zero fill", line},
      {"kScrollerMap", "96 rows x 160 words, low byte first: text row * 4096 + column, or 0EFFFh",
       ScrollerMapBytes(map)},
      {"kPlasmaSource", "128 x 128 smooth field, 12..125", plasma},
      {"kCubeTexture", "128 x 128 texels, colours 1..46 of a bank", cube.texels},
      {"kCubeTexturePalette", "64 entries of red, green, blue, 0", cube.palette},
      {"kVectorBackdropSource", "128 x 128 smooth field", field},
      {"kVectorBackdrop", "320 x 200 pixels, then 64 triples for colours 192..255", backdrop_bytes},
  };
  if (!art::WriteSources(argv[1], "greetings_art", "greetings::data", blobs)) {
    std::fprintf(stderr, "greetings_art: cannot write %s.{h,cpp}\n", argv[1]);
    return 1;
  }
  // The sources are already written by now, so a failed preview gives exit status 1 but leaves
  // them in place.
  if (!Previews(argv[2], twister, font, line, map, plasma, cube, field, backdrop)) {
    std::fprintf(stderr, "greetings_art: cannot write previews into %s\n", argv[2]);
    return 1;
  }
  return 0;
}
