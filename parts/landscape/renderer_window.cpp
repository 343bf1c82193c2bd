// Renderer B: the ground turned to the heading once a frame into a window, then drawn as if the
// camera looked straight along the window's rows.
#include "parts/landscape/voxel_renderers.h"

namespace landscape {

namespace {
// Window column 127 is straight ahead; the walk's address is offset by it.
constexpr int kAhead = 127;
}  // namespace

void ResampleRotatedWindow(const Buffers& b, const Tables& t, const Camera& c) {
  const int h = c.heading & 0x3FF;
  const std::uint16_t cosv = static_cast<std::uint16_t>(t.landscape_cosine_table[h]);
  const std::uint16_t sinv = static_cast<std::uint16_t>(t.landscape_sine_table[h]);
  // One cell across is (cos, sin), one ahead (-sin, cos), in 256ths of a cell.
  std::uint16_t px = static_cast<std::uint16_t>(c.x - 128 * cosv);
  std::uint16_t py = static_cast<std::uint16_t>(c.y - 128 * sinv);
  std::uint8_t* heights = b.rotated_window;
  std::uint8_t* colours = b.rotated_window + kWindowColours;
  for (int j = 0; j < kWindowRows; ++j) {
    std::uint16_t qx = px, qy = py;
    for (int i = 0; i < 256; ++i) {
      qx = static_cast<std::uint16_t>(qx + cosv);
      qy = static_cast<std::uint16_t>(qy + sinv);
      const int cell = (qy & 0xFF00) | (qx >> 8);
      heights[j * 256 + i] = b.height_map[cell];
      colours[j * 256 + i] = b.shade_map[cell];
    }
    px = static_cast<std::uint16_t>(px - sinv);
    py = static_cast<std::uint16_t>(py + cosv);
  }
}

void RenderVoxelWindow(ColumnWork& work, const Buffers& b, const Tables& t, const Camera& c) {
  work.Reset();
  for (int k = kSlices - 1; k >= 0; --k) {
    const std::uint32_t s = t.depth_steps[k];
    Slice slice = StartWalk(s, static_cast<int>(s >> 4), -5120 * static_cast<std::int32_t>(s));
    if (k == 1) {
      slice.base_row = 199;
      slice.scale = 0;
    } else {
      slice.base_row = static_cast<std::int16_t>(
          static_cast<std::uint16_t>(static_cast<std::uint32_t>(c.height) / s) + c.horizon);
      slice.scale = static_cast<std::uint16_t>(65536u / s);
    }
    DrawSlice(work, slice, b.rotated_window + kAhead, b.rotated_window + kWindowColours + kAhead,
              b.frame_buffer);
  }
}

void FollowWindowHeight(const Buffers& b, Camera& c) {
  c.height = 256 * b.rotated_window[kAhead] + 12800;
}

}  // namespace landscape
