/*
 * Steps the two layer offsets with 16-bit wraparound and grows the cross on the same counters.
 */
#include "parts/landscape/finale_ticks.h"

namespace landscape {

void LayerTick(FlightState& flight) {
  ++flight.counter_a;
  ++flight.counter_b;
  if ((flight.counter_a & 3) == 0) {
    flight.layer_offset1 = static_cast<std::uint16_t>(flight.layer_offset1 + 255);
  }
  if ((flight.counter_b & 3) == 2) {
    flight.layer_offset2 = static_cast<std::uint16_t>(flight.layer_offset2 + 1);
  }
}

void CrossGrowthTick(FlightState& flight, CrossBands& bands) {
  LayerTick(flight);
  // LayerTick has already raised the counter, so from 0 the second tick is the first to grow.
  if ((flight.counter_a & 1) != 0) return;
  if (bands.horizontal < 255) ++bands.horizontal;
  if (bands.horizontal == 255 && bands.vertical < 103) ++bands.vertical;
}

}  // namespace landscape
