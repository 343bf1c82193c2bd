// Sinks that keep nothing: for tests and benchmarks that only need the machine to run.
#pragma once

#include <cstdint>

#include "platform/sinks.h"

namespace host {

class NullDisplay : public vpc::DisplaySink {
 public:
  bool WantsPixels() const override { return false; }
  void Present(const vpc::VideoFrame& frame) override;
  std::uint64_t frames() const { return frames_; }

 private:
  std::uint64_t frames_ = 0;
};

class NullAudio : public vpc::AudioSink {
 public:
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override;
  std::uint64_t frames() const { return frames_; }

 private:
  std::uint64_t frames_ = 0;
};

}  // namespace host
