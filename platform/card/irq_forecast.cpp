#include "platform/card/irq_forecast.h"

namespace vpc {

namespace {

// Positions are unsigned 29-bit counters that wrap.
constexpr std::int64_t kPositions = std::int64_t{1} << 29;

// Going forwards from `x` by `step` a frame: the first frame whose position is at or past `end`
// (with rollover, the first that goes from below `end` to at or past it). Between two wraps the
// position climbs in a straight line, so each lap is one division.
std::int64_t ForwardBound(std::int64_t x, std::int64_t step, std::int64_t end, bool rollover,
                          std::int64_t horizon) {
  if (step == 0) return !rollover && x >= end ? 1 : kNoIrq;
  std::int64_t base = 0;
  while (base <= horizon) {
    // Frames 1 .. wrap - 1 stay below the top of memory; frame `wrap` wraps round to the bottom.
    const std::int64_t wrap = (kPositions - x + step - 1) / step;
    const std::int64_t first = x >= end ? 1 : (end - x + step - 1) / step;
    if (first < wrap && (!rollover || x < end)) return base + first;
    const std::int64_t before = x + (wrap - 1) * step;
    const std::int64_t after = x + wrap * step - kPositions;
    if (after >= end && (!rollover || before < end)) return base + wrap;
    base += wrap;
    x = after;
  }
  return base;
}

}  // namespace

std::int64_t FramesToWavetableIrq(const Voice& voice, std::int64_t horizon) {
  if (!voice.Runs() || (voice.control & voice_control::kIrqEnable) == 0) return kNoIrq;
  // Whatever the voice does at its bound (stop, loop, reverse, roll over), it signals there
  // first, so only the first bound ahead matters.
  const std::int64_t step = voice.frequency >> 1;
  const bool rollover = (voice.ramp_control & ramp_control::kRollover) != 0;
  if ((voice.control & voice_control::kBackward) == 0) {
    return ForwardBound(voice.position, step, voice.end, rollover, horizon);
  }
  // Going backwards towards the start is going forwards in memory turned upside down: at or
  // below the start there is at or above it here, and the wraps trade places.
  constexpr std::int64_t kTop = kPositions - 1;
  return ForwardBound(kTop - voice.position, step, kTop - voice.start, rollover, horizon);
}

std::int64_t FramesToRampIrq(const Voice& voice) {
  if (!voice.Ramps() || (voice.ramp_control & ramp_control::kIrqEnable) == 0) return kNoIrq;
  // The volume moves by the increment at each update and no further than its limit; an update
  // that reaches the limit signals.
  const int increment = voice.ramp_rate & 0x3F;
  const int level = voice.volume >> 4;
  const bool down = (voice.ramp_control & ramp_control::kDown) != 0;
  const int distance = down ? level - (voice.ramp_start << 4) : (voice.ramp_end << 4) - level;
  std::int64_t updates = 1;
  if (distance > 0) {
    if (increment == 0) return kNoIrq;
    updates = (distance + increment - 1) / increment;
  }
  return voice.ramp_countdown + (updates - 1) * RampPeriodFrames(voice.ramp_rate);
}

}  // namespace vpc
