#include "platform/card/mixer.h"

#include <algorithm>

namespace vpc {

int Mixer::Mix(Voice* voices, int active, const SampleMemory& memory, bool audible,
               std::int16_t* stereo, int frames) {
  // A voice that neither moves nor ramps adds the same level to every frame: those levels start
  // the accumulators off, and only moving voices are rendered frame by frame.
  VoiceEngine::Level level{0, 0};
  for (int v = 0; v < active; ++v) {
    if (!VoiceEngine::IsStatic(voices[v])) continue;
    const VoiceEngine::Level voice_level = engine_.StaticLevel(voices[v], memory);
    level.left += voice_level.left;
    level.right += voice_level.right;
  }
  std::fill_n(left_.begin(), frames, level.left);
  std::fill_n(right_.begin(), frames, level.right);
  int events = 0;
  for (int v = 0; v < active; ++v) {
    if (VoiceEngine::IsStatic(voices[v])) continue;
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
