#include "platform/card/output_stream.h"

#include <algorithm>

namespace vpc {

namespace {
std::uint32_t RateOf(int voices) {
  return static_cast<std::uint32_t>((OutputStream::kVoiceFramesPerSecond + voices / 2) / voices);
}
}  // namespace

OutputStream::OutputStream(int active_voices)
    : active_voices_(active_voices),
      rate_hz_(RateOf(active_voices)),
      buffer_(2 * kBufferFrames, 0) {}

Nanos OutputStream::FrameTime(std::int64_t k) const {
  return PeriodTime(stretch_start_, k, active_voices_ * kSecond, kVoiceFramesPerSecond);
}

std::int64_t OutputStream::FramesDue(Nanos now) const {
  // Frame j is due when floor(j * N * 1e9 / 617400) < now - start, that is when
  // j * N * 1e9 < (now - start) * 617400; count the j that satisfy it.
  if (now <= next_frame_time_) return 0;  // the common case: a port access between two frames
  const Nanos since = now - stretch_start_;
  const Wide period_num = static_cast<Wide>(active_voices_) * kSecond;
  const Wide scaled = static_cast<Wide>(since) * kVoiceFramesPerSecond;
  const auto total = static_cast<std::int64_t>((scaled + period_num - 1) / period_num);
  return std::max<std::int64_t>(0, total - rendered_);
}

std::int16_t* OutputStream::Claim(std::size_t frames, std::size_t& granted) {
  if (buffered_ == kBufferFrames) Flush();
  granted = std::min(frames, kBufferFrames - buffered_);
  return buffer_.data() + 2 * buffered_;
}

void OutputStream::Commit(std::size_t frames) {
  buffered_ += frames;
  rendered_ += static_cast<std::int64_t>(frames);
  total_frames_ += frames;
  next_frame_time_ = FrameTime(rendered_);
}

void OutputStream::SetActiveVoices(int active_voices) {
  if (active_voices == active_voices_) return;
  Flush();
  stretch_start_ = next_frame_time_;
  rendered_ = 0;
  active_voices_ = active_voices;
  rate_hz_ = RateOf(active_voices);
}

void OutputStream::SetSink(AudioSink* sink) {
  Flush();
  sink_ = sink;
}

void OutputStream::Flush() {
  // Emptied before the call: a sink may end the run by throwing from inside it.
  const std::size_t frames = buffered_;
  buffered_ = 0;
  if (frames > 0 && sink_ != nullptr) sink_->Play(buffer_.data(), frames, rate_hz_);
}

}  // namespace vpc
