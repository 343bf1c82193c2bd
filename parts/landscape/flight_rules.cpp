/*
 * Computes camera moves from the flight counters and the 1024-entry sine and cosine tables. The
 * tick rules advance counters, height, position or heading by fixed steps; the frame rules turn
 * the counters into heading, horizon and movement. Position and counter sums wrap at 16 bits on
 * purpose.
 */
#include "parts/landscape/flight_rules.h"

namespace landscape {

namespace {
// The mask also wraps negative indexes: -1 reads entry 1023.
std::int16_t Sin(const Tables& t, int i) { return t.landscape_sine_table[i & 0x3FF]; }
std::int16_t Cos(const Tables& t, int i) { return t.landscape_cosine_table[i & 0x3FF]; }
}  // namespace

std::uint16_t Sway(const Tables& t, const FlightState& f) {
  return static_cast<std::uint16_t>(Sin(t, (f.counter_a >> 2) + 2 * Sin(t, f.counter_b >> 2)) +
                                    (f.counter_c >> 1));
}

void DescendTick(Camera& c, std::uint8_t height_at_origin) {
  c.height -= 64;
  c.target_height = (height_at_origin + 50) << 8;
  // The clamp lands exactly on the target, which DescendCamera's equality test relies on.
  if (c.height < c.target_height) c.height = c.target_height;
}

void SwayCountersTick(FlightState& f) {
  f.counter_a = static_cast<std::uint16_t>(f.counter_a + 2);
  f.counter_b = static_cast<std::uint16_t>(f.counter_b - 3);
  f.counter_c = static_cast<std::uint16_t>(f.counter_c + 1);
}

void FlyWithSwayTick(Camera& c, FlightState& f) {
  c.y = static_cast<std::uint16_t>(c.y + 1);
  ++f.speed_ramp;
  if (f.speed_ramp > 30) c.y = static_cast<std::uint16_t>(c.y + 1);
  if (f.speed_ramp > 60) {
    // Held at 60, the ramp reaches 61 on each later tick, so both extra steps keep applying.
    f.speed_ramp = 60;
    c.y = static_cast<std::uint16_t>(c.y + 1);
  }
  SwayCountersTick(f);
}

void FlyBackwardsTick(Camera& c, FlightState& f) {
  c.y = static_cast<std::uint16_t>(c.y - 3);
  SwayCountersTick(f);
}

void MoveAlongHeading(const Tables& t, Camera& c) {
  c.x = static_cast<std::uint16_t>(c.x - 2 * Sin(t, c.heading));
  c.y = static_cast<std::uint16_t>(c.y + 2 * Cos(t, c.heading));
}

void WobbleHeading(const Tables& t, Camera& c, const FlightState& f) {
  c.heading =
      static_cast<std::uint16_t>(c.heading + Sin(t, f.counter_a + Sin(t, f.counter_b)) / 32);
}

void FlyDampedPitchFrame(const Tables& t, Camera& c, const FlightState& f) {
  c.heading = static_cast<std::uint16_t>(f.counter_a + 512);
  // For A below 512 the factor 511 - A lets the swing die away.
  c.horizon = static_cast<std::int16_t>(
      (Sin(t, 2 * f.counter_a) * static_cast<std::int32_t>(f.counter_a ^ 511)) / 2048 + 60);
  MoveAlongHeading(t, c);
}

void ClimbFrame(const Tables& t, Camera& c, const FlightState& f) {
  // Moves along the previous frame's heading before turning; FlyDampedPitchFrame sets the heading
  // first.
  MoveAlongHeading(t, c);
  WobbleHeading(t, c, f);
  c.height += 0x500;
  if (c.height > 0x13C00) c.height = 0x13C00;
  if (f.counter_c < 512) {
    c.horizon = static_cast<std::int16_t>(Sin(t, f.counter_c) / 8 + 60);
  } else if (f.counter_c < 768) {
    // From 768 on neither branch runs and the horizon keeps its last value.
    c.horizon = static_cast<std::int16_t>(Sin(t, f.counter_c) / 4 + 60);
  }
}

void ReturnHeadingTick(Camera& c) {
  if (c.heading != 0 && (c.heading & 0x3FE) != 0) {
    // The mask drops bit 0, so an odd heading still gets to zero: 5 becomes 2, then 0.
    c.heading = static_cast<std::uint16_t>((c.heading - 2) & 0x3FE);
  }
}

}  // namespace landscape
