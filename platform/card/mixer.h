// The card's summing stage: every active voice of a block of frames into 32-bit left and right
// accumulators, saturated to the 16-bit stereo the DAC puts out. The real chip sums into 16 bits
// with no headroom, so loud mixes clip there too; saturating instead of wrapping is our choice.
#pragma once

#include <array>
#include <cstdint>

#include "platform/card/sample_memory.h"
#include "platform/card/voice.h"
#include "platform/card/voice_engine.h"

namespace vpc {

class Mixer {
 public:
  static constexpr int kBlockFrames = 256;

  // Renders `frames` (at most kBlockFrames) frames of voices [0, active) into `stereo`
  // (interleaved left, right). With `audible` false the voices still advance but the output is
  // silent. Returns the voice_event bits raised.
  int Mix(Voice* voices, int active, const SampleMemory& memory, bool audible, std::int16_t* stereo,
          int frames);

 private:
  VoiceEngine engine_;
  std::array<std::int32_t, kBlockFrames> left_{};
  std::array<std::int32_t, kBlockFrames> right_{};
};

}  // namespace vpc
