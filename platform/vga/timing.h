// The beam: frame timing derived from the registers (dot clock, character width, CRTC horizontal
// and vertical values) and the beam position as a function of virtual time.
//
// Time of character c of line n is ref_time + floor(((n - ref_line) * chars_per_line + c) * num /
// den): always computed from one reference, so no rounding accumulates over a run. The reference
// moves only when the timing changes, to the start of the line the beam is in.
#pragma once

#include <cstdint>

#include "platform/time.h"
#include "platform/vga/crtc.h"
#include "platform/vga/sequencer.h"

namespace vpc {

struct Timing {
  std::int64_t char_num = 1, char_den = 1;  // one character clock lasts num / den nanoseconds
  int dots_per_char = 8;
  int dot_repeat = 1;  // 2 when the sequencer halves the dot clock
  int chars_per_line = 100;
  int display_chars = 80;
  int hblank_start = 80, hblank_end = 98;  // character clocks, end exclusive
  int lines = 449;
  int display_lines = 400;
  int vblank_start = 406, vblank_end = 441;  // lines, end exclusive
  int retrace_start = 412, retrace_end = 414;

  bool operator==(const Timing&) const = default;
  double RefreshHz() const;
  // Border left around the active raster by the blanking, in character clocks and lines.
  int LeftBorderChars() const;
  int RightBorderChars() const;
  int TopBorderLines() const;
  int BottomBorderLines() const;
};

// Misc output bits 2-3 pick the crystal; bits 2-3 = 10b/11b (external clocks) run at 25.175 MHz.
Timing DeriveTiming(std::uint8_t misc, const Sequencer& seq, const Crtc& crtc);

class Beam {
 public:
  struct Position {
    std::int64_t abs_line;  // lines since power-on
    int line;               // line within the beam's frame (0 = first active line)
    int chr;                // character clock within the line
  };
  struct Status {
    std::uint8_t value;  // input status 1: bit 0 display disabled, bit 3 vertical retrace
    Nanos until;         // the next beam edge of either bit
  };

  void Start(Nanos now, const Timing& timing);
  const Timing& timing() const { return timing_; }

  Nanos TimeOf(std::int64_t abs_line, int chr) const;
  // Where the beam is at `now` (not before the last retiming); moves to the next frame lazily.
  Position Locate(Nanos now);
  Status StatusAt(Nanos now);
  // The next time after `now` at which the vertical retrace bit of input status 1 changes.
  Nanos RetraceEdgeAfter(Nanos now);
  // New register timing from `now` on; the line the beam is in keeps its start time.
  void Retime(Nanos now, const Timing& timing);

  // The frame the beam is in, the line where the next one starts, and whether this frame's
  // vertical retrace is still to come (then this frame is the one being scanned out).
  std::int64_t frame0() const { return frame0_; }
  std::int64_t next_frame0() const { return next_frame0_; }
  bool retrace_pending() const { return retrace_pending_; }
  void RetraceDone() { retrace_pending_ = false; }
  std::int64_t ScanFrame0() const { return retrace_pending_ ? frame0_ : next_frame0_; }
  // When the scanned frame's retrace starts (may lie in the past after a retiming).
  Nanos RetraceTime() const { return TimeOf(ScanFrame0() + timing_.retrace_start, 0); }

 private:
  // The line the beam was last found in, so that status reads walk from line to line with one
  // division each instead of locating the beam from scratch.
  struct LineTimes {
    std::int64_t abs_line = -1;
    Nanos start = 0, display_end = 0, next = 0;
  };
  void Wrap(std::int64_t abs_line);
  // The first line after frame line `line` that starts or ends the retrace.
  std::int64_t RetraceEdgeLine(int line) const;
  void CacheLine(std::int64_t abs_line);

  Timing timing_;
  LineTimes line_;
  Nanos ref_time_ = 0;
  std::int64_t ref_line_ = 0;
  std::int64_t frame0_ = 0;
  std::int64_t next_frame0_ = 0;
  bool retrace_pending_ = true;
};

}  // namespace vpc
