#include "platform/card/voice_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vpc {

namespace {

// The volume register is a small float, EEEE MMMMMMMM: amplitude (256 + m) * 2^e / 2^24, so FFFh
// is 0 dB, each exponent step 6 dB, and 0 is taken as silence.
constexpr std::uint32_t GainOf(int volume12) {
  if (volume12 == 0) return 0;
  return static_cast<std::uint32_t>(256 + (volume12 & 0xFF)) << (volume12 >> 8);
}

// Sample under `position`, as a 16-bit value, interpolated linearly between the byte (or word)
// there and the next one in memory. The next one is not the loop start: programs append a guard
// byte after each sample, and a sample without one clicks on the real card too.
inline std::int32_t Fetch(std::uint8_t control, std::uint32_t position, const std::int8_t* bytes) {
  const std::uint32_t address = position >> 9;
  const std::int32_t fraction = static_cast<std::int32_t>(position & 0x1FF);
  if ((control & voice_control::kSixteenBit) == 0) {
    const std::int32_t s0 = bytes[address];
    const std::int32_t s1 = bytes[address + 1];
    // (s1 - s0) * 256 * fraction / 512, floored.
    return s0 * 256 + (((s1 - s0) * fraction) >> 1);
  }
  // 16-bit voices hold a word index inside a 256 KB bank; the bank bits stay as they are, and the
  // next word wraps inside the bank.
  const auto word_at = [bytes](std::uint32_t a) {
    const std::uint32_t byte = (a & 0xC0000) | ((a & 0x1FFFF) << 1);
    return static_cast<std::int32_t>(static_cast<std::int16_t>(
        static_cast<std::uint8_t>(bytes[byte]) | static_cast<std::uint8_t>(bytes[byte + 1]) << 8));
  };
  const std::int32_t s0 = word_at(address);
  const std::int32_t s1 = word_at((address & 0xC0000) | ((address + 1) & 0x1FFFF));
  return s0 + (((s1 - s0) * fraction) >> 9);
}

// The position has moved to `next`; handles the bound it may have reached. Returns false if the
// voice stopped there.
inline bool Move(std::uint32_t previous, std::uint32_t& position, std::uint8_t& control,
                 std::uint8_t ramp, std::uint32_t start, std::uint32_t end, int& events) {
  using namespace voice_control;
  const bool backward = (control & kBackward) != 0;
  if ((ramp & ramp_control::kRollover) != 0) {
    // Rollover passes the bound and goes on; it signals only on the frame that crosses it, since
    // the position stays beyond the bound afterwards.
    const bool crossed =
        backward ? (previous > start && position <= start) : (previous < end && position >= end);
    if (crossed && (control & kIrqEnable) != 0) {
      control |= kIrqPending;
      events |= voice_event::kWavetableIrq;
    }
    return true;
  }
  if (backward ? position > start : position < end) return true;
  if ((control & kIrqEnable) != 0) {
    control |= kIrqPending;
    events |= voice_event::kWavetableIrq;
  }
  if ((control & kLoop) == 0) {
    // Rest on the bound, so a stopped voice holds its last sample.
    position = backward ? start : end;
    control |= kStopped;
    return false;
  }
  // Positions are unsigned 29-bit counters; the overshoot is kept so that the pitch stays exact.
  if ((control & kBidirectional) != 0) {
    position = backward ? start + (start - position) : end - (position - end);
    control ^= kBackward;
  } else {
    position = backward ? end - (start - position) : start + (position - end);
  }
  position &= kPositionMask;
  return true;
}

// One update of the volume ramp. Returns false if the ramp stopped at its limit.
inline bool Ramp(std::uint16_t& volume, std::uint8_t& ramp, const Voice& voice, int& events) {
  using namespace ramp_control;
  const int increment = voice.ramp_rate & 0x3F;
  const int low = voice.ramp_start << 4;
  const int high = voice.ramp_end << 4;
  int level = volume >> 4;
  bool at_limit;
  if ((ramp & kDown) == 0) {
    level += increment;
    at_limit = level >= high;
    if (at_limit) level = high;
  } else {
    level -= increment;
    at_limit = level <= low;
    if (at_limit) level = low;
  }
  bool runs = true;
  if (at_limit) {
    if ((ramp & kIrqEnable) != 0) {
      ramp |= kIrqPending;
      events |= voice_event::kRampIrq;
    }
    if ((ramp & kLoop) == 0) {
      ramp |= kStopped;
      runs = false;
    } else if ((ramp & kBidirectional) != 0) {
      ramp ^= kDown;
    } else {
      level = (ramp & kDown) != 0 ? high : low;
    }
  }
  level = std::clamp(level, 0, 4095);
  volume = static_cast<std::uint16_t>(level << 4 | (volume & 0xF));
  return runs;
}

// Frames an 8-bit voice going forwards can play before the step that reaches `end`: the smallest
// k with position + k * step >= end is the frame that meets the bound, so k - 1 frames are free.
inline int FramesBeforeBound(std::uint32_t position, std::uint32_t step, std::uint32_t end) {
  if (position >= end) return 0;
  if (step == 0) return std::numeric_limits<int>::max();
  return static_cast<int>(std::min<std::uint32_t>((end - position - 1) / step, 1u << 30));
}

// Plays `frames` frames of an 8-bit voice going forwards that reaches no bound meanwhile, into the
// accumulators; returns the position after them. Below the end a position cannot pass 2^29, as
// the end is a 29-bit value, so no wrap is needed.
inline std::uint32_t PlayStretch(const std::int8_t* bytes, std::uint32_t position,
                                 std::uint32_t step, std::int32_t factor_left,
                                 std::int32_t factor_right, std::int32_t* left, std::int32_t* right,
                                 int frames) {
  for (int i = 0; i < frames; ++i) {
    const std::uint32_t address = position >> 9;
    const std::int32_t fraction = static_cast<std::int32_t>(position & 0x1FF);
    const std::int32_t s0 = bytes[address];
    const std::int32_t sample = s0 * 256 + (((bytes[address + 1] - s0) * fraction) >> 1);
    left[i] += (sample * factor_left) >> 16;
    right[i] += (sample * factor_right) >> 16;
    position += step;
  }
  return position;
}

}  // namespace

