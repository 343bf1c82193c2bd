/*
 * Encodes 32-bit pixels as an RGB PNG through libpng, one converted row at a time. The overload
 * taking a path opens the file and hands it to the one taking a handle, which does the work and
 * closes it. Errors inside libpng leave by longjmp: OnError notes the cause in a PngFailure,
 * WriteRows returns false, and the caller cleans up and words the reason.
 */
#include "host/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace host {

namespace {
// Replaces libpng's default handler, which would print warnings to standard error.
void OnWarning(png_structp, png_const_charp) {}

// What stopped libpng: the system's error of the write it gave up on, or its own message.
struct PngFailure {
  int error_number = 0;
  std::string message;
};

// libpng requires that its error handler does not return. errno is read first, before copying the
// message could change it.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->error_number = errno;
  failure->message = message;
  png_longjmp(png, 1);
}

// libpng reports errors by longjmp back to here; everything with a destructor lives in the caller.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, int width, int height,
               const std::uint32_t* pixels, png_byte* row) {
  // setjmp gives 0 on the direct call and 1 when OnError jumps back.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Widened before multiplying, so the offset of a row in a large picture does not overflow int.
    const std::uint32_t* in = pixels + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // The cast keeps the low byte: 0x00123456 is stored as 0x12, 0x34, 0x56.
      row[3 * x] = static_cast<png_byte>(in[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(in[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(in[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}
}  // namespace

bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::uint32_t* pixels) {
  // Checked before the file is opened, because "wb" would already have emptied an existing one.
  if (width <= 0 || height <= 0 || pixels == nullptr) return false;
  FileHandle file(std::fopen(path.c_str(), "wb"));
  if (file == nullptr) return false;
  const bool ok = WritePng(std::move(file), width, height, pixels);
  if (!ok) RemoveFiles({path});
  return ok;
}

bool WritePng(FileHandle owned, int width, int height, const std::uint32_t* pixels,
              std::string* why) {
  const auto fail = [why](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  if (owned == nullptr) return fail("no file");
  // Taken out of its handle because the result of fclose is needed below; from here on, the paths
  // out must close the file themselves.
  std::FILE* file = owned.release();
  if (width <= 0 || height <= 0 || pixels == nullptr) {
    std::fclose(file);
    return fail("no picture");
  }
  PngFailure failure;
  // Cleared so that an old errno is not reported as the cause of a libpng error.
  errno = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  const bool written = png != nullptr && info != nullptr &&
                       WriteRows(png, info, file, width, height, pixels, row.data());
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // What is still buffered goes to the disk here: a full disk shows itself at the latest now.
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  // A failed write is reported ahead of a failed close, since it came first. The close has already
  // been done either way.
  if (!written) {
    return fail(failure.error_number != 0 ? std::strerror(failure.error_number)
                : failure.message.empty() ? std::string("libpng could not start")
                                          : "libpng: " + failure.message);
  }
  if (!closed) return fail(std::strerror(errno));
  return true;
}

}  // namespace host
