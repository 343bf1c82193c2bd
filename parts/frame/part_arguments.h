// The part programs' command line: the card's base port and interrupt line as two letters, and
// for the last program the switch that skips its end scroller.
//
// Only the first character of the first two arguments counts, so "e5" means 'e'. The letters are
// offsets from 100: 'e' (101) to 'j' (106) pick one of the six base ports the card's jumpers
// allow, and an interrupt line is its letter minus 100 ('f' is line 2, 'o' line 11).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

// The card's base ports, numbered 1 to 6 from letter 'e'.
inline constexpr std::array<std::uint16_t, 6> SoundPortTable = {0x210, 0x220, 0x230,
                                                                0x240, 0x250, 0x260};
inline constexpr int kLetterBase = 100;
inline constexpr int kIrqLines = 16;  // 'd' to 's'

// The arguments as the runtime hands them over: runs of characters above the blank.
std::vector<std::string> SplitArguments(std::string_view tail);

struct PartArguments {
  char port_letter = 0;            // first character of argument 1 (0 if the argument is empty)
  char line_letter = 0;            // first character of argument 2
  bool skip_end_scroller = false;  // argument 3 is exactly "1" (last program only)
};

// Exactly `argument_count` arguments, or nothing.
std::optional<PartArguments> ParsePartArguments(const std::vector<std::string>& arguments,
                                                int argument_count);

// SoundPortTable[letter - 100], or nothing for a letter outside 'e' to 'j'.
std::optional<std::uint16_t> SoundPort(char letter);
// letter - 100, or nothing for a letter outside 'd' to 's' (lines 0 to 15).
std::optional<std::uint16_t> InterruptLine(char letter);

}  // namespace frame
