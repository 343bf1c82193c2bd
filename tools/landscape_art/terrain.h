// The landscape's terrain: a 256x256 height field that tiles seamlessly (every routine of the
// program wraps the map), raised from periodic gradient noise, shaped into ridges and valleys and
// worn down by simulated rain.
#pragma once

#include <cstdint>
#include <vector>

namespace landscape_art {

inline constexpr int kMapSize = 256;

// Heights 0..max_height, row-major. `start_height` is the height that the program's smoothing
// gives the camera's start cell (0, 0); the field is rolled on the torus to put such a cell there.
std::vector<uint8_t> MakeTerrain(int max_height, int start_height);

}  // namespace landscape_art
