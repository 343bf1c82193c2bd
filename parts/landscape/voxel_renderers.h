// The three voxel renderers and the small operations around them. A flies along the map's rows
// from the camera; B draws a window that the resampler turned to the camera's heading; C looks
// from a fixed camera whose projection lives in two tables, over derived heights.
#pragma once

#include <cstdint>

#include "parts/landscape/column_spans.h"
#include "parts/landscape/landscape_tables.h"
#include "platform/cpu.h"

namespace landscape {

// Renderer A over HeightMap and ShadeMap. Slice 1 brings every column down to row 199.
void RenderVoxelStraight(ColumnWork& work, const Buffers& b, const Tables& t, const Camera& c);
// Height := the bilinear ground under the camera (16ths of a cell) plus 50 steps.
void FollowTerrainHeight(const Buffers& b, Camera& c);
// Rows Horizon + 50 upward get colours 127 down to 64; anything higher 64.
void DrawSkyGradient(const Buffers& b, const Camera& c);
// The whole frame to video memory; callers wait for the retrace first.
void PresentFrame(vpc::Cpu& cpu, const Buffers& b);

// Renderer B's window: 105 rows ahead by 256 across, nearest map cell, map a torus here.
void ResampleRotatedWindow(const Buffers& b, const Tables& t, const Camera& c);
void RenderVoxelWindow(ColumnWork& work, const Buffers& b, const Tables& t, const Camera& c);
// Height := the camera's own window cell, without interpolation, plus 50 steps.
void FollowWindowHeight(const Buffers& b, Camera& c);

// Renderer C over DerivedHeightMap and ShadeMap, from FixedCameraY0 and FixedCameraScale.
void RenderVoxelFixed(ColumnWork& work, const Buffers& b, const Tables& t);
void ClearSkyRows(const Buffers& b);  // rows 0..49 black
// Derived rows 0..102 := two copies of HeightMap from the layer offsets, added; shades anew.
void SumTwoLayers(const Buffers& b, std::uint16_t layer_offset1, std::uint16_t layer_offset2);
// Derived rows 0..102 := HeightMap x (factor & 255) / 256.
void ScaleHeights(const Buffers& b, std::uint16_t factor);

// The cross: bit 6 in ShadeMap turns shade s into cross colour s + 64.
inline constexpr std::uint8_t kCrossBit = 0x40;
// The full cross: 12 rows' worth of cells from (42, 128), and columns 231..246 of rows 255..102.
void MarkCross(const Buffers& b);
// The growing cross: 13 runs of i + 1 cells from column 128 of rows 42..54, and rows 102 - k,
// k = 0..j, of columns 231..246.
void MarkGrownCross(const Buffers& b, int i, int j);

}  // namespace landscape
