// The effect commands: each one's row-start step (run by the row reader on the row's own tick) and
// its per-tick step (run on every later tick of the row). They change only the replay state,
// except the two pan commands, which set the voice's pan register at once.
#include <algorithm>

#include "player/player.h"

namespace player {

namespace {
// The effect word keeps the parameter in its high byte and the command in its low nibble.
std::uint8_t ParameterOf(const ChannelState& ch) {
  return static_cast<std::uint8_t>(ch.effect >> 8);
}

// Puts a remembered value back into the effect word without touching the command, so TickCommand
// later decodes it as if the row had spelled it out.
void SetParameter(ChannelState& ch, std::uint8_t p) {
  ch.effect = static_cast<std::uint16_t>((ch.effect & 0x00FF) | p << 8);
}
}  // namespace

// Takes the voice from 0 and a pan already in register form, 0 to 15. It does not disable
// interrupts itself, so a caller at main level would have to, as PlayerSetChannelPan does around
// its own select and write.
void Player::WritePanRegister(int c, std::uint8_t value) {
  card_.SelectVoice(c);
  card_.WriteByte(reg::kPan, value);
}

void Player::RowStartCommand(int c) {
  ChannelState& ch = channels_[c];
  const std::uint8_t command = ch.effect & 0x0F;
  const std::uint8_t p = ParameterOf(ch);
  const std::uint8_t x = p >> 4;
  const std::uint8_t y = p & 0x0F;
  switch (command) {
    case 0x0: {
      // The three periods are worked out once here and TickCommand only picks among them. Notes
      // above the table's index 60 are held there: n = 58 with x = 4 gives 60, not 62.
      const std::uint16_t n = NoteIndex(ch.last_note_period);
      const PeriodRow& row = PeriodTable[ch.finetune_row];
      ch.arpeggio_periods = {row[n], row[std::min(n + x, 60)], row[std::min(n + y, 60)]};
      break;
    }
    case 0x3: {
      // A zero parameter means the last speed again. Writing it back matters because the tick step
      // passes the parameter, not porta_speed: with 5 remembered, effect 0003h becomes 0503h.
      const std::uint8_t speed = p != 0 ? p : static_cast<std::uint8_t>(ch.porta_speed);
      ch.porta_speed = speed;
      SetParameter(ch, speed);
      break;
    }
    case 0x4: {
      // Depth and speed are remembered separately, so either nibble may be zero. The speed is kept
      // in the high nibble, ready to be joined to the depth: parameter 40h with depth 3 remembered
      // becomes 43h.
      ch.vibrato_depth = y != 0 ? y : ch.vibrato_depth;
      ch.vibrato_speed = x != 0 ? static_cast<std::uint8_t>(p & 0xF0) : ch.vibrato_speed;
      SetParameter(ch, static_cast<std::uint8_t>(ch.vibrato_speed | ch.vibrato_depth));
      break;
    }
    case 0x7: {
      ch.tremolo_depth = y != 0 ? y : ch.tremolo_depth;
      ch.tremolo_speed = x != 0 ? static_cast<std::uint8_t>(p & 0xF0) : ch.tremolo_speed;
      SetParameter(ch, static_cast<std::uint8_t>(ch.tremolo_speed | ch.tremolo_depth));
      break;
    }
    case 0x8: {
      if (song_.pan_commands_enabled == 0) break;
      const std::uint8_t pan = p == 0xA4 ? 0x40 : p;  // A4h is the format's "surround": middle
      // Pan runs from 0 to 80h; anything larger leaves both the stored pan and the register alone.
      // The middle, 40h, scales to 64 * 15 / 128 = 7, and 80h to 15.
      if (pan > 0x80) break;
      ch.pan = pan;
      WritePanRegister(c, static_cast<std::uint8_t>(pan * 15 / 128));
      break;
    }
    case 0x9:
      if (ch.note_on_row == 1 || offset_without_note_) {
        // The parameter counts 256-byte steps, and the result is held to the last byte before
        // end_offset: 20h asks for 8192, but with end_offset 5000 it becomes 4999. An end of 0
        // gives offset 0.
        const std::uint32_t offset = static_cast<std::uint32_t>(p) * 256;
        const std::uint32_t last = ch.end_offset == 0 ? 0 : ch.end_offset - 1u;
        ch.sample_offset = static_cast<std::uint16_t>(std::min(offset, last));
      }
      break;
    case 0xB:
      if (p <= song_.next_position) song_.song_looped = 1;
      song_.next_row = 63;  // the row step's own advance makes it 64: the pattern ends
      song_.next_position = p;
      song_.break_pending = 0;
      break;
    case 0xC:
      ch.volume = std::min<std::uint16_t>(p, 64);
      break;
    case 0xD: {
      if (song_.break_locked != 1) {
        song_.break_pending = 1;
        // A position jump run earlier on the same row has already put its target in next_position,
        // so the two combine: the break lands in the jump's position. Past the end of the song it
        // wraps to 0.
        song_.break_position = song_.next_position < song_length_ ? song_.next_position : 0;
        // The parameter reads as two decimal digits.
        const std::uint8_t q = std::min<std::uint8_t>(p, 0x63);
        // Both limits are needed: 25h gives row 25 and 63h gives 63, but 5Fh passes the first
        // limit and makes 50 + 15 = 65.
        song_.break_row = std::min<std::uint16_t>(10 * (q >> 4) + (q & 0x0F), 63);
      }
      // The lock covers one row start. TickCommand sets it while a pattern delay holds the break's
      // row, and the next break command is then skipped and clears it.
      song_.break_locked = 0;
      break;
    }
    case 0xE:
      ExtendedRowStart(c, x, y);
      break;
    case 0xF:
      SpeedOrTempo(p);
      break;
    default:  // 1, 2, 5, 6, A: per-tick only
      break;
  }
}

void Player::ExtendedRowStart(int c, std::uint8_t x, std::uint8_t y) {
  ChannelState& ch = channels_[c];
  switch (x) {
    case 0x1:
      ch.last_note_period = static_cast<std::uint16_t>(ch.last_note_period - y);
      // Both periods take the same step, so a difference between them survives until the limit is
      // reached, which makes them equal. With a minimum of 108, period 110 less 5 would be 105, so
      // both become 108.
      if (ch.period < y || ch.period - y < period_min_) {
        ch.period = period_min_;
        ch.last_note_period = period_min_;
      } else {
        ch.period = static_cast<std::uint16_t>(ch.period - y);
      }
      ch.frequency = Freq(ch.period);
      break;
    case 0x2:
      ch.period = static_cast<std::uint16_t>(ch.period + y);
      ch.last_note_period = static_cast<std::uint16_t>(ch.last_note_period + y);
      if (ch.period > period_max_) {
        ch.period = period_max_;
        ch.last_note_period = period_max_;
      }
      ch.frequency = Freq(ch.period);
      break;
    case 0x3:
      if (y <= 1) ch.glissando = y;
      break;
    case 0x4:
      if (y <= 7) {
        // Bit 2 of the argument turns retriggering off and the low two bits choose the waveform: 6
        // means waveform 2 without retrigger. The setting lives in song_, so it applies to every
        // channel.
        song_.vibrato_retrigger = y < 4 ? 1 : 0;
        song_.vibrato_wave = y & 3;
      }
      break;
    case 0x5:
      if (ch.note_on_row == 1) {
        ch.finetune_row = y;
        // The period is turned back into a note index and looked up again in the new finetune row,
        // so the note stays the same and only its tuning changes.
        ch.period = PeriodTable[y][NoteIndex(ch.period)];
        ch.frequency = Freq(ch.period);
      }
      break;
    case 0x6:
      // Argument 0 marks the loop's start; another value is the number of repeats. With 2, the
      // first pass loads 2 and jumps, the second counts down to 1 and jumps, and the third reaches
      // 0 and goes on, so the section plays three times.
      if (y == 0) {
        ch.loop_start_row = current_row_.Load();
      } else if (ch.loop_counter != 0) {
        if (--ch.loop_counter != 0) ch.loop_jump_pending = 1;
      } else {
        ch.loop_counter = y;
        ch.loop_jump_pending = 1;
      }
      break;
    case 0x7:
      if (y <= 7) {
        song_.tremolo_retrigger = y < 4 ? 1 : 0;
        song_.tremolo_wave = y & 3;
      }
      break;
    case 0x8:
      if (song_.pan_commands_enabled == 0) break;
      WritePanRegister(c, y);
      ch.pan = static_cast<std::uint16_t>(y * 128 / 15);
      break;
    case 0xA:
      ch.volume = std::min<std::uint16_t>(ch.volume + y, 64);
      break;
    case 0xB:
      ch.volume = ch.volume < y ? 0 : static_cast<std::uint16_t>(ch.volume - y);
      break;
    default:  // 0, 9, C, D, E, F: nothing at the row's start
      break;
  }
}

// Values above 31 are tempos if tempo commands are enabled; all others are speeds. A zero gets
// through, as speed 0, only when the stop command is enabled. song_tempo and song_speed record
// what the song asked for, so that PlayerRestoreTiming can undo an outside change.
void Player::SpeedOrTempo(std::uint8_t p) {
  if (p == 0 && song_.stop_command_enabled != 1) return;
  if (p > 31 && song_.tempo_commands_enabled == 1) {
    song_.tempo = p;
    song_.song_tempo = p;
    song_.tick_step = TickStepForTempo(p);
    return;
  }
  song_.speed = p;
  song_.tick_countdown = p;
  song_.song_speed = p;
}

void Player::TickCommand(int c) {
  ChannelState& ch = channels_[c];
  const std::uint8_t command = ch.effect & 0x0F;
  const std::uint8_t p = ParameterOf(ch);
  const std::uint8_t x = p >> 4;
  const std::uint8_t y = p & 0x0F;
  switch (command) {
    case 0x0:
      if (p != 0) {
        ch.arpeggio_was_active = 1;
        // Only the frequency changes; the period stays, so the arpeggio leaves the channel's base
        // pitch intact.
        ch.frequency = Freq(ch.arpeggio_periods[ch.arpeggio_phase]);
      }
      break;
    case 0x1:
      ch.period = ch.period < p || ch.period - p < period_min_
                      ? period_min_
                      : static_cast<std::uint16_t>(ch.period - p);
      ch.last_note_period = ch.period;
      ch.frequency = Freq(ch.period);
      break;
    case 0x2:
      ch.period = static_cast<std::uint16_t>(std::min<std::uint32_t>(ch.period + p, period_max_));
      ch.last_note_period = ch.period;
      ch.frequency = Freq(ch.period);
      break;
    case 0x3:
      TonePortamento(c, p, true);
      break;
    case 0x4:
      Vibrato(c, x, y);
      break;
    case 0x5:
      // The parameter belongs to the volume slide here, so the portamento speed has to come from
      // the channel's memory.
      VolumeSlide(c, x - y);
      TonePortamento(c, ch.porta_speed, false);
      break;
    case 0x6:
      VolumeSlide(c, x - y);
      Vibrato(c, ch.vibrato_speed >> 4, ch.vibrato_depth);
      break;
    case 0x7:
      Tremolo(c, x, y);
      break;
    case 0xA:
      // An upward slide wins when both nibbles are set, unlike commands 5 and 6, which use the
      // difference: 32h adds 3 here but 1 there.
      if (x != 0) {
        ch.volume = std::min<std::uint16_t>(ch.volume + x, 64);
      } else {
        ch.volume = ch.volume < y ? 0 : static_cast<std::uint16_t>(ch.volume - y);
      }
      break;
    case 0xD:
      if (song_.delay_active == 1) song_.break_locked = 1;
      break;
    case 0xE:
      ExtendedTick(c, x, y);
      break;
    default:  // 8, 9, B, C, F act at the row's start only
      break;
  }
}

void Player::ExtendedTick(int c, std::uint8_t x, std::uint8_t y) {
  ChannelState& ch = channels_[c];
  switch (x) {
    case 0x9:
      // Clearing the counter makes the retrigger repeat: with y = 3 it fires at 3 and then counts
      // from 0 again.
      if (y == ch.tick_in_row) {
        ch.tick_in_row = 0;
        ch.action = 2;
      }
      break;
    case 0xC:
      if (y == ch.tick_in_row) ch.volume = 0;
      break;
    case 0xD:
      if (ch.note_on_row == 1 && y == ch.tick_in_row) {
        ch.action = 2;
        ch.period = ch.porta_target;
        ch.frequency = Freq(ch.porta_target);
      }
      break;
    case 0xE:
      // A delay already running is not restarted, so neither a repeat of the row nor another
      // channel's command can extend it.
      if (song_.delay_active != 1 && y != 0) {
        song_.delay_count = static_cast<std::uint8_t>(y + 1);
        song_.delay_active = 1;
        song_.delay_row = current_row_.Load();
      }
      break;
    default:
      break;
  }
}

// Moves the period towards porta_target and stops exactly on it: from 428 to 404 at speed 10 it
// goes 418, 408, 404.
void Player::TonePortamento(int c, std::uint16_t speed, bool glissando_form) {
  ChannelState& ch = channels_[c];
  if (glissando_form && ch.period == ch.porta_target) {
    ch.frequency = Freq(ch.period);
    return;
  }
  if (ch.period < ch.porta_target) {
    ch.period =
        static_cast<std::uint16_t>(std::min<std::uint32_t>(ch.period + speed, ch.porta_target));
  } else if (ch.period > ch.porta_target) {
    ch.period = ch.period < speed || ch.period - speed < ch.porta_target
                    ? ch.porta_target
                    : static_cast<std::uint16_t>(ch.period - speed);
  }
  ch.last_note_period = ch.period;
  if (glissando_form && ch.glissando == 1) {
    // Only the frequency is rounded to a note. The period keeps its exact value, since a slow
    // slide rounded back each tick might never leave its note.
    ch.frequency = Freq(PeriodTable[ch.finetune_row][NoteIndex(ch.period)]);
  } else {
    ch.frequency = Freq(ch.period);
  }
}

void Player::Vibrato(int c, std::uint8_t speed, std::uint8_t depth) {
  ChannelState& ch = channels_[c];
  // The 8-bit position wraps by itself: bit 7 is the half of the wave and bits 2 to 6 index its 32
  // entries. Speed 8 adds 32 a tick, a full cycle in 8 ticks.
  ch.vibrato_position = static_cast<std::uint8_t>(ch.vibrato_position + 4 * speed);
  const bool second_half = (ch.vibrato_position & 0x80) != 0;
  int v = (*Waveforms[song_.vibrato_wave & 3])[(ch.vibrato_position >> 2) & 31];
  // Waveform 1 runs mirrored in this half; the mask turns 256 back into 0 when v is 0.
  if (second_half && song_.vibrato_wave == 1) v = (256 - v) & 0xFF;
  int delta = (v * depth) >> 7;
  if (!second_half) delta = -delta;  // the period goes down first: the pitch rises first
  const int q = std::clamp<int>(ch.period + delta, period_min_, period_max_);
  ch.vibrato_frequency = Freq(static_cast<std::uint16_t>(q));
}

void Player::Tremolo(int c, std::uint8_t speed, std::uint8_t depth) {
  ChannelState& ch = channels_[c];
  ch.tremolo_position = static_cast<std::uint8_t>(ch.tremolo_position + 4 * speed);
  const bool second_half = (ch.tremolo_position & 0x80) != 0;
  int v = (*Waveforms[song_.tremolo_wave & 3])[(ch.tremolo_position >> 2) & 31];
  if (!second_half && song_.tremolo_wave == 1) v = (256 - v) & 0xFF;
  int delta = (v * depth) >> 7;
  if (!second_half) delta = -delta;  // the volume goes down first
  // The swing is taken from tremolo_base and stored apart, so ch.volume is not worn down tick by
  // tick. Base 10 with v = 255 and depth 8 gives 10 - 15, held at 0.
  ch.tremolo_volume = static_cast<std::uint16_t>(std::clamp<int>(ch.tremolo_base + delta, 0, 64));
}

void Player::VolumeSlide(int c, int amount) {
  ChannelState& ch = channels_[c];
  ch.volume = static_cast<std::uint16_t>(std::clamp<int>(ch.volume + amount, 0, 64));
}

}  // namespace player
