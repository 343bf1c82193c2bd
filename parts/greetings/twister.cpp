#include "parts/greetings/twister.h"

#include <span>

#include "parts/frame/float_tables.h"

namespace greetings {

namespace {

// Writes the two faces between the edges e1 | e0 | e2 (screen offsets -32..32 from the bar's
// middle). A face whose far edge lies left of its near edge is turned away and writes nothing.
void BuildRow(TwisterTables& t, std::int16_t angle, std::int16_t row, int left_add, int right_add) {
  const auto w = [&t](int i) { return t.twister_wave_table[static_cast<std::size_t>(i & 511)]; };
  // Signed divisions truncate toward zero, as the build's integer divide does.
  const int e0 = w(angle) / 8;
  const int e1 = w(angle - 128) / 8;
  const int e2 = w(angle + 128) / 8;
  auto& out = t.twister_rows[static_cast<std::size_t>(row)];
  const int left = e0 - e1;
  for (int i = 0; i < left; ++i) {
    out[static_cast<std::size_t>(e1 + 32 + i)] =
        static_cast<std::uint8_t>(32 * i / left + left_add);
  }
  const int right = e2 - e0;
  for (int i = 0; i < right; ++i) {
    out[static_cast<std::size_t>(e0 + 32 + i)] =
        static_cast<std::uint8_t>(32 * i / right + right_add);
  }
}

}  // namespace

void BuildTwisterRow(TwisterTables& tables, std::int16_t angle, std::int16_t row) {
  BuildRow(tables, angle, row, 0, 32);
}

void BuildTwisterRowSwapped(TwisterTables& tables, std::int16_t angle, std::int16_t row) {
  BuildRow(tables, angle, row, 32, 0);
}

void BuildTwisterTables(TwisterTables& tables) {
  using frame::Conversion;
  using frame::Wave;
  frame::BuildTable(tables.twister_wave_table, Wave::kSine, 256, 256.0, 0.0, Conversion::kRound);
  for (int i = 0; i < 128; ++i) {
    BuildTwisterRow(tables, static_cast<std::int16_t>((i - 64) & 511),
                    static_cast<std::int16_t>(i));
  }
  for (int i = 0; i < 128; ++i) {
    BuildTwisterRowSwapped(tables, static_cast<std::int16_t>((i - 64) & 511),
                           static_cast<std::int16_t>(i + 128));
  }
  frame::BuildTable(std::span<std::int16_t>(tables.twister_wave_table).first(256), Wave::kCosine,
                    128, 128.0, 128.0, Conversion::kRound);
}

std::uint8_t TwisterRowIndex(const TwisterTables& tables, std::uint8_t a, std::uint8_t b, int y) {
  const auto& w = tables.twister_wave_table;
  const int inner = w[static_cast<std::size_t>((w[a] + y) & 255)] / 4;  // 0..64
  const int outer = (w[static_cast<std::size_t>(b & 127)] + inner) & 127;
  return static_cast<std::uint8_t>(w[static_cast<std::size_t>(outer)] & 255);
}

}  // namespace greetings
