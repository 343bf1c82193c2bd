// Where the PC's picture and sound go: a window, a recorder, or nowhere. Devices produce, sinks
// consume; a sink never reaches back into the machine. A sink may throw StopRequested from inside
// a call to end the run (the window was closed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/time.h"

namespace vpc {

// One finished frame, handed over at the start of the vertical retrace.
struct VideoFrame {
  Nanos time = 0;            // virtual time of the retrace start that ended the frame
  std::uint64_t number = 0;  // frames since the PC started
  int width = 0;             // dots, border included
  int height = 0;            // lines, border included
  int active_left = 0, active_top = 0, active_width = 0, active_height = 0;  // the raster inside
  double refresh_hz = 0;     // frame rate the timing registers give
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row-major; empty if the sink wants none
  std::uint64_t hash = 0;    // FNV-1a of what the frame shows (pixels or not), for golden tests
};

class DisplaySink {
 public:
  virtual ~DisplaySink() = default;
  // A sink that only counts frames can say so and save the RGB conversion.
  virtual bool WantsPixels() const { return true; }
  virtual void Present(const VideoFrame& frame) = 0;
};

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Interleaved left/right 16-bit samples, `frames` pairs, at the card's current output rate.
  virtual void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) = 0;
};

// Thrown through a running program to end the whole run (window closed, time limit reached).
class StopRequested : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vpc
