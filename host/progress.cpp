/*
 * Writes the state of a run as one line of program name, show time and speed. On a terminal,
 * Present redraws the line in place as frames arrive; elsewhere frames print nothing, and a
 * program's line is written when the next one is named or at the end. SetProgram, CaughtUp and
 * Done mark the steps of the run, and printed_ carries between them whether a program's line is
 * still owed.
 */
#include "host/progress.h"

#include <unistd.h>

#include "host/pacer.h"

namespace host {

namespace {
// At most about four redraws a second come from frames.
constexpr vpc::Nanos kRefresh = 250 * vpc::kMillisecond;
}

ProgressLine::ProgressLine(std::FILE* out)
    : out_(out), terminal_(isatty(fileno(out)) != 0), wall_start_(WallClock::Now()) {}

// 60 seconds of show in 20 seconds of wall time give 3.0. The test avoids dividing by zero right
// after the start.
double ProgressLine::Speed(vpc::Nanos show_time) const {
  const vpc::Nanos wall = WallClock::Now() - wall_start_;
  return wall > 0 ? static_cast<double>(show_time) / static_cast<double>(wall) : 0.0;
}

// 125.5 seconds print as 2:05.5. On a terminal the line stays open for the next carriage return
// unless it is the final one.
void ProgressLine::Print(vpc::Nanos show_time, bool final_line) {
  const double seconds = static_cast<double>(show_time) / vpc::kSecond;
  const int minutes = static_cast<int>(seconds / 60);
  std::fprintf(out_, "%s%-10s %3d:%04.1f  %6.1fx real time%s", terminal_ ? "\r" : "",
               program_.c_str(), minutes, seconds - 60.0 * minutes, Speed(show_time),
               terminal_ && !final_line ? "" : "\n");
  std::fflush(out_);
  printed_ = true;
}

void ProgressLine::Present(const vpc::VideoFrame& frame) {
  if (!terminal_) return;
  const vpc::Nanos now = WallClock::Now();
  if (now - last_print_ < kRefresh) return;
  last_print_ = now;
  Print(frame.time, false);
}

void ProgressLine::SetProgram(const std::string& name, vpc::Nanos show_time) {
  // Must run before program_ changes, as the line carries the old name. At the first program
  // nothing is owed yet.
  if (!terminal_ && printed_) Print(show_time, false);  // the line of the program that ended
  program_ = name;
  if (terminal_) Print(show_time, false);
  printed_ = true;
}

void ProgressLine::CaughtUp(vpc::Nanos caught_up_to) {
  Print(caught_up_to, true);
  // The caught-up line is already out, so the next SetProgram must not write it again.
  printed_ = false;
  wall_start_ = WallClock::Now();
}

void ProgressLine::Done(vpc::Nanos show_time) { Print(show_time, true); }

void ProgressLine::Say(const std::string& line) {
  // Carriage return and erase to the end of the line: the progress line is gone, not overprinted.
  std::fprintf(out_, "%s%s\n", terminal_ ? "\r\033[K" : "", line.c_str());
  std::fflush(out_);
  last_print_ = 0;
}

}  // namespace host
