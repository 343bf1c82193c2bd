#include "platform/card/mixer.h"

#include <algorithm>

namespace vpc {

int Mixer::Mix(Voice* voices, int active, const SampleMemory& memory, bool audible,
               std::int16_t* stereo, int frames) {
  std::fill_n(left_.begin(), frames, 0);
  std::fill_n(right_.begin(), frames, 0);
  int events = 0;
  for (int v = 0; v < active; ++v) {
    events |= engine_.Render(voices[v], memory, left_.data(), right_.data(), frames);
  }
  if (!audible) {
    std::fill_n(stereo, 2 * frames, std::int16_t{0});
    return events;
  }
  for (int i = 0; i < frames; ++i) {
    stereo[2 * i] = static_cast<std::int16_t>(std::clamp(left_[i], -32768, 32767));
    stereo[2 * i + 1] = static_cast<std::int16_t>(std::clamp(right_[i], -32768, 32767));
  }
  return events;
}

}  // namespace vpc
