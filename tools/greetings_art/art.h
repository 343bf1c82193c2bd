// The greetings program's built-in data, painted in floating point and brought down to the
// colour indices and 6-bit DAC steps the program's formats ask for.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/art_common/quantise.h"
#include "tools/art_common/raster.h"

namespace greetings_art {

using art::Dac;
using art::Palette;

// Anti-aliased coverage of text, 0..1 a pixel, from a FreeType outline font: drawn at several
// times the size and box-filtered down so that thin strokes keep their weight.
using Coverage = art::Mask;
// One character, cropped to its ink: `cap_rows` is the height of a capital in output pixels.
Coverage RenderLetter(const char* font_path, char ch, int cap_rows);
// A line of text on a canvas of the given size, the baseline at `baseline`, centred; tracking
// in output pixels.
Coverage RenderLine(const char* font_path, const std::string& text, int cap_rows, int width,
                    int height, int baseline, float tracking);

// 200 rows x 64 texels in the five band tops 31, 63, 95, 127, 159.
std::vector<uint8_t> PaintTwisterTexture();

struct Font {
  std::vector<uint8_t> glyphs;   // 30 glyphs x 10 rows x 8 bytes
  std::vector<uint8_t> extents;  // 30 bytes: last column copied
};
Font PaintFont(const char* font_path);
// The three punctuation glyphs after Z, in code order 91, 92, 93.
inline constexpr char kPunctuation[3] = {'.', '!', '-'};
uint8_t FontCode(char ch);
std::string GreetingsText();
std::vector<uint8_t> EncodeGreetings(const std::string& text);  // length byte + codes

// 96 x 160 words: text row * 4096 + text column, or 0EFFFh.
std::vector<uint16_t> BuildScrollerMap();
// The same as the program stores it: each word low byte first.
std::vector<uint8_t> ScrollerMapBytes(const std::vector<uint16_t>& map);
inline constexpr uint16_t kLeaveAlone = 0xEFFF;

// 128 x 128 smooth height fields.
std::vector<uint8_t> PaintPlasmaSource();    // values 12..125
std::vector<uint8_t> PaintBackdropSource();  // any byte values

struct CubeTexture {
  std::vector<uint8_t> texels;   // 128 x 128, colours 1..46
  std::vector<uint8_t> palette;  // 64 x (r, g, b, 0)
};
CubeTexture PaintCubeTexture(const char* font_path);

struct Backdrop {
  std::vector<uint8_t> pixels;  // 320 x 200
  std::vector<Dac> colours;     // 64 triples for colours 192..255
};
Backdrop PaintBackdrop(const char* font_path);

}  // namespace greetings_art
