// Renderer C and the derived maps it draws: the rise's scaled heights, the finale's two layers
// and its cross.
#include <algorithm>
#include <cstring>

#include "parts/landscape/voxel_renderers.h"

namespace landscape {

void RenderVoxelFixed(ColumnWork& work, const Buffers& b, const Tables& t) {
  work.Reset();
  for (int k = kSlices - 1; k >= 0; --k) {
    const std::uint32_t s = t.depth_steps[k] + 15u;
    Slice slice = StartWalk(s, static_cast<int>(s >> 4), -5120 * static_cast<std::int32_t>(s));
    slice.base_row = t.fixed_camera_y0[k];
    slice.scale = t.fixed_camera_scale[k];
    DrawSlice(work, slice, b.derived_height_map, b.shade_map, b.frame_buffer);
  }
}

void ClearSkyRows(const Buffers& b) { std::memset(b.frame_buffer, 0, 50 * kScreenWidth); }

void SumTwoLayers(const Buffers& b, std::uint16_t layer_offset1, std::uint16_t layer_offset2) {
  std::uint8_t* d = b.derived_height_map;
  for (int i = 0; i < kDerivedBytes; ++i) {
    d[i] = static_cast<std::uint8_t>(b.height_map[(layer_offset1 + i) & 0xFFFF] +
                                     b.height_map[(layer_offset2 + i) & 0xFFFF]);
  }
  // The slope in bytes, wrapping before the clamp: a steep enough rise reads as a fall.
  for (int i = 0; i < kDerivedBytes; ++i) {
    const int v =
        static_cast<std::int8_t>(static_cast<std::uint8_t>(d[i] - d[(i - 3) & 0xFFFF] + 32));
    b.shade_map[i] = static_cast<std::uint8_t>(v < 0 ? 1 : std::min(v, 63));
  }
}

void ScaleHeights(const Buffers& b, std::uint16_t factor) {
  const int m = factor & 255;
  for (int i = 0; i < kDerivedBytes; ++i) {
    b.derived_height_map[i] = static_cast<std::uint8_t>((b.height_map[i] * m) >> 8);
  }
}

namespace {
void MarkVerticalBand(const Buffers& b, int rows) {
  // From row 102 upward, past row 0 into row 255.
  for (int k = 0; k < rows; ++k) {
    const int row = (102 - k) & 255;
    for (int col = 231; col <= 246; ++col) b.shade_map[row * 256 + col] |= kCrossBit;
  }
}
}  // namespace

void MarkCross(const Buffers& b) {
  for (int i = 10880; i <= 13951; ++i) b.shade_map[i] |= kCrossBit;
  MarkVerticalBand(b, 104);
}

void MarkGrownCross(const Buffers& b, int i, int j) {
  for (int k = 0; k <= 12; ++k) {
    const int start = (42 + k) * 256 + 128;
    for (int n = 0; n <= i; ++n) b.shade_map[(start + n) & 0xFFFF] |= kCrossBit;
  }
  MarkVerticalBand(b, j + 1);
}

}  // namespace landscape
