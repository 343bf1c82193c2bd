// One fuzz input: the bytes as a module file of the show's data file, loaded by the player and
// replayed for a few virtual seconds on a fresh virtual PC, the way a part program plays it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Virtual seconds of replay per input.
inline constexpr double kReplaySeconds = 2.0;

// Returns the number of row steps the replay made (0 when nothing loaded). Anything the player
// does wrong shows as a crash, a sanitizer report or a fault the virtual PC logged (which aborts).
int ReplayInput(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
