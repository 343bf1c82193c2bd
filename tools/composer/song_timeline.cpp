/*
 * Plays the song through once in the constructor and keeps one event per row step; the queries
 * then only search that list, which is ordered by interrupt. RunTick either lets ReadRow move on
 * or does the work between rows. ReadRow first settles what earlier rows left pending (loop jumps,
 * then delay, then break or position change), then passes the cells to RowStart, whose commands
 * set up the next call. Channels run in order, so a later one can override an earlier one.
 */
#include "tools/composer/song_timeline.h"

#include <algorithm>

namespace composer {

SongTimeline::SongTimeline(const modfile::Module& module, double seconds, TickObserver* observer)
    : module_(module), observer_(observer), channels_(module.channels), span_seconds_(seconds) {
  // tick_step_ is 0 until this runs, and no tick would come. At 125 the step is 0.08 of the
  // accumulator's range, so the first carry falls on interrupt 13.
  SetTempo(125);
  const std::int64_t last = static_cast<std::int64_t>(seconds * kInterruptsPerSecond);
  for (interrupt_ = 1; interrupt_ <= last; ++interrupt_) {
    const std::uint32_t before = accumulator_;
    accumulator_ += tick_step_;
    if (accumulator_ < before) RunTick();  // carry out of bit 31
  }
}

void SongTimeline::SetTempo(int tempo) {
  tempo_ = tempo;
  // Whole ticks a second only: the fraction of 2 * tempo / 5 is dropped.
  const std::uint64_t ticks_per_second = static_cast<std::uint64_t>((2 * tempo) / 5);
  tick_step_ = static_cast<std::uint32_t>((ticks_per_second << 32) / kInterruptsPerSecond);
}

void SongTimeline::RunTick() {
  // Speed 0 stops the countdown: ticks go on but no further row is read.
  if (speed_ != 0) {
    tick_countdown_ = (tick_countdown_ - 1) & 0xFFFF;
    if (tick_countdown_ == 0) {
      ReadRow();
      return;
    }
  }
  if (observer_ != nullptr) observer_->OnTick(interrupt_, nullptr, -1, false);
  // Per-tick steps of the commands that steer the song: a break on a delayed row locks itself so
  // that re-reading the row does not arm it again, and a pattern delay arms on the first later
  // tick.
  for (ChannelLoop& channel : channels_) {
    if (channel.command == 0xD && delay_active_) break_locked_ = true;
    if (channel.command == 0xE && (channel.parameter >> 4) == 0xE) {
      const int y = channel.parameter & 0x0F;
      if (!delay_active_ && y != 0) {
        // ReadRow counts this down before testing it, so y = 2 gives 3 and the row is read twice
        // more; the third count reaches 0 and moves to the row after it.
        delay_count_ = y + 1;
        delay_active_ = true;
        delay_row_ = current_row_;
      }
    }
  }
}

void SongTimeline::ReadRow() {
  const int playing_pattern = module_.order[std::max(position_number_ - 1, 0)];
  for (ChannelLoop& channel : channels_) {
    if (channel.jump_pending) {
      channel.jump_pending = false;
      next_row_ = channel.start_row;
      pattern_ = playing_pattern;
    }
  }
  if (delay_active_) {
    if (--delay_count_ == 0) {
      delay_active_ = false;
      ++delay_row_;
    }
    next_row_ = delay_row_;
    pattern_ = playing_pattern;
  }
  // Reloaded before the cells are read, so a speed command in this row can replace it at once.
  tick_countdown_ = speed_;
  bool load = false;
  if (!delay_active_ && break_pending_) {
    break_pending_ = false;
    next_position_ = break_position_;
    load = true;
  } else if (next_row_ >= 64) {
    if (next_position_ >= module_.song_length) {
      next_position_ = module_.restart_position < 120 ? module_.restart_position : 0;
      wrapped_ = true;
    }
    load = true;
  }
  if (load) {
    // Going back to a position already played (a break on the last position goes to 0) is a
    // wrap just as running past the end is.
    if (position_number_ > 0 && next_position_ <= position_number_ - 1) wrapped_ = true;
    position_number_ = next_position_ + 1;
    next_row_ = break_row_;
    pattern_ = module_.order[next_position_ & 0x7F];
    // Used up here, so that the next ordinary change of position starts at row 0.
    break_row_ = 0;
    ++next_position_;
  }
  current_row_ = next_row_;
  const modfile::Pattern& pattern = module_.patterns[pattern_];
  if (observer_ != nullptr) observer_->OnTick(interrupt_, &pattern, current_row_, delay_active_);
  for (int c = 0; c < module_.channels; ++c) {
    const modfile::Cell& cell = pattern.At(std::min(current_row_, 63), c);
    channels_[c].command = cell.command;
    channels_[c].parameter = cell.parameter;
    RowStart(channels_[c], cell);
  }
  // Recorded after the commands ran, so speed and tempo include what this row set.
  events_.push_back({interrupt_, position_number_ - 1, current_row_, speed_, tempo_, wrapped_});
  wrapped_ = false;
  ++next_row_;
}

void SongTimeline::RowStart(ChannelLoop& channel, const modfile::Cell& cell) {
  const int p = cell.parameter;
  switch (cell.command) {
    case 0xB:
      // ReadRow's closing increment makes this 64, which forces a load at the next row step.
      // break_row_ is left alone, so a break in another channel of the row still picks the row to
      // land on.
      next_row_ = 63;
      next_position_ = p;
      break_pending_ = false;
      break;
    case 0xD: {
      if (!break_locked_) {
        break_pending_ = true;
        break_position_ = next_position_ < module_.song_length ? next_position_ : 0;
        const int q = std::min(p, 0x63);
        // The parameter is read as decimal digits: 0x16 gives row 16, and 0x5F gives 65, which is
        // cut to 63.
        break_row_ = std::min(10 * (q >> 4) + (q & 0x0F), 63);
      }
      break_locked_ = false;
      break;
    }
    case 0xE:
      if ((p >> 4) == 6) {
        const int y = p & 0x0F;
        if (y == 0) {
          channel.start_row = current_row_;
        } else if (channel.counter != 0) {
          if (--channel.counter != 0) channel.jump_pending = true;
        } else {
          // With y = 2 the song jumps back with the counter at 2, then at 1, and goes on when it
          // reaches 0, so the section plays three times.
          channel.counter = y;
          channel.jump_pending = true;
        }
      }
      break;
    case 0xF:
      if (p > 31) {
        SetTempo(p);
      } else {
        speed_ = p;
        tick_countdown_ = p;
      }
      break;
    default:
      break;
  }
}

int SongTimeline::EventAt(double seconds) const {
  // Finds the first event starting after `seconds`; the one before it is in force, so an event
  // starting exactly then counts.
  const auto it = std::upper_bound(events_.begin(), events_.end(), seconds,
                                   [](double s, const RowEvent& e) { return s < e.Seconds(); });
  return static_cast<int>(it - events_.begin()) - 1;
}

double SongTimeline::EndOf(int index) const {
  if (index + 1 < static_cast<int>(events_.size())) return events_[index + 1].Seconds();
  return span_seconds_;
}

double SongTimeline::StateEndOf(int index) const {
  int last = index;
  while (last + 1 < static_cast<int>(events_.size()) &&
         events_[last + 1].position == events_[index].position &&
         events_[last + 1].row == events_[index].row) {
    ++last;
  }
  return EndOf(last);
}

int SongTimeline::FindFrom(double seconds, int position, int row) const {
  for (int i = std::max(EventAt(seconds), 0); i < static_cast<int>(events_.size()); ++i) {
    if (EndOf(i) <= seconds) continue;
    if ((position < 0 || events_[i].position == position) && (row < 0 || events_[i].row == row)) {
      return i;
    }
  }
  return -1;
}

double SongTimeline::FirstWrapSeconds() const {
  for (const RowEvent& e : events_) {
    if (e.wrapped) return e.Seconds();
  }
  return -1.0;
}

}  // namespace composer
