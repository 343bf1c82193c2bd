// libFuzzer entry: every input is a module file for the player's loader and replay.
#include <cstddef>
#include <cstdint>

#include "fuzz/replay_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ReplayInput(data, size);
  return 0;
}
