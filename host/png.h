// PNG files from 0x00RRGGBB frames (libpng), for screenshots and test pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/new_files.h"

namespace host {

// Writes `width` x `height` pixels, row-major, as 8-bit RGB. Returns false if the file could not
// be written (a partial file is removed).
bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::uint32_t* pixels);
// The same into `file`, which it closes; the caller removes the file if this fails. `why` (if
// given) then says what went wrong.
bool WritePng(FileHandle file, int width, int height, const std::uint32_t* pixels,
              std::string* why = nullptr);

}  // namespace host
