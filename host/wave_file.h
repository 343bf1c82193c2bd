// A RIFF WAVE file of 16-bit stereo PCM. The sizes in the header are patched when it closes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "host/tracks.h"

namespace host {

class WaveFile : public AudioTrack {
 public:
  WaveFile(const std::filesystem::path& path, std::uint32_t rate_hz);
  ~WaveFile() override;
  bool ok() const { return file_ != nullptr; }
  bool Write(const std::int16_t* stereo, std::size_t frames) override;
  bool Close() override;

 private:
  bool WriteHeader();

  std::FILE* file_ = nullptr;
  std::uint32_t rate_hz_;
  std::uint64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace host
