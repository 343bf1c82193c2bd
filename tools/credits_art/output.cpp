#include "output.h"

#include <png.h>

#include <cstdio>

namespace credits_art {

bool WriteSources(const std::string& stem, const std::vector<NamedBlob>& blobs) {
  FILE* h = std::fopen((stem + ".h").c_str(), "w");
  FILE* c = std::fopen((stem + ".cpp").c_str(), "w");
  if (h == nullptr || c == nullptr) return false;
  std::fprintf(h,
               "// Made by tools/credits_art; do not edit.\n#pragma once\n\n#include <array>\n"
               "#include <cstdint>\n\nnamespace credits::data {\n\n");
  std::fprintf(c,
               "// Made by tools/credits_art; do not edit.\n#include \"credits_assets_data.h\"\n"
               "\nnamespace credits::data {\n\n");
  for (const NamedBlob& blob : blobs) {
    std::fprintf(h, "// %s\nextern const std::array<std::uint8_t, %zu> %s;\n\n",
                 blob.comment.c_str(), blob.bytes.size(), blob.name.c_str());
    std::fprintf(c, "const std::array<std::uint8_t, %zu> %s = {", blob.bytes.size(),
                 blob.name.c_str());
    for (std::size_t i = 0; i < blob.bytes.size(); ++i) {
      std::fprintf(c, "%s%u,", i % 24 == 0 ? "\n    " : "", blob.bytes[i]);
    }
    std::fprintf(c, "\n};\n\n");
  }
  std::fprintf(h, "}  // namespace credits::data\n");
  std::fprintf(c, "}  // namespace credits::data\n");
  const bool ok = std::fclose(h) == 0;
  return std::fclose(c) == 0 && ok;
}

bool WritePreview(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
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
  std::vector<png_byte> row(static_cast<std::size_t>(width) * zoom * 3);
  auto widen = [](std::uint8_t v) { return static_cast<png_byte>(((v & 63) * 255 + 31) / 63); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb6 c = palette[pixels[static_cast<std::size_t>(y) * width + x]];
      for (int z = 0; z < zoom; ++z) {
        png_byte* p = &row[(static_cast<std::size_t>(x) * zoom + z) * 3];
        p[0] = widen(c.r), p[1] = widen(c.g), p[2] = widen(c.b);
      }
    }
    for (int z = 0; z < zoom; ++z) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace credits_art
