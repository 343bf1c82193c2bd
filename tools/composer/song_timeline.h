// When each row of a module plays, worked out the way the show's player steps through a song: the
// card's timer interrupts 625 times a second, each interrupt adds the tempo's tick step to a 32-bit
// accumulator, a carry runs one tick, and every `speed` ticks the row reader moves on, honouring
// the commands that change the song's course (speed and tempo, break, jump, pattern loop, pattern
// delay). Notes and sample playback do not matter here, so they are left out.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/modfile/mod_file.h"

namespace composer {

inline constexpr int kInterruptsPerSecond = 625;

// One row step: from `interrupt` on, the player's getters return `position` and `row`.
struct RowEvent {
  std::int64_t interrupt = 0;
  int position = 0;
  int row = 0;
  int speed = 0;
  int tempo = 0;
  bool wrapped = false;  // this step went back to a position already played (a loop of the song)
  double Seconds() const { return static_cast<double>(interrupt) / kInterruptsPerSecond; }
};

// Told about every tick, so that a renderer can play the notes along the same time line.
class TickObserver {
 public:
  virtual ~TickObserver() = default;
  // `pattern` and `row` are the row read on this tick, or null and -1 on a tick that reads no row;
  // `repeat` marks a row that a pattern delay reads again (its notes are not struck again).
  virtual void OnTick(std::int64_t interrupt, const modfile::Pattern* pattern, int row,
                      bool repeat) = 0;
};

class SongTimeline {
 public:
  // Steps the module's song for `seconds` of player time from the start.
  SongTimeline(const modfile::Module& module, double seconds, TickObserver* observer = nullptr);

  const std::vector<RowEvent>& Events() const { return events_; }

  // Index of the row event in force at `seconds` (-1 before the first row step, when the getters
  // read position 0, row 0).
  int EventAt(double seconds) const;
  // Seconds at which the event at `index` ends (the next row step), or the simulated span's end.
  double EndOf(int index) const;
  // Seconds at which the getters stop reading the position and row of the event at `index`: a
  // pattern delay reads the same row again in later row steps without changing either.
  double StateEndOf(int index) const;
  // The first row event at or after `seconds` (counting the one in force then) whose position and
  // row match; -1 for "any" in either. Returns the event index or -1 when none comes.
  int FindFrom(double seconds, int position, int row) const;
  // Seconds of the first row step that went back to an earlier position, or a negative value.
  double FirstWrapSeconds() const;

 private:
  struct ChannelLoop {
    bool jump_pending = false;
    int counter = 0;
    int start_row = 0;
    int command = 0;
    int parameter = 0;
  };

  void RunTick();
  void ReadRow();
  void RowStart(ChannelLoop& channel, const modfile::Cell& cell);
  void SetTempo(int tempo);

  const modfile::Module& module_;
  TickObserver* observer_;
  std::vector<ChannelLoop> channels_;
  std::vector<RowEvent> events_;
  double span_seconds_;
  std::int64_t interrupt_ = 0;
  std::uint32_t tick_step_ = 0;
  std::uint32_t accumulator_ = 0;
  int speed_ = 6;
  int tempo_ = 125;
  int tick_countdown_ = 1;
  int next_row_ = 64;
  int current_row_ = 0;
  int next_position_ = 0;
  int position_number_ = 0;
  int pattern_ = 0;
  bool break_pending_ = false;
  int break_row_ = 0;
  int break_position_ = 0;
  bool break_locked_ = false;
  bool delay_active_ = false;
  int delay_count_ = 0;
  int delay_row_ = 0;
  bool wrapped_ = false;
};

}  // namespace composer
