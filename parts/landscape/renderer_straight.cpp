// Renderer A and the straight flight's frame operations.
#include <cstring>

#include "parts/frame/vga_registers.h"
#include "parts/landscape/voxel_renderers.h"

namespace landscape {

void RenderVoxelStraight(ColumnWork& work, const Buffers& b, const Tables& t, const Camera& c) {
  work.Reset();
  for (int k = kSlices - 1; k >= 0; --k) {
    // The distance to the far edge of the sampled row from the camera's exact position.
    const std::uint32_t s = t.depth_steps[k] + 15u - (c.y & 15u);
    const int start_row = (c.y >> 4) + static_cast<int>(s >> 4);
    // 4096 takes x from 16ths to 65536ths of a cell; 5120 * s starts the walk 1.25 cells to the
    // left for each cell of distance.
    Slice slice = StartWalk(
        s, start_row, 4096 * static_cast<std::int32_t>(c.x) - 5120 * static_cast<std::int32_t>(s));
    if (k == 1) {
      slice.base_row = 199;
      slice.scale = 0;
    } else {
      slice.base_row = static_cast<std::int16_t>(
          static_cast<std::uint16_t>(static_cast<std::uint32_t>(c.height) / s) + c.horizon);
      slice.scale = static_cast<std::uint16_t>(65536u / s);
    }
    DrawSlice(work, slice, b.height_map, b.shade_map, b.frame_buffer);
  }
}

void FollowTerrainHeight(const Buffers& b, Camera& c) {
  const std::uint8_t* h = b.height_map;
  const int r = (c.y >> 4) & 255, col = (c.x >> 4) & 255;
  const int fx = c.x & 15, fy = c.y & 15;
  auto along = [&](int a) {
    const int delta =
        static_cast<std::int8_t>(static_cast<std::uint8_t>(h[(a + 1) & 0xFFFF] - h[a]));
    return 16 * h[a] + fx * delta;
  };
  const int top = along(r * 256 + col);
  const int bottom = along(((r + 1) & 255) * 256 + col);
  // Each interpolation multiplies by 16, which gives 256ths: flat ground of height 80 makes 20480,
  // and the 50 steps of clearance bring it to 33280, or 130 steps.
  c.height = 16 * top + fy * (bottom - top) + 12800;
}

void DrawSkyGradient(const Buffers& b, const Camera& c) {
  const int r0 = c.horizon + 50;
  for (int j = 0; j < 64; ++j) {
    const int row = r0 - j;
    if (row < 0) return;
    if (row < kScreenHeight) {
      std::memset(b.frame_buffer + row * kScreenWidth, 127 - j, kScreenWidth);
    }
  }
  // With the horizon at 60 the gradient covers rows 110 up to 47, and rows 0 to 46 are filled
  // here. Rows below the gradient keep their old contents, so the terrain has to cover them.
  const int last = r0 - 64;
  if (last >= 0) {
    std::memset(b.frame_buffer, 64,
                static_cast<std::size_t>(std::min(last, 199) + 1) * kScreenWidth);
  }
}

void PresentFrame(vpc::Cpu& cpu, const Buffers& b) {
  cpu.WriteBlock(frame::kVideoSegment, 0, b.frame_buffer, kFrameBytes);
}

}  // namespace landscape
