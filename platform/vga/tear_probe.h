// A diagnostic for torn frames: which writes reach the picture only after the beam has drawn the
// lines that show them. The scan-out tells the probe which display locations each line of the
// frame showed; a later write in the same frame to one of them, or a palette change once lines
// are drawn, comes too late for this frame, whose lines above show what was there before.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/time.h"

namespace vpc {

class TearProbe {
 public:
  // One frame that showed a write too late.
  struct LateFrame {
    std::uint64_t frame = 0;  // its number, as the frame sink gets it
    Nanos first_time = 0;     // the first late write
    Nanos last_time = 0;      // the last one
    int first_line = 0;       // active lines that show the old content, first and last
    int last_line = 0;
    std::uint32_t memory_writes = 0;
    std::uint32_t palette_writes = 0;
    // Whether the program had seen this frame's vertical retrace on 3DAh before the first late
    // write: a draw that waits for the retrace and still ends late.
    bool after_retrace_wait = false;
  };

  TearProbe();

  // The frame that the beam scans from now on; nothing of it is shown yet.
  void BeginFrame(std::uint64_t number);
  // A read of input status 1 found the beam in the vertical retrace before frame `number`.
  void RetraceSeen(std::uint64_t number) { retrace_seen_for_ = number; }
  // Active line `line` showed `planes` (bits 0-3) of display location `location`.
  void Shown(std::uint32_t location, std::uint8_t planes, int line) {
    Entry& e = shown_[location & 0xFFFF];
    if (e.generation != generation_) {
      e = {generation_, static_cast<std::uint16_t>(line), planes};
      any_shown_ = true;
    } else {
      e.planes |= planes;
    }
  }
  // Whether any line of this frame has shown memory yet: until then no write can be late.
  bool AnyShown() const { return any_shown_; }
  // A CPU write is about to change `planes` of `location`.
  void Written(std::uint32_t location, std::uint8_t planes, Nanos now) {
    const Entry& e = shown_[location & 0xFFFF];
    if (e.generation == generation_ && (e.planes & planes) != 0) {
      Late(now, e.first_line, e.first_line, false);
    }
  }
  // A DAC entry changed after `lines_drawn` active lines of the frame were drawn.
  void PaletteChanged(int lines_drawn, Nanos now) {
    if (lines_drawn > 0) Late(now, 0, lines_drawn - 1, true);
  }

  const std::vector<LateFrame>& late_frames() const { return late_; }

 private:
  void Late(Nanos now, int first_line, int last_line, bool palette);

  std::uint64_t frame_ = 0;
  std::uint64_t retrace_seen_for_ = ~0ull;
  std::uint32_t generation_ = 1;
  bool any_shown_ = false;
  // Per display location: the frame (by generation) that showed it, its first line, the planes.
  struct Entry {
    std::uint32_t generation = 0;
    std::uint16_t first_line = 0;
    std::uint8_t planes = 0;
  };
  std::vector<Entry> shown_;
  std::vector<LateFrame> late_;
};

}  // namespace vpc
