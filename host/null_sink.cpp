/*
 * Counts the frames handed over and drops their pixels and samples.
 */
#include "host/null_sink.h"

namespace host {

void NullDisplay::Present(const vpc::VideoFrame&) { ++frames_; }

void NullAudio::Play(const std::int16_t*, std::size_t frames, std::uint32_t) { frames_ += frames; }

}  // namespace host
