// The two voice stages, the only code that programs the card's voices from the replay state:
// 6.4 ms after a tick the voices about to restart are ramped down to the floor, 1.6 ms later every
// voice gets its addresses, volume and frequency and the restarted voices start.
#include <algorithm>

#include "player/player.h"

namespace player {

namespace {
constexpr std::uint8_t kStop = 3;
constexpr std::uint8_t kRampUp = 0x00;
constexpr std::uint8_t kRampDown = 0x40;

std::uint8_t HighByte(std::uint16_t volume) { return static_cast<std::uint8_t>(volume >> 8); }
}  // namespace

std::uint16_t Player::CardVolume(std::uint16_t volume) const {
  // The card's volume is logarithmic in its top 12 bits; scaling both bytes by the fader keeps the
  // arithmetic to two 8-bit multiplications.
  const std::uint16_t entry = volume_table_[std::min<std::uint16_t>(volume, 64)];
  const std::uint32_t fade = FadeTable[std::min<std::uint16_t>(music_volume_.Load(), 64)];
  const std::uint32_t low = ((entry & 0xFF) * fade) >> 7;
  const std::uint32_t high = ((entry >> 8) * fade) >> 7;
  return static_cast<std::uint16_t>((high << 8) + low + kVolumeFloor);
}

void Player::RampDownVoices() {
  for (int c = 0; c < channel_count_; ++c) {
    ChannelState& ch = channels_[c];
    card_.SelectVoice(c);
    const bool offset_jump = offset_without_note_ && ch.action == 0 && ch.sample_offset != 0;
    if (ch.action != 2 && !offset_jump) continue;
    const std::uint16_t from = CardVolume(ch.previous_volume);
    ch.previous_volume = 0;
    card_.WriteByte(reg::kRampControl, kStop);
    // The ramp registers take a volume's high byte; a word write puts it there.
    card_.WriteWord(reg::kRampStart, std::min(from, kVolumeFloor));
    card_.WriteWord(reg::kRampEnd, std::max(from, kVolumeFloor));
    card_.WriteByte(reg::kRampControl, from >= kVolumeFloor ? kRampDown : kRampUp);
  }
}

void Player::UpdateVoices() {
  for (int c = 0; c < channel_count_; ++c) {
    ChannelState& ch = channels_[c];
    card_.SelectVoice(c);
    if (ch.action == 2) {
      card_.WriteByte(reg::kVoiceControl, kStop);
      card_.Delay();
      card_.WriteAddress(reg::kAddressHigh, ch.sample_address + ch.sample_offset);
      card_.Delay();
      // The same instrument again keeps the end and loop addresses already in the voice.
      if (ch.previous_instrument != ch.instrument) {
        card_.WriteAddress(reg::kEndHigh, ch.sample_address + ch.end_offset);
        card_.WriteAddress(reg::kLoopStartHigh, ch.sample_address + ch.loop_start);
        card_.WriteByte(reg::kVoiceControl, kStop);
      }
    } else if (offset_without_note_ && ch.action == 0 && ch.sample_offset != 0) {
      // Moves the running voice; a voice that had stopped stays stopped.
      card_.WriteAddress(reg::kAddressHigh, ch.sample_address + ch.sample_offset);
      card_.Delay();
    }

    std::uint16_t volume = ch.tremolo_active == 1 ? ch.tremolo_volume : ch.volume;
    if (volume != ch.previous_volume) ch.level = volume;
    const bool masked = ((channel_mask_ >> c) & 1) == 0;
    const bool muted =
        ch.instrument != 0 && ch.instrument <= kMaxSamples && samples_[ch.instrument - 1].mute == 1;
    if (masked || muted) {
      volume = 0;
      ch.level = 0;
    }
    const std::uint16_t from = CardVolume(ch.previous_volume);
    const std::uint16_t to = CardVolume(volume);
    card_.WriteByte(reg::kRampControl, kStop);
    if (HighByte(from) == HighByte(to)) {
      card_.WriteWord(reg::kVolume, to);
    } else {
      card_.WriteWord(reg::kRampStart, std::min(from, to));
      card_.WriteWord(reg::kRampEnd, std::max(from, to));
      card_.WriteByte(reg::kRampControl, from < to ? kRampUp : kRampDown);
    }
    card_.WriteWord(reg::kFrequency, ch.vibrato_active == 1 ? ch.vibrato_frequency : ch.frequency);
  }
  for (int c = 0; c < channel_count_; ++c) {
    ChannelState& ch = channels_[c];
    card_.SelectVoice(c);
    if (ch.action == 2) {
      card_.WriteByte(reg::kVoiceControl, static_cast<std::uint8_t>(ch.loop_mode));
      card_.Delay();
    }
    ch.action = 0;
    ch.sample_offset = 0;
  }
}

}  // namespace player
