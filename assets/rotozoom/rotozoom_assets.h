#pragma once

// Built-in data of the rotozoom program: the top-left quarters of its two textures and its three
// pictures. All of it is painted at build time (tools/rotozoom_art).

#include <cstddef>
#include <cstdint>
#include <span>

namespace rotozoom {

inline constexpr size_t kQuarterBytes = 128 * 128;
inline constexpr size_t kPicturePixels = 320 * 200;
inline constexpr size_t kPaletteBytes = 256 * 3;  // red, green, blue, 6 bits each
inline constexpr size_t kPictureBytes = kPicturePixels + kPaletteBytes;

// 128 x 128 texels, 128 bytes a row.
std::span<const uint8_t, kQuarterBytes> PatternQuarter();
std::span<const uint8_t, kQuarterBytes> PlasmaQuarter();

// 320 x 200, no palette: bits 0..3 the pixel's wipe step, bits 4..7 four one-bit layers.
std::span<const uint8_t, kPicturePixels> TitlePicture();

// 320 x 200 pixels followed by 256 stored palette triples.
std::span<const uint8_t, kPictureBytes> GridPicture();
std::span<const uint8_t, kPictureBytes> ClosingPicture();

}  // namespace rotozoom
