/*
 * Writes RGB pixels as a PNG through libpng, enlarging them by plain repetition. WritePreview
 * looks indexed pixels up in the palette, widens them to 8 bits and hands the result to
 * WriteRgbPng, which does the file work.
 */
#include "tools/art_common/png_out.h"

#include <png.h>

#include <cstdio>

namespace art {

bool WriteRgbPng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
                 int zoom_x, int zoom_y) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The null tests must come before setjmp, which needs a valid png. A later libpng error jumps
  // back here, where the file is closed and false returned.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width * zoom_x),
               static_cast<png_uint_32>(height * zoom_y), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(width) * zoom_x * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* c = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      for (int z = 0; z < zoom_x; ++z) {
        // With zoom_x 3, pixel 1 fills cells 3..5 of the row, which are bytes 9..17.
        png_byte* p = &row[(static_cast<size_t>(x) * zoom_x + z) * 3];
        p[0] = c[0], p[1] = c[1], p[2] = c[2];
      }
    }
    for (int z = 0; z < zoom_y; ++z) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may not reach the disk until the close, so its result counts as well.
  return std::fclose(f) == 0;
}

bool WritePreview(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                  int height, const Palette& palette, int zoom) {
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (const uint8_t index : pixels) {
    const Dac c = palette[index];
    rgb.insert(rgb.end(), {WidenDac(c.r), WidenDac(c.g), WidenDac(c.b)});
  }
  return WriteRgbPng(path, rgb, width, height, zoom, zoom);
}

}  // namespace art
