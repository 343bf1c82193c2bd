// The card's frame clock and the road to the audio sink. The chip spends 1.6197 microseconds on
// each active voice in turn, so a frame (one output sample of every voice) lasts N times that and
// the output rate is 617400 / N Hz: exactly 44100 Hz with 14 voices. Frame k of a stretch at one
// rate falls at exactly k * N / 617400 seconds after the stretch began, computed from the start
// each time so that nothing drifts. Rendered frames collect in a buffer and go to the sink in
// blocks; a rate change or the host's CatchUp hands over what is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sinks.h"
#include "platform/time.h"

namespace vpc {

class OutputStream {
 public:
  static constexpr std::int64_t kVoiceFramesPerSecond = 617400;
  static constexpr std::size_t kBufferFrames = 2048;

  explicit OutputStream(int active_voices);

  int active_voices() const { return active_voices_; }
  // Nearest whole rate (617400 / N is whole for N = 14, 15, 18, 20, 21, 24, 25, 28, 30).
  std::uint32_t rate_hz() const { return rate_hz_; }

  // Frames whose time lies before `now` and that are not yet rendered.
  std::int64_t FramesDue(Nanos now) const;
  // Time of the next frame to render.
  Nanos NextFrameTime() const { return next_frame_time_; }
  // Time of the frame `frames` after that one, at the current voice count.
  Nanos FrameTimeAhead(std::int64_t frames) const { return FrameTime(rendered_ + frames); }

  // Room for up to `frames` frames (fewer if the buffer is nearly full); Commit the ones written.
  std::int16_t* Claim(std::size_t frames, std::size_t& granted);
  void Commit(std::size_t frames);

  // Starts a new stretch at the next frame time with `active_voices` voices. Everything due must
  // be rendered first; what is buffered goes to the sink at the old rate.
  void SetActiveVoices(int active_voices);

  void SetSink(AudioSink* sink);
  void Flush();
  std::uint64_t total_frames() const { return total_frames_; }

 private:
  Nanos FrameTime(std::int64_t k) const;

  int active_voices_;
  std::uint32_t rate_hz_;
  Nanos stretch_start_ = 0;    // time of frame 0 of the current stretch
  std::int64_t rendered_ = 0;  // frames of this stretch rendered so far
  Nanos next_frame_time_ = 0;  // FrameTime(rendered_), kept because every port access asks
  std::uint64_t total_frames_ = 0;
  std::vector<std::int16_t> buffer_;
  std::size_t buffered_ = 0;  // frames in buffer_
  AudioSink* sink_ = nullptr;
};

}  // namespace vpc
