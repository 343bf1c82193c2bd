// When a voice raises its next wavetable or ramp interrupt, worked out from its registers without
// rendering: the card arms an event at that frame, so a program waiting for the interrupt sees
// it on time even when no port access makes the card render. Both walk the voice exactly as the
// voice engine steps it frame by frame. Counts are in frames from now: 1 is the next frame.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/card/voice.h"

namespace vpc {

inline constexpr std::int64_t kNoIrq = std::numeric_limits<std::int64_t>::max();

// The first frame at which a running voice with its wavetable interrupt enabled meets its bound
// (with rollover: crosses it), or kNoIrq. A position can step over the sliver between a bound
// near the top of memory and its wrap for lap after lap; past `horizon` frames the search gives
// up and returns where it stopped, a frame with no interrupt before it, for the card to look
// again from there.
std::int64_t FramesToWavetableIrq(const Voice& voice, std::int64_t horizon);

// The first frame at which a running ramp with its interrupt enabled reaches its limit, or kNoIrq.
std::int64_t FramesToRampIrq(const Voice& voice);

}  // namespace vpc
