// Busy songs for the replay benchmark: every channel strikes a note on every other row, with
// looping samples, arpeggio, vibrato and volume slides in between.
#pragma once

#include <cstdint>
#include <vector>

namespace player_bench {

std::vector<std::uint8_t> BusySong(int channels);

}  // namespace player_bench
