// A small song for the replay tests: two samples, cells placed by the test, played for a number
// of ticks with the replay state recorded at each.
#pragma once

#include <utility>
#include <vector>

#include "player_harness.h"

namespace player_test {

// Sample 1: 1000 words looping over all of them, volume 48. Sample 2: 200 words, no loop,
// volume 32.
inline ModuleBuilder TestSong(int channels = 4, int song_length = 1) {
  ModuleBuilder module(channels, channels == 4 ? "M.K." : channels == 6 ? "6CHN" : "8CHN");
  module.SongLength(song_length);
  for (int p = 0; p < song_length; ++p) module.Order(p, p);
  module.Sample(1, SampleSpec{.words = 1000,
                              .volume = 48,
                              .loop_start_words = 0,
                              .loop_length_words = 1000,
                              .first = 1});
  module.Sample(2, SampleSpec{.words = 200, .volume = 32, .first = 7});
  return module;
}

inline std::vector<TickRecord> Play(const ModuleBuilder& module, int ticks,
                                    player::PlayerBuild build = {}) {
  PlayerHarness h(build);
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    h.PlayTicks(ticks);
    h.player.PlayerStop();
  });
  return h.ticks;
}

}  // namespace player_test
