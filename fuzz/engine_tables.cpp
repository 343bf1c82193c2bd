/*
 * Builds the lookup tables once, at first use, and lends them out read-only.
 */
#include "fuzz/engine_tables.h"

#include "parts/frame/float_tables.h"

namespace fuzz {

EngineTables::EngineTables() {
  frame::BuildTable(sine, frame::Wave::kSine, 1024, 256, 0, frame::Conversion::kRound);
  frame::BuildTable(cosine, frame::Wave::kCosine, 1024, 256, 0, frame::Conversion::kRound);
  for (int y = 0; y < 200; ++y) {
    // Row 199 starts at 63680 here and at 15920 in planar_rows, so both fit 16 bits.
    rows[y] = static_cast<std::uint16_t>(y * 320);
    planar_rows[y] = static_cast<std::uint16_t>(y * 80);
  }
  for (std::size_t i = 0; i < bank.size(); ++i) {
    // The mask wraps each ramp within 0 to 63: entry 30 becomes 30, 26, 18.
    bank[i] = {static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>((i * 3) & 63),
               static_cast<std::uint8_t>((i * 7) & 63), 0};
  }
}

const EngineTables& SharedEngineTables() {
  static const EngineTables tables;
  return tables;
}

}  // namespace fuzz
