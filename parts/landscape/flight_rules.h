// The flight's arithmetic: the sway and each phase's tick rule and per-frame move, apart from the
// loops that run them (one tick rule per tick, the frame steps once a frame whatever the ticks).
#pragma once

#include <cstdint>

#include "parts/landscape/landscape_tables.h"

namespace landscape {

// X from the counters: up to 16 cells either side on a sine whose phase a slower sine bends,
// drifting half a sixteenth of a cell a tick.
std::uint16_t Sway(const Tables& t, const FlightState& f);

// Height down a quarter step a tick, never below 50 steps over cell (0, 0).
void DescendTick(Camera& c, std::uint8_t height_at_origin);
// Forward at 1, then 2, then 3 sixteenths of a cell a tick.
void FlyWithSwayTick(Camera& c, FlightState& f);
void SwayCountersTick(FlightState& f);  // CounterA + 2, CounterB - 3, CounterC + 1
void FlyBackwardsTick(Camera& c, FlightState& f);
// Renderer B's move: two cells along the heading.
void MoveAlongHeading(const Tables& t, Camera& c);
// The wobbling turn: heading + Sin[(A + Sin[B]) & 3FFh] / 32.
void WobbleHeading(const Tables& t, Camera& c, const FlightState& f);
void FlyDampedPitchFrame(const Tables& t, Camera& c, const FlightState& f);
// The climb: five steps a frame up to 316, the horizon up to row 92 and down toward -4.
void ClimbFrame(const Tables& t, Camera& c, const FlightState& f);
// Turn back by 2 a tick, always decreasing; false when no step is possible any more.
void ReturnHeadingTick(Camera& c);
inline bool HeadingReturned(const Camera& c) { return (c.heading & 0x3FE) == 0; }

}  // namespace landscape
