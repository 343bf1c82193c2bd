// The card's base port and interrupt line from the conventional ULTRASND variable
// (port,dma,dma,irq,irq; for instance 220,1,1,11,5) in a program's DOS environment block.
#include "player/player.h"

namespace player {

namespace {
constexpr std::uint16_t kEnvironmentLimit = 0x7FFF;  // the search never looks this far
constexpr std::size_t kValueLimit = 12;
}  // namespace

void Player::EnvFind(std::uint16_t prefix_segment, std::string_view name) {
  env_value_.fill(0);
  if (name.empty()) return;
  const std::uint16_t block = cpu_.Read16(prefix_segment, 0x2C);
  std::uint32_t text = 0;
  while (true) {
    // Compare the name with the start of this NAME=value text, byte for byte.
    bool match = true;
    std::uint32_t at = text;
    for (char c : name) {
      if (at >= kEnvironmentLimit) return;
      if (cpu_.Read8(block, static_cast<std::uint16_t>(at)) != static_cast<std::uint8_t>(c)) {
        match = false;
        break;
      }
      ++at;
    }
    if (match) {
      if (at >= kEnvironmentLimit) return;
      if (cpu_.Read8(block, static_cast<std::uint16_t>(at)) == '=') {
        ++at;
        for (std::size_t i = 0; i < kValueLimit; ++i, ++at) {
          const std::uint8_t c = cpu_.Read8(block, static_cast<std::uint16_t>(at));
          if (c == 0) break;
          env_value_[i] = static_cast<char>(c);
        }
        return;
      }
    }
    // On to the byte after this text's zero; a second zero in a row ends the block.
    at = text;
    while (true) {
      if (at >= kEnvironmentLimit) return;
      if (cpu_.Read8(block, static_cast<std::uint16_t>(at)) == 0) break;
      ++at;
    }
    text = at + 1;
    if (text >= kEnvironmentLimit) return;
    if (cpu_.Read8(block, static_cast<std::uint16_t>(text)) == 0) return;
  }
}

std::uint16_t Player::CardEnvPort(std::uint16_t prefix_segment) {
  EnvFind(prefix_segment, "ULTRASND");
  if (env_value_[0] == 0) return 0;
  const char digit = env_value_[1];  // the x of 2x0
  return digit >= '1' && digit <= '6' ? EnvPortTable[digit - '1'] : 0;
}

std::uint16_t Player::CardEnvIrq(std::uint16_t prefix_segment) {
  EnvFind(prefix_segment, "ULTRASND");
  if (env_value_[0] == 0) return 0;
  std::size_t at = 1;
  for (int commas = 0; commas < 3; ++at) {
    if (env_value_[at] == 0) return 0;
    if (env_value_[at] == ',') ++commas;
  }
  const char first = env_value_[at];
  const char second = env_value_[at + 1];
  if (first == 0) return 0;
  // A one-digit field may also end the value; anything that does not read as a line 0..15 is
  // answered like a missing variable.
  int line = second == ',' || second == 0 ? first - '0' : 10 + (second - '0');
  return line >= 0 && line <= 15 ? static_cast<std::uint16_t>(line) : 0;
}

}  // namespace player
