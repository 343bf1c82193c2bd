// What one tick of the finale moves: the two height layers, and the growing cross's two bands.
#pragma once

#include "parts/landscape/landscape_tables.h"

namespace landscape {

// Every four ticks, two ticks apart: the first layer a row on and a column back (+255), the
// second a column on (+1).
void LayerTick(FlightState& flight);

// The cross's band lengths: the horizontal runs (0..255 cells) and the vertical rows (0..103).
struct CrossBands {
  int horizontal = 0;
  int vertical = 0;
};

// A layer tick, then on every even CounterA one cell more of the horizontal band; the tick that
// completes it already adds the vertical band's first growth row.
void CrossGrowthTick(FlightState& flight, CrossBands& bands);

}  // namespace landscape
