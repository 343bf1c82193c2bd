#include "parts/frame/float_tables.h"

#include <cmath>

namespace frame {

double RuntimeWave(Wave wave, int index, int half_period) {
  // The runtime reduces the angle to a quarter turn and evaluates a polynomial that falls just
  // short of 1 at the end of the quarter. The cosine is the sine of pi/2 - x, so it falls short
  // at 0 and at the half turn. Those are exactly the indices where the true value is +-1.
  const int turn = 2 * half_period;
  const int phase = ((index % turn) + turn) % turn;
  if (wave == Wave::kSine && 2 * phase == half_period) return kQuarterTurnSine;
  if (wave == Wave::kSine && 2 * phase == 3 * half_period) return -kQuarterTurnSine;
  if (wave == Wave::kCosine && phase == 0) return kQuarterTurnSine;
  if (wave == Wave::kCosine && phase == half_period) return -kQuarterTurnSine;
  const double angle = static_cast<double>(index) * kRuntimePi / half_period;
  return wave == Wave::kSine ? std::sin(angle) : std::cos(angle);
}

std::int32_t TableEntry(Wave wave, int index, int half_period, double amplitude, double offset,
                        Conversion conversion) {
  const double value = RuntimeWave(wave, index, half_period) * amplitude + offset;
  // std::round rounds halves away from zero, as the runtime's Round does.
  return static_cast<std::int32_t>(conversion == Conversion::kTrunc ? std::trunc(value)
                                                                    : std::round(value));
}

void BuildTable(std::span<std::int16_t> table, Wave wave, int half_period, double amplitude,
                double offset, Conversion conversion) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<std::int16_t>(
        TableEntry(wave, static_cast<int>(i), half_period, amplitude, offset, conversion));
  }
}

}  // namespace frame
