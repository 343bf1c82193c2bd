#include "fuzz/replay_input.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/modplay/modplay_core.h"

namespace fuzz {

int ReplayInput(const std::uint8_t* data, std::size_t size) {
  modplay::PlayConfig config;
  config.duration = static_cast<vpc::Nanos>(kReplaySeconds * vpc::kSecond);
  // A damaged module is what the part programs would go on playing.
  config.play_damaged = true;
  const modplay::PlayReport report =
      modplay::PlayModule(std::vector<std::uint8_t>(data, data + size), config, nullptr);
  if (report.machine_faults != 0) {
    // A wild address or a dead handler is a player bug even when the host survives it.
    std::fprintf(stderr, "the virtual PC logged %llu faults (load result %u)\n",
                 static_cast<unsigned long long>(report.machine_faults), report.load_result);
    std::abort();
  }
  return static_cast<int>(report.rows.size());
}

}  // namespace fuzz
