// The replay interrupt: the card's timer 1 at 625 Hz. Each interrupt counts, adds the tempo step
// to the tick accumulator and on a carry runs one tick; the 4th and 5th interrupts after a tick
// carry what it decided over to the card's voices. Interrupts stay disabled from entry to exit.
#include "player/player.h"

namespace player {

namespace {
constexpr std::uint8_t kTimer1Pending = 0x04;  // IRQ status bit 2
constexpr int kLevelFallInterrupts = 9;
constexpr std::uint16_t kRampDownPhase = 4;
constexpr std::uint16_t kUpdatePhase = 5;
}  // namespace

void Player::PlayerInterrupt() {
  cpu_.Cli();
  if ((card_.ReadStatus() & kTimer1Pending) != 0) {
    // Clearing and setting the enable bit acknowledges the timer.
    card_.Out(0x103, reg::kTimerControl);
    card_.Out(0x105, 0);
    card_.Out(0x105, 4);
    if (song_.paused != 1) {
      ++song_.interrupt_counter;
      for (int c = 0; c < channel_count_; ++c) {
        ChannelState& ch = channels_[c];
        const std::uint8_t command = ch.effect & 0x0F;
        if (command == 7) {
          ch.tremolo_active = 1;
        } else {
          ch.tremolo_active = 0;
          ch.tremolo_base = ch.volume;
        }
        if (command == 4 || command == 6) {
          ch.vibrato_active = 1;
        } else {
          ch.vibrato_active = 0;
          ch.vibrato_frequency = ch.frequency;
        }
        if (++ch.level_ticks == kLevelFallInterrupts) {
          ch.level_ticks = 0;
          if (ch.level != 0) --ch.level;
        }
      }
      // Counts on from 20 before the first tick, and stops short of wrapping round to 4 and 5
      // when no tick comes (tempo below 3).
      if (song_.stage_phase != 0xFFFF) ++song_.stage_phase;
      const std::uint32_t before = song_.tick_accumulator;
      song_.tick_accumulator += song_.tick_step;
      if (song_.tick_accumulator < before) {
        RunTick();
        if (tick_observer_) tick_observer_();
      } else if (song_.stage_phase == kRampDownPhase) {
        RampDownVoices();
      } else if (song_.stage_phase == kUpdatePhase) {
        UpdateVoices();
      }
    }
  }
  card_.ReadByte(reg::kIrqSource);
  // End of interrupt to both controllers, whatever the line.
  cpu_.Out8(0xA0, 0x20);
  cpu_.Out8(0x20, 0x20);
  // The return from the interrupt restores the interrupted code's flags.
}

void Player::RunTick() {
  song_.stage_phase = 0;
  if (song_.speed != 0) {
    if (--song_.tick_countdown == 0) {
      ReadRow();
      return;
    }
  }
  RunTickEffects();
}

void Player::RunTickEffects() {
  for (int c = 0; c < channel_count_; ++c) {
    ChannelState& ch = channels_[c];
    ++ch.tick_in_row;
    ch.previous_volume = ch.tremolo_active != 0 ? ch.tremolo_volume : ch.volume;
    ch.arpeggio_phase = ch.arpeggio_phase == 2 ? 0 : ch.arpeggio_phase + 1;
    if (ch.effect == 0) continue;
    TickCommand(c);
  }
}

}  // namespace player
