#include "platform/vga/timing.h"

#include <algorithm>
#include <numeric>

namespace vpc {

namespace {
constexpr std::int64_t kFastLimit = std::int64_t{1} << 62;
constexpr std::int64_t kClockHz[4] = {25'175'000, 28'322'000, 25'175'000, 25'175'000};

// The first value after `start` whose low bits (under `mask`) equal `compare`: how the CRTC ends
// blanking and sync, with a counter that only compares a few bits.
int EndAfter(int start, int compare, int mask) {
  const int step = (compare - start) & mask;
  return start + (step == 0 ? mask + 1 : step);
}
}  // namespace

Timing DeriveTiming(std::uint8_t misc, const Sequencer& seq, const Crtc& crtc) {
  Timing t;
  t.dots_per_char = seq.DotsPerChar();
  t.dot_repeat = seq.HalfClock() ? 2 : 1;
  const std::int64_t num = t.dots_per_char * t.dot_repeat * kSecond;
  const std::int64_t den = kClockHz[(misc >> 2) & 3];
  const std::int64_t g = std::gcd(num, den);
  t.char_num = num / g;
  t.char_den = den / g;

  t.chars_per_line = crtc.HorizontalTotal();
  t.display_chars = std::min(crtc.DisplayChars(), t.chars_per_line);
  t.hblank_start = crtc.HorizontalBlankStart();
  t.hblank_end = EndAfter(t.hblank_start, crtc.HorizontalBlankEnd(), 0x3F);

  t.lines = crtc.VerticalTotal();
  t.display_lines = std::min(crtc.DisplayLines(), t.lines);
  // A frame always has a retrace: a start past the total is taken as the last line.
  t.retrace_start = std::min(crtc.RetraceStart(), t.lines - 1);
  t.retrace_end = std::min(EndAfter(t.retrace_start, crtc.RetraceEndCompare(), 0x0F), t.lines);
  t.vblank_start = crtc.BlankStart();
  t.vblank_end = EndAfter(t.vblank_start, crtc.BlankEndCompare(), 0xFF);
  return t;
}

double Timing::RefreshHz() const {
  return static_cast<double>(kSecond) * static_cast<double>(char_den) /
         (static_cast<double>(char_num) * chars_per_line * lines);
}

int Timing::RightBorderChars() const {
  return std::clamp(hblank_start - display_chars, 0, chars_per_line - display_chars);
}

int Timing::LeftBorderChars() const {
  if (hblank_end >= chars_per_line) return 0;
  return std::min(chars_per_line - hblank_end, chars_per_line - display_chars - RightBorderChars());
}

int Timing::BottomBorderLines() const {
  return std::max(0, std::min(vblank_start, retrace_start) - display_lines);
}

int Timing::TopBorderLines() const {
  if (vblank_end <= retrace_start || vblank_end >= lines) return 0;
  return lines - vblank_end;
}

void Beam::Start(Nanos now, const Timing& timing) {
  timing_ = timing;
  line_ = LineTimes{};
  ref_time_ = now;
  ref_line_ = 0;
  frame0_ = 0;
  next_frame0_ = timing.lines;
  retrace_pending_ = true;
}

Nanos Beam::TimeOf(std::int64_t abs_line, int chr) const {
  const std::int64_t chars = (abs_line - ref_line_) * timing_.chars_per_line + chr;
  // 64-bit arithmetic while the product fits (months of virtual time), 128-bit beyond.
  if (chars >= 0 && chars < kFastLimit / timing_.char_num) {
    return ref_time_ + chars * timing_.char_num / timing_.char_den;
  }
  return ref_time_ +
         static_cast<Nanos>(static_cast<Wide>(chars) * timing_.char_num / timing_.char_den);
}

Beam::Position Beam::Locate(Nanos now) {
  // The last character clock whose start time is not after `now`.
  const std::int64_t d = now - ref_time_ + 1;
  const std::int64_t chars =
      d < kFastLimit / timing_.char_den
          ? (d * timing_.char_den - 1) / timing_.char_num
          : static_cast<std::int64_t>((static_cast<Wide>(d) * timing_.char_den - 1) /
                                      timing_.char_num);
  const std::int64_t cpl = timing_.chars_per_line;
  Position p;
  p.abs_line = ref_line_ + chars / cpl;
  p.chr = static_cast<int>(chars % cpl);
  Wrap(p.abs_line);
  p.line = static_cast<int>(p.abs_line - frame0_);
  return p;
}

void Beam::Wrap(std::int64_t abs_line) {
  while (abs_line >= next_frame0_) {
    frame0_ = next_frame0_;
    next_frame0_ += timing_.lines;
    retrace_pending_ = true;
  }
}

void Beam::CacheLine(std::int64_t abs_line) {
  line_.abs_line = abs_line;
  line_.start = TimeOf(abs_line, 0);
  line_.display_end = TimeOf(abs_line, timing_.display_chars);
  line_.next = TimeOf(abs_line + 1, 0);
}

Beam::Status Beam::StatusAt(Nanos now) {
  if (line_.abs_line < 0 || now < line_.start || now >= line_.next) {
    if (line_.abs_line >= 0 && now >= line_.next && now < TimeOf(line_.abs_line + 2, 0)) {
      CacheLine(line_.abs_line + 1);
    } else {
      CacheLine(Locate(now).abs_line);
    }
  }
  Wrap(line_.abs_line);
  const Timing& t = timing_;
  const int line = static_cast<int>(line_.abs_line - frame0_);
  const bool active_line = line < t.display_lines;
  const bool display = active_line && now < line_.display_end;
  const bool retrace = line >= t.retrace_start && line < t.retrace_end;
  Status s;
  s.value = static_cast<std::uint8_t>((display ? 0 : 0x01) | (retrace ? 0x08 : 0));
  // Bit 0 changes at this line's display end, or at the next line's start while the next line is
  // active. Bit 3 only ever changes at a line start after this line, so it matters only when bit 0
  // waits for the next frame.
  if (display) {
    s.until = line_.display_end;
  } else if (line + 1 < t.display_lines) {
    s.until = line_.next;
  } else {
    s.until = std::min(TimeOf(next_frame0_, 0), TimeOf(RetraceEdgeLine(line), 0));
  }
  return s;
}

std::int64_t Beam::RetraceEdgeLine(int line) const {
  if (line < timing_.retrace_start) return frame0_ + timing_.retrace_start;
  if (line < timing_.retrace_end) return frame0_ + timing_.retrace_end;
  return next_frame0_ + timing_.retrace_start;
}

Nanos Beam::RetraceEdgeAfter(Nanos now) {
  StatusAt(now);  // finds the beam's line and frame
  return TimeOf(RetraceEdgeLine(static_cast<int>(line_.abs_line - frame0_)), 0);
}

void Beam::Retime(Nanos now, const Timing& timing) {
  const Position p = Locate(now);
  ref_time_ = TimeOf(p.abs_line, 0);
  ref_line_ = p.abs_line;
  timing_ = timing;
  line_ = LineTimes{};
  // The frame ends where the new total says, or after this line if the beam is already past it.
  next_frame0_ = std::max(frame0_ + timing.lines, p.abs_line + 1);
}

}  // namespace vpc
