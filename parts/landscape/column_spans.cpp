#include "parts/landscape/column_spans.h"

#include <array>
#include <cstdlib>

namespace landscape {

namespace {
// Spans are 1 to 200 rows. x / n for |x| < 65536 is (|x| * ceil(2^32 / n)) >> 32 exactly: the
// multiplier's excess adds less than 2^-16 to a quotient whose fraction is at most 1 - 1/n.
constexpr int kLongestSpan = 200;
constexpr std::array<std::uint64_t, kLongestSpan + 1> kSpanReciprocals = [] {
  std::array<std::uint64_t, kLongestSpan + 1> r{};
  for (int n = 1; n <= kLongestSpan; ++n) r[n] = ((std::uint64_t{1} << 32) + n - 1) / n;
  return r;
}();
}  // namespace

std::int16_t SpanStep(std::int16_t difference, int n) {
  const auto magnitude = static_cast<std::uint64_t>(std::abs(difference));
  const auto quotient = static_cast<int>((magnitude * kSpanReciprocals[n]) >> 32);
  return static_cast<std::int16_t>(difference < 0 ? -quotient : quotient);
}

Slice StartWalk(std::uint32_t distance, int start_row, std::int32_t u0) {
  Slice slice;
  slice.distance = distance;
  const int column = (u0 >> 16) & 255;  // arithmetic shift: the floor for negative u0
  slice.address = static_cast<std::uint16_t>(((start_row & 255) << 8) + column);
  slice.fraction = static_cast<std::uint16_t>(u0 & 0xFFFF);
  return slice;
}

void WriteSpan(std::uint8_t* bottom, int n, std::uint16_t colour, std::int16_t step) {
  std::uint8_t* pixel = bottom - (n - 1) * kScreenWidth;
  for (int j = 0; j < n; ++j, pixel += kScreenWidth) {
    *pixel = static_cast<std::uint8_t>(colour >> 8);
    colour = static_cast<std::uint16_t>(colour + step);
  }
}

void DrawSlice(ColumnWork& work, const Slice& slice, const std::uint8_t* heights,
               const std::uint8_t* colours, std::uint8_t* frame) {
  // Locals throughout: the frame's bytes could alias anything as far as the compiler knows.
  const std::uint32_t column_step = 32 * slice.distance;
  const std::uint32_t scale = slice.scale;
  const std::int32_t base_row = slice.base_row;
  std::int16_t* const tops = work.column_top_buffer.data();
  std::uint16_t* const column_colours = work.column_colour_buffer.data();
  std::uint16_t a = slice.address;
  std::uint32_t f = slice.fraction;
  for (int x = 0; x < kScreenWidth; ++x) {
    // One column on; a carry out of the fraction moves one cell. One carry is all a step below
    // 65536 can make, and the farthest slice's step is 32 * (1600 + 15) = 51680.
    f += column_step;
    const std::uint32_t carry = f > 0xFFFF ? 1 : 0;
    f = carry != 0 ? f & 0xFFFF : f;
    a = static_cast<std::uint16_t>(a + carry);
    const std::uint16_t next = static_cast<std::uint16_t>(a + 1);
    // Height in 8.8 between the two cells; the product is floored toward minus infinity.
    const int h0 = heights[a];
    const int delta = heights[next] - h0;
    const std::uint32_t h88 =
        static_cast<std::uint32_t>(256 * h0 + ((delta * static_cast<int>(f)) >> 8));
    const std::uint32_t p = (h88 * scale) >> 16;
    int y = static_cast<std::int16_t>(base_row - static_cast<std::int32_t>(p));
    if (y < 0) y = -1;
    if (y > 199) y = 199;
    // Colour in 8.8: the byte difference taken as signed, in steps of 2/256 of a colour.
    const int c0 = colours[a];
    const int dc = static_cast<std::int8_t>(static_cast<std::uint8_t>(colours[next] - c0));
    const std::uint16_t c88 =
        static_cast<std::uint16_t>(256 * c0 + 2 * dc * static_cast<int>(f >> 9));
    const int old = tops[x];
    const std::uint16_t old_colour = column_colours[x];
    tops[x] = static_cast<std::int16_t>(y);
    column_colours[x] = c88;
    if (y <= old) continue;
    const int n = y - old;
    WriteSpan(frame + y * kScreenWidth + x, n, old_colour,
              SpanStep(static_cast<std::int16_t>(c88 - old_colour), n));
  }
}

}  // namespace landscape
