// The player's replay state as plain records: one per sample, one per module channel and one for
// the song. The loader fills the sample records, PlayerStart resets the rest, and from then on the
// replay interrupt and the control operations are the only writers.
#pragma once

#include <array>
#include <cstdint>

namespace player {

// One channel's note of one pattern row as stored: instrument high nibble and period in bytes
// 0 and 1, instrument low nibble and command in byte 2, the command's parameter in byte 3.
using ModCell = std::array<std::uint8_t, 4>;

// What the loader keeps of one sample, and its mute switch.
struct SampleInfo {
  std::uint32_t card_address = 0;  // first byte in the card's memory (24 bits)
  std::uint16_t length = 0;        // bytes; 0 = empty (nothing in the card)
  std::uint16_t volume = 0;        // default volume as stored; the replay limits it to 64
  std::uint16_t finetune = 0;      // finetune byte as stored; the replay uses its low nibble
  std::uint16_t loop_start = 0;    // bytes from the sample start
  std::uint16_t loop_length = 0;   // bytes, clipped to the sample; above 2 means it loops
  std::uint16_t mute = 0;          // 1 = every channel playing this instrument is silent
};

// One module channel; channel i always plays on card voice i.
struct ChannelState {
  std::uint32_t sample_address = 0;   // card address of the instrument's sample
  std::uint16_t frequency = 0;        // card frequency value meant for the voice
  std::uint16_t volume = 0;           // 0..64
  std::uint16_t previous_volume = 0;  // effective volume as the tick began; 0 after a ramp-down
  std::uint16_t finetune_row = 0;     // row of PeriodTable for this channel's notes
  std::uint16_t loop_start = 0;       // bytes
  std::uint16_t loop_length = 0;      // bytes
  std::uint16_t end_offset = 0;       // voice end, bytes from the sample start
  std::uint16_t period = 0;           // pitch before vibrato and arpeggio
  std::uint16_t effect = 0;           // command in the low byte, parameter in the high byte
  std::uint8_t vibrato_position = 0;  // phase, one cycle per 256
  std::uint8_t vibrato_depth = 0;
  std::uint8_t vibrato_speed = 0;  // speed nibble times 16
  std::uint16_t porta_target = 0;  // where a tone portamento slides; a delayed note's period
  std::uint16_t porta_speed = 0;
  std::uint16_t tick_in_row = 0;  // 0 on the row's own tick
  std::uint16_t instrument = 0;   // 1..31, 0 before the first
  std::uint16_t previous_instrument = 0;
  std::array<std::uint16_t, 3> arpeggio_periods{};
  std::uint16_t arpeggio_phase = 0;
  std::uint16_t action = 0;         // after this tick: 0 nothing, 1 instrument only, 2 restart
  std::uint16_t loop_mode = 0;      // voice control value at the start: 0 once, 8 looping
  std::uint16_t sample_offset = 0;  // where the next restart or offset jump begins
  std::uint16_t level = 0;          // level meter
  std::uint16_t vibrato_frequency = 0;
  std::uint16_t vibrato_active = 0;
  std::uint8_t tremolo_position = 0;
  std::uint8_t tremolo_depth = 0;
  std::uint8_t tremolo_speed = 0;  // speed nibble times 16
  std::uint16_t tremolo_base = 0;  // the volume the tremolo swings around
  std::uint16_t tremolo_volume = 0;
  std::uint16_t tremolo_active = 0;
  std::uint16_t note_on_row = 0;  // the last row read struck a note here
  std::uint16_t glissando = 0;
  std::uint16_t arpeggio_was_active = 0;
  std::uint16_t pan = 0;               // 0 left .. 128 right
  std::uint16_t last_note_period = 0;  // as the cell gave it, moved by the portamentos
  std::uint16_t level_ticks = 0;       // interrupts towards the next fall of the meter
  std::uint16_t loop_jump_pending = 0;
  std::uint16_t loop_counter = 0;
  std::uint16_t loop_start_row = 0;
};

// The song as a whole. Fields documented where they differ from their plain meaning.
struct SongState {
  std::uint16_t speed = 6;           // ticks per row; 0 stops the rows
  std::uint8_t tempo = 125;          // beats per minute
  std::uint16_t tick_countdown = 1;  // ticks left to the next row step
  std::uint16_t next_row = 64;       // 64 or more: load the next order position first
  std::uint16_t next_position = 0;
  std::uint32_t row_pointer = 0;  // byte offset into the pattern block of the next row
  std::uint8_t break_pending = 0;
  std::uint16_t break_row = 0;
  std::uint16_t break_position = 0;
  std::uint8_t break_locked = 0;
  std::uint8_t delay_active = 0;
  std::uint8_t delay_count = 0;
  std::uint16_t delay_row = 0;
  std::uint16_t song_speed = 6;
  std::uint16_t song_tempo = 125;
  std::uint8_t stop_command_enabled = 1;
  std::uint8_t pan_commands_enabled = 1;
  std::uint8_t tempo_commands_enabled = 1;
  std::uint8_t vibrato_wave = 0;
  std::uint8_t vibrato_retrigger = 1;
  std::uint8_t tremolo_wave = 0;
  std::uint8_t tremolo_retrigger = 1;
  std::uint16_t song_looped = 0;
  std::uint8_t paused = 0;
  std::uint32_t tick_step = 0;         // fraction of a tick per interrupt, units of 2^-32
  std::uint32_t tick_accumulator = 0;  // a carry out of bit 31 runs a tick
  std::uint16_t stage_phase = 20;      // interrupts since the last tick
  std::uint32_t interrupt_counter = 0;
};

}  // namespace player
