// The rasterisers' working storage: the polygon being filled and the edge walkers that follow its
// two sides with Bresenham error terms, stepping down (scanline and row fills) or across (column
// fills). Interpolants are 8.8 fixed point in 16 bits.
#pragma once

#include <array>
#include <cstdint>

#include "engine/object_record.h"

namespace engine {

// Which value a column or row fill carries across the face.
enum class ColumnMode { kGouraud, kTextured };
enum class RowMode { kGouraud, kTextured };

struct PolygonBuffer {
  FaceCorners corners{};
  std::array<std::uint8_t, 4> intensities{};
  std::uint8_t colour = 0;  // the flat colour, or the bank base of a textured face
  int first = 0;            // top (or left) corner
  int last = 0;             // bottom (or right) corner: where the walkers stop
  int interpolants = 1;     // 1 (intensity) or 2 (u, v)
};

// Follows one side of the scanline fill down, one row a step.
struct EdgeWalker {
  std::int8_t direction = 0;  // -1 left side, +1 right side: the step through the corner indices
  std::int16_t rows_left = 0;
  std::uint8_t end_corner = 0;
  std::int16_t x = 0;
  std::int16_t error = 0;
  std::uint16_t adx = 0;
  std::uint16_t dy = 0;
  std::int16_t x_step = 0;
};

// The way an interpolating walker steps: down one row at a time (the additive row fills) or
// across one column at a time (the page column fills).
enum class WalkAxis { kRows, kColumns };

// Follows one side of a row or column fill along its axis, one row or column a step, carrying the
// face's interpolants (intensity, or u then v); `minor` is its position on the other axis.
// Column fills walk the upper (+1) and lower (-1) sides, row fills sides a and b.
struct InterpolatingEdgeWalker {
  std::int8_t direction = 0;
  std::int16_t steps_left = 0;
  std::uint8_t end_corner = 0;
  std::array<std::uint16_t, 2> values{};
  std::array<std::int16_t, 2> steps{};
  std::int16_t minor = 0;
  std::int16_t error = 0;
  std::uint16_t minor_delta = 0;  // |change on the other axis| over the whole edge
  std::uint16_t major_delta = 0;  // rows or columns the edge spans
  std::int16_t minor_step = 0;
};

// The column fills' and the row fills' walkers are the same record.
using ColumnEdgeWalker = InterpolatingEdgeWalker;
using RowEdgeWalker = InterpolatingEdgeWalker;

// What `count` steps of `step` add to a 16-bit interpolant: where a clipped run resumes.
inline std::uint16_t Advance(std::int16_t step, int count) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(step) *
                                    static_cast<std::uint32_t>(count));
}

// Texel coordinates of the four corners of every textured face.
inline constexpr std::array<std::array<std::uint8_t, 2>, 4> kTextureCornerTable{
    {{0, 0}, {127, 0}, {127, 127}, {0, 127}}};

}  // namespace engine
