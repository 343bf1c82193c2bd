// The lens: a refraction map of a glass ball, 84 rows of 256 16-bit entries of which columns
// 0..83 are read. An entry is the transparent mark or the offset row * 320 + column of the pixel
// seen through that point, inside the 84x84 screen area behind the ball.
#pragma once

#include <cstdint>
#include <vector>

namespace landscape_art {

inline constexpr int kLensBox = 84;
inline constexpr int kLensRowEntries = 256;
inline constexpr uint16_t kTransparentLensEntry = 0x3FBF;

std::vector<uint16_t> MakeLensTable();

}  // namespace landscape_art
