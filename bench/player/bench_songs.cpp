/*
 * Builds a four-pattern module in memory and serialises it to bytes. Tone supplies looped sawtooth
 * samples, and BusySong fills the cells by arithmetic on pattern, row and channel. Nothing is
 * random, so a channel count fixes the module.
 */
#include "bench_songs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/modfile/mod_file.h"

namespace player_bench {

namespace {

modfile::Sample Tone(int length, int step) {
  modfile::Sample sample;
  sample.volume = 48;
  for (int i = 0; i < length; ++i) {
    sample.data.push_back(static_cast<std::int8_t>(((i * step) & 0xFF) - 128));
  }
  // Both fields count 16-bit words, and the loop ends with the data: 4000 bytes give 500 + 1500 =
  // 2000 words.
  sample.loop_start_words = length / 8;
  sample.loop_length_words = length / 2 - length / 8;
  return sample;
}

}  // namespace

std::vector<std::uint8_t> BusySong(int channels) {
  static constexpr int kPeriods[] = {856, 678, 570, 428, 339, 285, 214, 170};
  modfile::Module module;
  module.title = "bench";
  module.channels = channels;
  module.song_length = 4;
  for (int p = 0; p < 4; ++p) module.order[p] = p;
  for (int s = 0; s < 4; ++s) module.samples[s] = Tone(4000 + 2000 * s, 3 + 2 * s);
  module.patterns.assign(4, modfile::Pattern(channels));
  for (int p = 0; p < 4; ++p) {
    for (int row = 0; row < 64; ++row) {
      for (int c = 0; c < channels; ++c) {
        modfile::Cell& cell = module.patterns[p].At(row, c);
        if ((row + c) % 2 == 0) {
          cell.instrument = 1 + (row / 2 + c) % 4;
          // With row + c even, the index has p's parity: even patterns use 856, 570, 339 and 214.
          cell.period = kPeriods[(row + 3 * c + p) % 8];
        } else {
          static constexpr int kEffects[][2] = {{0x0, 0x37}, {0x4, 0x46}, {0xA, 0x02}, {0x0, 0x00}};
          cell.command = kEffects[(row / 2 + c) % 4][0];
          cell.parameter = kEffects[(row / 2 + c) % 4][1];
        }
      }
    }
  }
  std::string error;
  std::vector<std::uint8_t> bytes = modfile::WriteModule(module, &error);
  // An empty result ends the process, so callers never receive one.
  if (bytes.empty()) {
    std::fprintf(stderr, "bench song: %s\n", error.c_str());
    std::abort();
  }
  return bytes;
}

}  // namespace player_bench
