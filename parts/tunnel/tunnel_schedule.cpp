/*
 * Schedules how the tunnel's rows narrow and twist: each UpdateTick adds WidthStep to its index
 * into the width table and, during the twist, TwistIncrement to the starting column, both wrapping
 * as bytes.
 */
#include "parts/tunnel/tunnel_schedule.h"

#include "parts/frame/float_tables.h"

namespace tunnel {

WidthTable BuildWidthTable() {
  WidthTable table{};
  for (int i = 0; i < 256; ++i) {
    // Widths run from 52 at entry 192 to the full 128 at entry 64, where the flight starts.
    table[i] = static_cast<std::uint8_t>(
        frame::TableEntry(frame::Wave::kSine, i, 128, 38, 90, frame::Conversion::kTrunc));
  }
  return table;
}

std::uint8_t WidthStep(std::uint16_t total) {
  if (total < 1000 || total > 2279) return 0;
  static constexpr std::uint8_t kSteps[5] = {1, 3, 6, 3, 1};
  // The 1280 ticks let through give indices 0..4; each step is added 256 times, so the byte index
  // ends every stretch where it began.
  return kSteps[(total - 1000) / 256];
}

std::uint8_t TwistIncrement(std::uint8_t phase, std::uint8_t angle) {
  // Phases 1-3 and 14-12 move the column only on angles that are multiples of 8, 4 and 2.
  const auto on_multiple = [angle](std::uint8_t mask) -> std::uint8_t {
    return (angle & mask) == 0 ? 1 : 0;
  };
  switch (phase) {
    case 1:
    case 14:
      return on_multiple(7);
    case 2:
    case 13:
      return on_multiple(3);
    case 3:
    case 12:
      return on_multiple(1);
    case 4:
    case 5:
    case 6:
    case 7:
      // Phases 4 to 7 speed up from 1 to 4 texels a tick; 8 to 11 slow from 4 to 1.
      return static_cast<std::uint8_t>(phase - 3);
    case 8:
    case 9:
    case 10:
    case 11:
      return static_cast<std::uint8_t>(12 - phase);
    default:
      return 0;
  }
}

}  // namespace tunnel