VoiceEngine::VoiceEngine() {
  for (int v = 0; v < 4096; ++v) gain_[v] = GainOf(v);
  // Constant-power pan: right = sqrt(p / 15), left = sqrt((15 - p) / 15).
  for (int p = 0; p < 16; ++p) {
    pan_left_[p] = static_cast<std::uint32_t>(std::lround(std::sqrt((15 - p) / 15.0) * 65536));
    pan_right_[p] = static_cast<std::uint32_t>(std::lround(std::sqrt(p / 15.0) * 65536));
  }
}

VoiceEngine::Level VoiceEngine::StaticLevel(const Voice& voice, const SampleMemory& memory) const {
  const std::int32_t sample = Fetch(voice.control, voice.position, memory.signed_data());
  return {(sample * Factor(voice.volume, PanLeft(voice.pan))) >> 16,
          (sample * Factor(voice.volume, PanRight(voice.pan))) >> 16};
}

int VoiceEngine::Render(Voice& voice, const SampleMemory& memory, std::int32_t* left,
                        std::int32_t* right, int frames) const {
  const std::int8_t* bytes = memory.signed_data();
  const std::uint32_t pan_left = PanLeft(voice.pan);
  const std::uint32_t pan_right = PanRight(voice.pan);

  if (IsStatic(voice)) {
    // Nothing moves: the chip still outputs the sample under the position at the volume.
    const Level level = StaticLevel(voice, memory);
    if (level.left == 0 && level.right == 0) return 0;
    for (int i = 0; i < frames; ++i) {
      left[i] += level.left;
      right[i] += level.right;
    }
    return 0;
  }

  // Work on locals: the accumulators could alias the voice's fields as far as the compiler knows.
  std::uint32_t position = voice.position;
  std::uint8_t control = voice.control;
  std::uint8_t ramp = voice.ramp_control;
  std::uint16_t volume = voice.volume;
  std::uint16_t countdown = voice.ramp_countdown;
  const std::uint32_t step = voice.frequency >> 1;
  const std::uint32_t end = voice.end;
  const std::uint16_t period = RampPeriodFrames(voice.ramp_rate);
  bool runs = voice.Runs();
  bool ramps = voice.Ramps();
  std::int32_t factor_left = Factor(volume, pan_left);
  std::int32_t factor_right = Factor(volume, pan_right);
  int events = 0;
  int i = 0;

  while (i < frames) {
    // A stretch of frames at one volume that reach no bound can go without any check: it ends
    // before the frame whose ramp update or whose step onto the bound needs the full treatment.
    int stretch = frames - i;
    if (ramps) stretch = std::min<int>(stretch, countdown - 1);
    if (runs) {
      // The common case: an 8-bit voice playing forwards. Others go frame by frame.
      const bool plain = (control & (voice_control::kSixteenBit | voice_control::kBackward)) == 0 &&
                         (ramp & ramp_control::kRollover) == 0;
      stretch = plain ? std::min(stretch, FramesBeforeBound(position, step, end)) : 0;
    }
    if (stretch > 0) {
      if (runs) {
        position = PlayStretch(bytes, position, step, factor_left, factor_right, left + i,
                               right + i, stretch);
      } else {
        const std::int32_t sample = Fetch(control, position, bytes);
        const std::int32_t l = (sample * factor_left) >> 16;
        const std::int32_t r = (sample * factor_right) >> 16;
        for (int k = i; k < i + stretch; ++k) {
          left[k] += l;
          right[k] += r;
        }
      }
      i += stretch;
      if (ramps) countdown = static_cast<std::uint16_t>(countdown - stretch);
      continue;
    }

    // One frame in full: it may cross a bound or update the ramp.
    const std::int32_t sample = Fetch(control, position, bytes);
    left[i] += (sample * factor_left) >> 16;
    right[i] += (sample * factor_right) >> 16;
    ++i;
    if (runs) {
      const std::uint32_t previous = position;
      position = ((control & voice_control::kBackward) == 0 ? position + step : position - step) &
                 kPositionMask;
      runs = Move(previous, position, control, ramp, voice.start, end, events);
    }
    if (ramps && --countdown == 0) {
      countdown = period;
      ramps = Ramp(volume, ramp, voice, events);
      factor_left = Factor(volume, pan_left);
      factor_right = Factor(volume, pan_right);
    }
  }

  voice.position = position;
  voice.control = control;
  voice.ramp_control = ramp;
  voice.volume = volume;
  voice.ramp_countdown = countdown;
  return events;
}

}  // namespace vpc
