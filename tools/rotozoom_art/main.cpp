// Paints the rotozoom program's built-in textures and pictures and writes them as C++ arrays,
// with PNG previews of each as the program shows it.
//   rotozoom_art <output stem> <preview folder>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "tools/art_common/png_out.h"
#include "tools/art_common/source_out.h"

namespace art::rotozoom {
namespace {

// Appends the palette to the pixel bytes as plain red, green, blue triples, so a 320x200 picture
// becomes 64000 + 768 = 64768 bytes, the layout promised in the blob descriptions in main.
std::vector<uint8_t> PictureBytes(const Picture& p) {
  std::vector<uint8_t> out = p.pixels;
  for (const Dac& c : p.palette) out.insert(out.end(), {c.r, c.g, c.b});
  return out;
}

// A ramp as the program's palette sets build it, for the previews only.
void Ramp(Palette& p, int first, int last, Dac a, Dac b) {
  // Both ends are included and hit exactly, since the divisor is last - first; last must therefore
  // be greater than first. The division truncates: going from 0 to 40 over entries 0..63, entry 32
  // gets 40 * 32 / 63 = 20.
  for (int i = 0; i <= last - first; ++i) {
    auto mix = [&](int x, int y) { return static_cast<uint8_t>(x + (y - x) * i / (last - first)); };
    p[first + i] = Dac{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
  }
}

std::vector<uint8_t> Mirrored(const std::vector<uint8_t>& q) {
  std::vector<uint8_t> t(256 * 256);
  // Rows and columns 128..255 read the quarter backwards: 128 reads 127 again and 255 reads 0.
  // Equal texels thus meet at the middle and, when the texture repeats, at its outer edges.
  for (int r = 0; r < 256; ++r)
    for (int c = 0; c < 256; ++c)
      t[r * 256 + c] = q[(r < 128 ? r : 255 - r) * 128 + (c < 128 ? c : 255 - c)];
  return t;
}

bool Previews(const std::string& dir, const std::vector<uint8_t>& pattern,
              const std::vector<uint8_t>& plasma, const std::vector<uint8_t>& title,
              const Picture& grid, const Picture& closing) {
  const Dac black{0, 0, 0};
  // Each ramp starts from the colour on which the one before ended, and entry 255 is black like
  // entry 0, so the palette has no jump even where it wraps.
  Palette set1{};
  Ramp(set1, 0, 63, black, {20, 40, 0});
  Ramp(set1, 64, 127, {20, 40, 0}, black);
  Ramp(set1, 128, 191, black, {50, 60, 63});
  Ramp(set1, 192, 255, {50, 60, 63}, black);
  bool ok = WritePreview(dir + "/pattern_texture.png", Mirrored(pattern), 256, 256, set1, 2);
  Palette plasma_palette{};
  Ramp(plasma_palette, 0, 63, black, {30, 40, 40});
  Ramp(plasma_palette, 64, 127, {30, 40, 40}, {63, 63, 63});
  Ramp(plasma_palette, 128, 191, {63, 63, 63}, {40, 30, 30});
  Ramp(plasma_palette, 192, 255, {40, 30, 30}, black);
  // The call stands to the left of && so that it runs even after an earlier preview has failed,
  // while ok still remembers that failure.
  ok = WritePreview(dir + "/plasma_texture.png", Mirrored(plasma), 256, 256, plasma_palette, 2) &&
       ok;
  // Each title layer alone, white where its bit is set, and the wipe steps as greys.
  for (int bit = 4; bit < 8; ++bit) {
    Palette layer{};
    // The shift binds tighter than the &, so this tests a single bit: a pixel of 0x83 is white in
    // the preview for bit 7 and black in those for bits 4 to 6.
    for (int c = 0; c < 256; ++c) layer[c] = (c >> bit & 1) ? Dac{63, 63, 63} : black;
    ok = WritePreview(dir + "/title_layer" + std::to_string(bit) + ".png", title, kScreenWidth,
                      kScreenHeight, layer, 2) &&
         ok;
  }
  Palette steps{};
  // Masking with 15 drops the layer bits. Steps 0..15 give red 0..60, which stays inside the 6-bit
  // range.
  for (int c = 0; c < 256; ++c) steps[c] = Dac{static_cast<uint8_t>((c & 15) * 4), 0, 20};
  ok = WritePreview(dir + "/title_steps.png", title, kScreenWidth, kScreenHeight, steps, 2) && ok;
  Palette shown{};
  // The grid picture is previewed with its palette inverted: a component of 0 shows as 63 and 63
  // as 0. Components must not exceed 63, or the subtraction would wrap in the cast.
  for (int c = 0; c < 256; ++c)
    shown[c] = Dac{static_cast<uint8_t>(63 - grid.palette[c].r),
                   static_cast<uint8_t>(63 - grid.palette[c].g),
                   static_cast<uint8_t>(63 - grid.palette[c].b)};
  ok =
      WritePreview(dir + "/grid_picture.png", grid.pixels, kScreenWidth, kScreenHeight, shown, 2) &&
      ok;
  ok = WritePreview(dir + "/closing_picture.png", closing.pixels, kScreenWidth, kScreenHeight,
                    closing.palette, 2) &&
       ok;
  return ok;
}

}  // namespace
}  // namespace art::rotozoom

int main(int argc, char** argv) {
  using namespace art;
  using namespace art::rotozoom;
  if (argc != 3) {
    std::fprintf(stderr, "usage: rotozoom_art <output stem> <preview folder>\n");
    return 2;
  }
  // Each picture is painted once and handed to both writers, so the previews show the same data
  // that goes into the arrays.
  const std::vector<uint8_t> pattern = PaintPatternQuarter();
  const std::vector<uint8_t> plasma = PaintPlasmaQuarter();
  const std::vector<uint8_t> title = PaintTitlePicture(ROTOZOOM_ART_FONT_BOLD);
  const Picture grid = PaintGridPicture();
  const Picture closing = PaintClosingPicture(ROTOZOOM_ART_FONT_SERIF);
  std::vector<NamedBlob> blobs = {
      {"kPatternQuarter", "128x128 texels, the top-left quarter of the pattern texture", pattern},
      {"kPlasmaQuarter", "128x128 texels, the top-left quarter of the plasma texture", plasma},
      {"kTitlePicture", "320x200: wipe step in bits 0..3, four one-bit layers in bits 4..7", title},
      {"kGridPicture", "320x200 pixels (16 x tile row + tile column), then 256 RGB triples",
       PictureBytes(grid)},
      {"kClosingPicture", "320x200 pixels in colours 0..158, then 256 RGB triples",
       PictureBytes(closing)},
  };
  if (!WriteSources(argv[1], "rotozoom_art", "rotozoom::data", blobs)) {
    std::fprintf(stderr, "rotozoom_art: cannot write %s.{h,cpp}\n", argv[1]);
    return 1;
  }
  // The sources are already written by now, so a failure here leaves them in place but still ends
  // with exit code 1.
  if (!Previews(argv[2], pattern, plasma, title, grid, closing)) {
    std::fprintf(stderr, "rotozoom_art: cannot write previews into %s\n", argv[2]);
    return 1;
  }
  return 0;
}
