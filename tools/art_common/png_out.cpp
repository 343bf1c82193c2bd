#include "tools/art_common/png_out.h"

#include <png.h>

#include <cstdio>

namespace art {

bool WritePreview(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                  int height, const Palette& palette, int zoom) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width * zoom),
               static_cast<png_uint_32>(height * zoom), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(width) * zoom * 3);
  auto widen = [](uint8_t v) { return static_cast<png_byte>(((v & 63) * 255 + 31) / 63); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Dac c = palette[pixels[static_cast<size_t>(y) * width + x]];
      for (int z = 0; z < zoom; ++z) {
        png_byte* p = &row[(static_cast<size_t>(x) * zoom + z) * 3];
        p[0] = widen(c.r), p[1] = widen(c.g), p[2] = widen(c.b);
      }
    }
    for (int z = 0; z < zoom; ++z) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace art
