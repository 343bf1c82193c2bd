// The row step: pattern loops and delays, the move to a new order position, and the reading of one
// cell per channel. It changes only the replay state; the voice stages take it to the card.
#include <algorithm>

#include "player/player.h"

namespace player {

namespace {
constexpr std::uint16_t kRowsPerPattern = 64;
constexpr std::uint8_t kRestartLimit = 120;  // a restart byte at or above it means position 0
}  // namespace

std::uint32_t Player::RowOffset(std::uint16_t position, std::uint16_t row) const {
  const std::uint32_t pattern = order_table_[position < 128 ? position : 0];
  return (pattern * 256 + static_cast<std::uint32_t>(row) * 4) * channel_count_;
}

void Player::LoadPosition(std::uint16_t position, std::uint16_t row) {
  position_number_.Store(static_cast<std::uint16_t>(position + 1));
  song_.next_row = row;
  song_.row_pointer = RowOffset(position, row);
}

void Player::ReadRow() {
  // The position being played, for jumps back within its pattern.
  const std::uint16_t number = position_number_.Load();
  const std::uint16_t playing = number == 0 ? 0 : static_cast<std::uint16_t>(number - 1);

  for (int c = 0; c < channel_count_; ++c) {
    ChannelState& ch = channels_[c];
    if (ch.loop_jump_pending != 1) continue;
    ch.loop_jump_pending = 0;
    song_.next_row = ch.loop_start_row;
    song_.row_pointer = RowOffset(playing, ch.loop_start_row);
  }
  if (song_.delay_active == 1) {
    if (--song_.delay_count == 0) {
      song_.delay_active = 0;
      ++song_.delay_row;
    }
    song_.next_row = song_.delay_row;
    song_.row_pointer = RowOffset(playing, song_.delay_row);
  }
  song_.tick_countdown = song_.speed;

  bool load = false;
  if (song_.delay_active == 0 && song_.break_pending == 1) {
    song_.break_pending = 0;
    song_.next_position = song_.break_position;
    load = true;
  } else if (song_.next_row >= kRowsPerPattern) {
    if (song_.next_position >= song_length_) {
      song_.next_position = restart_position_ < kRestartLimit ? restart_position_ : 0;
    }
    load = true;
  }
  if (load) {
    // Every way here leaves the position inside the 128-entry order table.
    if (song_.next_position >= 128) song_.next_position = 0;
    LoadPosition(song_.next_position, song_.break_row);
    song_.break_row = 0;
    ++song_.next_position;
  }

  current_row_.Store(song_.next_row);
  const std::uint32_t row_bytes = 4u * channel_count_;
  for (int c = 0; c < channel_count_; ++c) {
    ModCell cell{};
    const std::uint32_t at = song_.row_pointer + 4u * c;
    // Only the pattern block is read; without one (a failed load) every cell is empty.
    if (pattern_block_ != 0 && at + 4 <= pattern_bytes_) {
      for (std::uint32_t i = 0; i < cell.size(); ++i) {
        const std::uint32_t offset = at + i;
        cell[i] = cpu_.Read8(static_cast<std::uint16_t>(pattern_block_ + (offset >> 4)),
                             static_cast<std::uint16_t>(offset & 0x0F));
      }
    }
    ReadCell(c, cell);
  }
  ++song_.next_row;
  song_.row_pointer += row_bytes;
}

void Player::ReadCell(int c, const ModCell& cell) {
  ChannelState& ch = channels_[c];
  std::uint16_t instrument = static_cast<std::uint16_t>((cell[0] & 0xF0) + (cell[2] >> 4));
  std::uint16_t period = static_cast<std::uint16_t>((cell[0] << 8 | cell[1]) & 0x0FFF);
  const std::uint8_t command = cell[2] & 0x0F;
  const std::uint8_t parameter = cell[3];
  // A damaged cell's instrument above 31 has no sample entry: it reads as no instrument.
  if (instrument > kMaxSamples) instrument = 0;

  ch.previous_volume = ch.tremolo_active == 1 ? ch.tremolo_volume : ch.volume;
  bool has_note = false;
  if (song_.delay_active != 1) {
    bool instrument_changed = false;
    if (instrument != 0) {
      const SampleInfo& info = samples_[instrument - 1];
      ch.previous_instrument = ch.instrument;
      instrument_changed = ch.instrument != instrument;
      ch.instrument = instrument;
      ch.volume = std::min<std::uint16_t>(info.volume, 64);
      ch.tremolo_base = ch.volume;
      ch.action = 1;
      ch.sample_address = info.card_address;
      ch.finetune_row = info.finetune & 0x0F;
      ch.loop_mode = 0;
      ch.end_offset = info.length;
      ch.loop_start = info.loop_start;
      ch.loop_length = info.loop_length;
      if (ch.loop_length > 2) {
        ch.loop_mode = 8;
        if (static_cast<std::uint32_t>(ch.loop_start) + ch.loop_length <= info.length) {
          ch.end_offset = static_cast<std::uint16_t>(ch.loop_start + ch.loop_length);
        }
      }
    }
    ch.note_on_row = 0;
    // A new instrument without a note strikes it at the last note's period (0 on a channel that
    // never had a note, which the limits make PeriodMin: a silent note).
    if (period == 0 && instrument_changed) period = ch.last_note_period;
    if (period != 0 || instrument_changed) {
      has_note = true;
      ch.level_ticks = 0;
      period = std::clamp(period, period_min_, period_max_);
      ch.last_note_period = period;
      ch.note_on_row = 1;
      ch.porta_target = PeriodTable[ch.finetune_row][NoteIndex(period)];
      const bool delayed_note =
          command == 0x0E && (parameter >> 4) == 0x0D && (parameter & 0x0F) != 0;
      if (command == 3 || command == 5) {
        if (instrument_changed) ch.action = 2;
        if ((channel_mask_ >> c) & 1) ch.level = ch.volume;
      } else if (delayed_note) {
        ch.action = 0;  // the old note sounds on until the delay's tick
      } else {
        if (song_.vibrato_retrigger == 1) ch.vibrato_position = 0;
        if (song_.tremolo_retrigger == 1) ch.tremolo_position = 0;
        ch.action = 2;
        ch.period = ch.porta_target;
        ch.frequency = Freq(ch.period);
      }
    }
  }
  ch.arpeggio_phase = 0;
  ch.effect = static_cast<std::uint16_t>(command + 256 * parameter);
  if (!has_note && ch.arpeggio_was_active == 1) ch.frequency = Freq(ch.period);
  ch.arpeggio_was_active = 0;

  // A repeated row keeps its sample offset, retrigger, note cut and note delay from the first time.
  const std::uint8_t x = parameter >> 4;
  const bool once_only = command == 9 || (command == 0x0E && (x == 9 || x == 0x0C || x == 0x0D));
  if (!(song_.delay_active == 1 && once_only)) RowStartCommand(c);
  ch.tick_in_row = 0;
}

}  // namespace player
