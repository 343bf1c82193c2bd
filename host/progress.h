// The progress line of an unpaced run (a recording, or the catch-up before a shown program) on
// standard error: the program running, the show time and
// the speed against real time. On a terminal it rewrites itself a few times a second; into a file
// it writes one line per program and one at the end.
#pragma once

#include <cstdio>
#include <string>

#include "platform/sinks.h"

namespace host {

class ProgressLine : public vpc::DisplaySink {
 public:
  explicit ProgressLine(std::FILE* out);
  bool WantsPixels() const override { return false; }
  void Present(const vpc::VideoFrame& frame) override;

  void SetProgram(const std::string& name, vpc::Nanos show_time);
  // Ends the catch-up's line at `caught_up_to`; the show time and the speed start over from 0.
  void CaughtUp(vpc::Nanos caught_up_to);
  // The last line, ended with a newline.
  void Done(vpc::Nanos show_time);
  // A line of its own amid the progress: on a terminal it takes the progress line's place, and the
  // progress line comes back below it with the next frame.
  void Say(const std::string& line);
  // Show seconds per wall second since the first frame.
  double Speed(vpc::Nanos show_time) const;

 private:
  void Print(vpc::Nanos show_time, bool final_line);

  std::FILE* out_;
  bool terminal_;
  std::string program_;
  vpc::Nanos wall_start_;
  vpc::Nanos last_print_ = 0;
  bool printed_ = false;
};

}  // namespace host
