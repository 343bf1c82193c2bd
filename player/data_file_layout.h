// Layout of the show's data file: one music module per part program at a fixed byte offset, every
// byte scrambled with one XOR mask. The player's loader reads it; the data-file writer
// (tools/datafile) writes it.
#pragma once

#include <array>
#include <cstdint>

namespace datafile {

inline constexpr char kFileName[] = "veldoran.000";
inline constexpr std::uint8_t kScrambleMask = 0xA7;

// Show order: opening, rotozoom, tunnel, greetings, landscape, credits.
inline constexpr std::array<std::uint32_t, 6> kModuleOffsets = {0,      257096,  558022,
                                                                886492, 1346874, 1500638};

}  // namespace datafile
