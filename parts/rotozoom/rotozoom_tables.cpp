/*
 * Fills the lookup tables once, before the title, so that the drawing loops only index them. The
 * turn tables get 248 of their 256 entries and the rest stay 0, so an angle is reduced modulo
 * kTurn before use.
 */
#include "parts/rotozoom/rotozoom_tables.h"

#include <span>

#include "parts/frame/float_tables.h"

namespace rotozoom {

void BuildRotozoomTables(RotozoomTables& t) {
  using frame::Conversion;
  using frame::Wave;
  const std::span<std::int16_t> sine(t.sine_table_248.data(), kTurn);
  frame::BuildTable(sine, Wave::kSine, 124, 4096, 0, Conversion::kTrunc);
  frame::BuildTable(std::span(t.cosine_table_248.data(), kTurn), Wave::kCosine, 124, 4096, 0,
                    Conversion::kTrunc);
  // Dividing by 248 keeps the sine from going negative: it rises to 128 at entry 124, then falls
  // back.
  frame::BuildTable(std::span(t.zoom_table_248.data(), kTurn), Wave::kSine, 248, 128, 0,
                    Conversion::kTrunc);
  // The paths' offsets are added after the truncation, not before: a negative sine truncates
  // toward zero first.
  frame::BuildTable(std::span(t.plasma_path_x.data(), kTurn), Wave::kSine, 124, 50, 0,
                    Conversion::kTrunc);
  frame::BuildTable(std::span(t.plasma_path_y.data(), kTurn), Wave::kCosine, 124, 40, 0,
                    Conversion::kTrunc);
  for (int i = 0; i < kTurn; ++i) {
    // Entry 125 is -1.27, cut to -1 and stored as 47; adding 48 first would give 46.
    t.plasma_path_x[i] = static_cast<std::int16_t>(t.plasma_path_x[i] + 48);
    t.plasma_path_y[i] = static_cast<std::int16_t>(t.plasma_path_y[i] + 78);
  }
  frame::BuildTable(t.wobble_table_512, Wave::kSine, 62, 16, 0, Conversion::kTrunc);
}

}  // namespace rotozoom
