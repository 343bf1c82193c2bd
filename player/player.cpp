#include "player/player.h"

#include <algorithm>

namespace player {

Player::Player(vpc::Cpu& cpu, PlayerBuild build)
    : cpu_(cpu),
      offset_without_note_(build.offset_without_note),
      image_data_(build.image_data),
      card_(cpu),
      current_row_(cpu),
      position_number_(cpu),
      music_volume_(cpu, 64) {}

std::uint16_t Player::Freq(std::uint16_t period) const {
  return period < kPeriodCount ? freq_table_[period] : 0;
}

std::uint16_t Player::NoteIndex(std::uint16_t period) {
  return period < kPeriodCount ? static_cast<std::uint16_t>(NoteOfPeriod[period] / 2) : 0;
}

std::uint16_t Player::Observe(std::uint16_t value) {
  // A main-level look at what the interrupt writes: it costs a little time, and a busy-wait on a
  // getter said through SpinUntil lets time move on to the next interrupt.
  cpu_.ObserveShared();
  return value;
}

ChannelState* Player::Channel(std::uint16_t channel) {
  if (channel < 1 || channel > kMaxChannels) return nullptr;
  return &channels_[channel - 1];
}

const SampleInfo* Player::Sample(std::uint16_t sample) const {
  return sample < kMaxSamples ? &samples_[sample] : nullptr;
}

}  // namespace player
