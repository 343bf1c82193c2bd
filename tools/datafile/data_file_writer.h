// Packs the six music modules into the show's data file at their fixed offsets, scrambled with the
// shared mask. The player's loader reads each module at its offset and has no length field to go
// by, so a module that runs into the next one's offset would corrupt it: the writer refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

// Returns the scrambled file image, or an empty vector with *error set when the module count is
// not six or a module would overrun the next program's offset.
std::vector<std::uint8_t> BuildDataFile(const std::vector<std::vector<std::uint8_t>>& modules,
                                        std::string* error);

// Reverses the scrambling of `size` bytes of an image from `offset` on.
std::vector<std::uint8_t> Descramble(const std::vector<std::uint8_t>& image, std::size_t offset,
                                     std::size_t size);

}  // namespace datafile
