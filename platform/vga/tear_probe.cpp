/*
 * Gathers a frame's late writes into one record, and starts a new frame by raising a generation
 * number, which outdates all shown entries without clearing them.
 */
#include "platform/vga/tear_probe.h"

#include <algorithm>

#include "platform/vga/video_memory.h"

namespace vpc {

TearProbe::TearProbe() : shown_(VideoMemory::kLocations) {}

void TearProbe::BeginFrame(std::uint64_t number) {
  frame_ = number;
  any_shown_ = false;
  // On wrap to 0, unused entries (generation 0) would pass as shown, so the table is cleared and 0
  // skipped.
  if (++generation_ == 0) {
    std::fill(shown_.begin(), shown_.end(), Entry{});
    generation_ = 1;
  }
}

void TearProbe::Late(Nanos now, int first_line, int last_line, bool palette) {
  if (late_.empty() || late_.back().frame != frame_) {
    LateFrame frame;
    frame.frame = frame_;
    frame.first_time = now;
    frame.first_line = first_line;
    frame.last_line = last_line;
    frame.after_retrace_wait = retrace_seen_for_ == frame_;
    late_.push_back(frame);
  }
  LateFrame& frame = late_.back();
  frame.last_time = now;
  frame.first_line = std::min(frame.first_line, first_line);
  frame.last_line = std::max(frame.last_line, last_line);
  (palette ? frame.palette_writes : frame.memory_writes) += 1;
}

}  // namespace vpc
