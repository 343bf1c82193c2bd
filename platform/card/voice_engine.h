// The per-voice work of the synthesizer, one frame at a time over a block of frames: fetch and
// interpolate the sample under the position, scale it by the logarithmic volume and the pan, move
// the position and handle its boundary (loop, reverse, stop, rollover), run the volume ramp.
#pragma once

#include <array>
#include <cstdint>

#include "platform/card/sample_memory.h"
#include "platform/card/voice.h"

namespace vpc {

// What a block of frames raised; the card turns these into its interrupt output.
namespace voice_event {
inline constexpr int kWavetableIrq = 1;
inline constexpr int kRampIrq = 2;
}  // namespace voice_event

class VoiceEngine {
 public:
  VoiceEngine();

  // What a voice that neither moves nor ramps adds to each frame, left and right.
  struct Level {
    std::int32_t left;
    std::int32_t right;
  };
  static bool IsStatic(const Voice& voice) { return !voice.Runs() && !voice.Ramps(); }
  Level StaticLevel(const Voice& voice, const SampleMemory& memory) const;

  // Adds `frames` frames of `voice` into the accumulators and advances it by as many frames.
  // Returns the voice_event bits raised meanwhile.
  int Render(Voice& voice, const SampleMemory& memory, std::int32_t* left, std::int32_t* right,
             int frames) const;

  // Linear gain of a 12-bit volume, 24-bit fixed point: (256 + mantissa) << exponent, 0 at 0.
  std::uint32_t Gain(int volume12) const { return gain_[volume12]; }
  // Channel gains of a pan position, 16-bit fixed point (65536 = 1).
  std::uint32_t PanLeft(int pan) const { return pan_left_[pan & 15]; }
  std::uint32_t PanRight(int pan) const { return pan_right_[pan & 15]; }
  // Channel factor of a volume register value at a pan gain, 16-bit fixed point; at most 65408,
  // so a 16-bit sample times a factor fits 32 bits.
  std::int32_t Factor(std::uint16_t volume, std::uint32_t pan_gain) const {
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(gain_[volume >> 4]) * pan_gain) >>
                                     24);
  }

 private:
  std::array<std::uint32_t, 4096> gain_;
  std::array<std::uint32_t, 16> pan_left_;
  std::array<std::uint32_t, 16> pan_right_;
};

}  // namespace vpc
