/*
 * Turns the built-in terrain into height and shade maps and fills the lookup tables the renderers
 * read. PrepareTerrain needs the map buffers in place and keeps a strict order inside: shades come
 * from the raw heights, and only then are the heights smoothed. BuildTables puts the slice
 * distances into 16ths of a cell before it calls BuildFixedCamera, which divides by them; a later
 * call of BuildFixedCamera changes the view without rebuilding the rest.
 */
#include "parts/landscape/landscape_tables.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "assets/landscape/landscape_assets.h"
#include "parts/frame/float_tables.h"

namespace landscape {

std::array<std::uint16_t, kSlices> DepthStepCells() {
  std::array<std::uint16_t, kSlices> cells{};
  int k = 0;
  for (int d = 1; d <= 40; ++d) cells[k++] = static_cast<std::uint16_t>(d);
  for (int d = 42; d <= 60; d += 2) cells[k++] = static_cast<std::uint16_t>(d);
  // 40 + 10 + 10 distances fill kSlices exactly; one more would write past the array.
  for (int d = 64; d <= 100; d += 4) cells[k++] = static_cast<std::uint16_t>(d);
  return cells;
}

void PrepareTerrain(const Buffers& b) {
  std::memcpy(b.height_map, HeightMapFirstHalf().data(), kHeightMapHalfBytes);
  std::memcpy(b.height_map + kHeightMapHalfBytes, HeightMapSecondHalf().data(),
              kHeightMapHalfBytes);
  std::memset(b.derived_height_map, 0, kDerivedBytes);
  // Light from the left: the rise over three cells back along the linear map, around mid-grey.
  for (int i = 0; i < kMapBytes; ++i) {
    const int v = b.height_map[i] - b.height_map[(i - 3) & 0xFFFF] + 32;
    // The limits keep shades off index 0 and clear of bit 6, which marks the cross: a rise of 40
    // gives 72 and is stored as 63.
    b.shade_map[i] = static_cast<std::uint8_t>(std::clamp(v, 1, 63));
  }
  // In place and in this order: the right and lower neighbours are still raw, except where the
  // wrap reaches column 0 or row 0, which are already smoothed.
  std::uint8_t* h = b.height_map;
  for (int j = 0; j < 256; ++j) {
    const int below = ((j + 1) & 255) << 8;
    for (int k = 0; k < 256; ++k) {
      const int right = (k + 1) & 255;
      const int sum = h[(j << 8) + k] + h[below + k] + h[(j << 8) + right] + h[below + right];
      h[(j << 8) + k] = static_cast<std::uint8_t>(sum >> 2);
    }
  }
}

void BuildFixedCamera(Tables& t, std::uint32_t height, std::int16_t horizon) {
  t.fixed_camera_y0[0] = 199;
  t.fixed_camera_scale[0] = 0;
  for (int i = 1; i < kSlices; ++i) {
    const std::uint32_t s = t.depth_steps[i] + 15u;
    // For the farthest slice of the start view s = 100 * 16 + 15 = 1615, so 65536 / 1615 = 40 and
    // the row is 100.
    t.fixed_camera_y0[i] =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(height / s) + horizon);
    t.fixed_camera_scale[i] = static_cast<std::uint16_t>(65536u / s);
  }
}

void BuildTables(Tables& t) {
  for (int y = 0; y < kScreenHeight; ++y)
    t.row_offset_table[y] = static_cast<std::uint16_t>(320 * y);
  frame::BuildTable(t.landscape_sine_table, frame::Wave::kSine, 512, 256, 0,
                    frame::Conversion::kRound);
  frame::BuildTable(t.landscape_cosine_table, frame::Wave::kCosine, 512, 256, 0,
                    frame::Conversion::kRound);
  t.depth_steps = DepthStepCells();
  for (std::uint16_t& d : t.depth_steps) d = static_cast<std::uint16_t>(d << 4);
  BuildFixedCamera(t, 65536, 60);
}

}  // namespace landscape
