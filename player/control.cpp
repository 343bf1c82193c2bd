// The control interface: small reads and writes of the replay state while the interrupt plays.
// Reads of what the interrupt writes are poll points (a busy-wait on them lets time pass); the
// writes that touch the card's select latches run with interrupts disabled.
#include <algorithm>

#include "player/player.h"

namespace player {

// Loading a module sets this to 64 once the file has been opened, so a volume meant for a new
// module has to be set after the load.
void Player::PlayerSetVolume(std::uint16_t volume) { music_volume_.Store(volume); }

std::uint16_t Player::PlayerGetVolume() { return music_volume_.Load(); }

std::uint16_t Player::PlayerGetRow() { return current_row_.Load(); }

// The stored number counts from one and 0 means no position yet, so both 0 and 1 are answered as
// position 0.
std::uint16_t Player::PlayerGetPosition() {
  const std::uint16_t number = position_number_.Load();
  return number == 0 ? 0 : static_cast<std::uint16_t>(number - 1);
}

// Positions count from zero here. With a song length of 6, position 5 is accepted (5 + 1 <= 6) and
// 6 leaves everything as it was. Interrupts are enabled on return, whatever their state on entry.
void Player::PlayerSetPosition(std::uint16_t position) {
  cpu_.Cli();
  // The sum is made in 32 bits, so 65535 becomes 65536 and is refused instead of wrapping round to
  // 0.
  if (static_cast<std::uint32_t>(position) + 1 <= song_length_) {
    song_.next_position = static_cast<std::uint16_t>(position + 1);
    position_number_.Store(static_cast<std::uint16_t>(position + 1));
    song_.row_pointer = RowOffset(position, 0);
    song_.next_row = 0;
    // Both the voice and its volume ramp are stopped, on every voice and not just the module's
    // channels, so nothing from the old position rings on.
    for (int voice = kVoices - 1; voice >= 0; --voice) {
      card_.SelectVoice(voice);
      card_.WriteByte(reg::kVoiceControl, 3);
      card_.WriteByte(reg::kRampControl, 3);
    }
    for (int c = 0; c < channel_count_; ++c) {
      ChannelState& ch = channels_[c];
      ch.instrument = 0;
      ch.previous_instrument = 0;
      ch.volume = 0;
      ch.level = 0;
      ch.loop_jump_pending = 0;
      ch.loop_counter = 0;
      // The interrupt derives its tremolo and vibrato flags from the low four bits of this field,
      // so 0 ends both at the next unpaused interrupt.
      ch.effect = 0;
      ch.tick_in_row = 0;
    }
    song_.delay_active = 0;
    song_.delay_count = 0;
    song_.delay_row = 0;
  }
  cpu_.Sti();
}

// While tremolo runs (command 7), the modulated volume is reported in place of the channel's own.
std::uint16_t Player::PlayerGetChannelVolume(std::uint16_t channel) {
  const ChannelState* ch = Channel(channel);
  if (ch == nullptr) return 0;
  return Observe(ch->tremolo_active == 1 ? ch->tremolo_volume : ch->volume);
}

// 61 stands for no note: it answers both a null channel and a channel whose last period is 0.
std::uint16_t Player::PlayerGetChannelNote(std::uint16_t channel) {
  const ChannelState* ch = Channel(channel);
  if (ch == nullptr) return 61;
  return Observe(ch->last_note_period == 0 ? 61 : NoteIndex(ch->last_note_period));
}

std::uint16_t Player::PlayerGetChannelEffect(std::uint16_t channel) {
  const ChannelState* ch = Channel(channel);
  return ch == nullptr ? 0 : Observe(ch->effect);
}

std::uint16_t Player::PlayerGetChannelCount() const { return channel_count_; }

// The counter advances 625 times a second and stands still while paused is 1, so this is playing
// time. The 16-bit result starts again from 0 after 65536 seconds, a little over 18 hours.
std::uint16_t Player::PlayerGetSeconds() {
  cpu_.Cli();
  const std::uint32_t count = song_.interrupt_counter;
  cpu_.Sti();
  return Observe(static_cast<std::uint16_t>(count / 625));
}

// The low 16 bits of the interrupt count divided by 8, about 78 steps a second; PlayerGetClockHigh
// returns the 16 bits above them.
std::uint16_t Player::PlayerGetClock() {
  cpu_.Cli();
  const std::uint32_t count = song_.interrupt_counter;
  cpu_.Sti();
  return Observe(static_cast<std::uint16_t>(count >> 3));
}

std::uint16_t Player::PlayerGetClockHigh() {
  cpu_.Cli();
  const std::uint32_t count = song_.interrupt_counter;
  cpu_.Sti();
  return Observe(static_cast<std::uint16_t>(count >> 19));
}

std::uint16_t Player::PlayerGetPattern() {
  const std::uint16_t number = position_number_.Load();
  // The clamp keeps the index at 127 or below, the order table's last entry.
  return number == 0 ? 0 : order_table_[std::min<std::uint16_t>(number, 128) - 1];
}

std::uint16_t Player::PlayerGetSpeed() { return Observe(song_.speed); }

std::uint16_t Player::PlayerGetTempo() { return Observe(song_.tempo); }

std::uint16_t Player::PlayerGetChannelInstrument(std::uint16_t channel) {
  const ChannelState* ch = Channel(channel);
  return ch == nullptr ? 0 : Observe(ch->instrument);
}

// A song length of 0 gives 255, because the subtraction is cut to 8 bits.
std::uint16_t Player::PlayerGetLastPosition() const {
  return static_cast<std::uint8_t>(song_length_ - 1);
}

std::uint16_t Player::PlayerGetSampleLength(std::uint16_t sample) const {
  const SampleInfo* info = Sample(sample);
  return info == nullptr ? 0 : info->length;
}

std::uint16_t Player::PlayerGetSampleFinetune(std::uint16_t sample) const {
  const SampleInfo* info = Sample(sample);
  if (info == nullptr) return 0;
  // Finetunes from 8 to 15 are the negative half of a four-bit signed number: 15 becomes FFFFh,
  // which is -1, and 8 becomes FFF8h, which is -8.
  return info->finetune >= 8 ? static_cast<std::uint16_t>(info->finetune | 0xFFF8) : info->finetune;
}

std::uint16_t Player::PlayerGetSampleVolume(std::uint16_t sample) const {
  const SampleInfo* info = Sample(sample);
  return info == nullptr ? 0 : info->volume;
}

std::uint16_t Player::PlayerGetSampleLoopStart(std::uint16_t sample) const {
  const SampleInfo* info = Sample(sample);
  return info == nullptr ? 0 : info->loop_start;
}

std::uint16_t Player::PlayerGetSampleLoopEnd(std::uint16_t sample) const {
  const SampleInfo* info = Sample(sample);
  if (info == nullptr) return 0;
  const std::uint32_t end = static_cast<std::uint32_t>(info->loop_start) + info->loop_length;
  // An end of 2 or less means no loop, as modules mark an unlooped sample with a start of 0 and a
  // length of one word.
  return end <= 2 ? 0 : static_cast<std::uint16_t>(end);
}

void Player::PlayerSetChannelMask(std::uint16_t mask) {
  // Only the low eight bits come from the caller; bits 8 to 11 are always set, so a mask of 5 is
  // stored as 0F05h.
  channel_mask_ = static_cast<std::uint16_t>(0x0F00 + (mask & 0xFF));
}

std::uint16_t Player::PlayerGetChannelHit(std::uint16_t channel) {
  const ChannelState* ch = Channel(channel);
  return ch == nullptr ? 0 : Observe(ch->note_on_row);
}

// The interrupt lowers the level by one every ninth count, about 69 times a second, until it
// reaches 0.
std::uint16_t Player::PlayerGetChannelLevel(std::uint16_t channel) {
  const ChannelState* ch = Channel(channel);
  return ch == nullptr ? 0 : Observe(ch->level);
}

void Player::PlayerSetInstrumentMute(std::uint16_t instrument, std::uint16_t flag) {
  if (instrument < 1 || instrument > kMaxSamples) return;
  samples_[instrument - 1].mute = static_cast<std::uint8_t>(flag);
}

// Pan runs from -64 to 64 and is stored with 64 added; the upper byte of the field is kept.
void Player::PlayerSetChannelPan(std::uint16_t channel, std::int16_t pan) {
  ChannelState* ch = Channel(channel);
  if (ch == nullptr) return;
  const auto stored = static_cast<std::uint8_t>(pan + 64);
  ch->pan = static_cast<std::uint16_t>((ch->pan & 0xFF00) | stored);
  cpu_.Cli();
  card_.SelectVoice(channel - 1);
  // Scales 0..128 to the card's 0..15: -64 gives 0, the centre 64 * 30 >> 8 = 7, and 64 gives 128
  // * 30 >> 8 = 15.
  card_.WriteByte(reg::kPan, static_cast<std::uint8_t>((stored * 30) >> 8));
  cpu_.Sti();
}

std::int16_t Player::PlayerGetChannelPan(std::uint16_t channel) {
  const ChannelState* ch = Channel(channel);
  if (ch == nullptr) return 0;
  return static_cast<std::int16_t>(Observe(ch->pan) - 64);
}

// Tempo and tick step change together with interrupts disabled, so no interrupt sees one without
// the other. The song's own tempo is untouched, which lets PlayerRestoreTiming return to it.
void Player::PlayerSetTempo(std::uint16_t tempo) {
  cpu_.Cli();
  song_.tempo = static_cast<std::uint8_t>(tempo);
  song_.tick_step = TickStepForTempo(song_.tempo);
  cpu_.Sti();
}

void Player::PlayerSetSpeed(std::uint16_t ticks) {
  cpu_.Cli();
  song_.speed = static_cast<std::uint8_t>(ticks);
  // Restarting the countdown makes the next row come a full new row length from now. A speed of 0
  // stops rows from being read, while tick effects go on.
  song_.tick_countdown = static_cast<std::uint8_t>(ticks);
  cpu_.Sti();
}

void Player::PlayerRestoreTiming() {
  cpu_.Cli();
  song_.tempo = static_cast<std::uint8_t>(song_.song_tempo);
  song_.tick_step = TickStepForTempo(song_.tempo);
  song_.speed = song_.song_speed;
  song_.tick_countdown = song_.song_speed;
  cpu_.Sti();
}

void Player::PlayerPause(std::uint16_t flag) {
  song_.paused = static_cast<std::uint8_t>(flag);
  card_.WriteMix(song_.paused != 0 ? 0x0B : 0x09);
}

std::uint16_t Player::PlayerGetLooped() { return Observe(song_.song_looped); }

void Player::PlayerSetStopCommand(std::uint16_t flag) {
  song_.stop_command_enabled = static_cast<std::uint8_t>(flag);
}

void Player::PlayerSetPanCommands(std::uint16_t flag) {
  song_.pan_commands_enabled = static_cast<std::uint8_t>(flag);
}

// Searches all 128 order entries, including those past the song length, just as the loader does
// when it sizes the pattern block.
std::uint16_t Player::PlayerGetLastPattern() const {
  return *std::max_element(order_table_.begin(), order_table_.end());
}

void Player::PlayerSetTempoCommands(std::uint16_t flag) {
  song_.tempo_commands_enabled = static_cast<std::uint8_t>(flag);
}

std::uint16_t Player::PlayerGetSampleCount() const { return sample_count_; }

}  // namespace player
