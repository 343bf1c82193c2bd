// The column-span scheme all three voxel renderers share. The ground ahead is cut into 60 depth
// slices drawn far to near; in each, every screen column takes one interpolated height and colour
// from the maps, projects the height to a row, and fills the rows between the farther slice's row
// and this one with a colour ramp. Nearer slices paint over farther ones; ground that turns away
// never gets a span.
#pragma once

#include <array>
#include <cstdint>

#include "parts/landscape/landscape_tables.h"

namespace landscape {

// One slice as a renderer's own rules set it up.
struct Slice {
  std::uint32_t distance = 0;  // s, in 16ths of a cell: adjacent columns lie s / 2048 cells apart
  std::int16_t base_row = 0;   // y0: the row of height 0
  std::uint16_t scale = 0;     // 8.8 height to rows, as a 16-bit fraction
  std::uint16_t address = 0;   // the walk's start: row * 256 + column
  std::uint16_t fraction = 0;  // and its 16-bit fraction of a column
};

// The start of a slice's walk from its start row and u0, the signed position of screen column 0
// in 1/65536 cell: the column is floor(u0 / 65536) modulo 256, the fraction the rest.
Slice StartWalk(std::uint32_t distance, int start_row, std::int32_t u0);

// Each renderer owns one: per column, the previous (farther) slice's row and 8.8 colour. Reset at
// the start of every frame; every slice overwrites them, drawn or not.
struct ColumnWork {
  std::array<std::int16_t, kScreenWidth> column_top_buffer{};
  std::array<std::uint16_t, kScreenWidth> column_colour_buffer{};
  void Reset() {
    column_top_buffer.fill(199);
    column_colour_buffer.fill(0);
  }
};

// Draws slice `slice` over the frame. Heights and colours are read at heights[a], heights[a + 1]
// (the 16-bit a and a + 1), and the same for colours; the maps are pointers into 64 KB blocks or
// into the rotated window with its column offset.
void DrawSlice(ColumnWork& work, const Slice& slice, const std::uint8_t* heights,
               const std::uint8_t* colours, std::uint8_t* frame);

// The colour step of a span of n rows (1..200): the 16-bit colour difference divided by n,
// toward zero, as the 16-bit signed division does it.
std::int16_t SpanStep(std::int16_t difference, int n);

// A span of n rows (1..200) in one column, its bottom pixel at `bottom`: the rows above it get the
// high byte of the running 8.8 colour from `colour`, stepping by `step` between rows. The span
// ends one step short of the nearer colour, which starts the next span below.
void WriteSpan(std::uint8_t* bottom, int n, std::uint16_t colour, std::int16_t step);

}  // namespace landscape
