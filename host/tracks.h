// Where a recording's pictures and sound are written: a file of its own or a pipe into an
// encoder. A track reports failure (a full disk, an encoder that died) instead of throwing, and
// says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class VideoTrack {
 public:
  virtual ~VideoTrack() = default;
  // One frame of the track's fixed size, 0x00RRGGBB row-major.
  virtual bool Write(const std::uint32_t* pixels) = 0;
  virtual bool Close() = 0;
  // Why the first write or the close failed ("" while none has).
  virtual std::string error() const = 0;
};

class AudioTrack {
 public:
  virtual ~AudioTrack() = default;
  // Interleaved left/right 16-bit samples at the track's fixed rate.
  virtual bool Write(const std::int16_t* stereo, std::size_t frames) = 0;
  virtual bool Close() = 0;
  virtual std::string error() const = 0;
};

}  // namespace host
