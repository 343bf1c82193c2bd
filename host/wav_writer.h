// Audio sinks that keep what they hear: a WAV file writer (16-bit stereo PCM, sizes written into
// the header when the file is closed) and an in-memory capture for tests and tools. A write that
// fails (a full disk, the file-size limit) leaves a file whose header tells the data it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/new_files.h"
#include "platform/sinks.h"

namespace host {

class WavWriter : public vpc::AudioSink {
 public:
  // Opens `path` for writing; ok() says whether that worked. The header's rate is the rate of the
  // first block played (44100 Hz if none was).
  explicit WavWriter(const std::filesystem::path& path);
  // Writes into `file`, a new file open for writing.
  explicit WavWriter(FileHandle file);
  ~WavWriter() override;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override;
  // Writes the final sizes into the header and closes the file; later blocks are dropped.
  // Returns false if any write failed.
  bool Close();

  bool ok() const { return file_ != nullptr && error_.empty(); }
  // Why a write failed ("" while none has).
  const std::string& error() const { return error_; }
  // Frames in the file (after a failed write, the whole ones that made it to the disk).
  std::uint64_t frames() const { return frames_; }
  // Blocks that came at another rate than the header's; a WAV file holds only one rate, so they
  // are written as they are (and play at the wrong speed).
  std::uint64_t rate_changes() const { return rate_changes_; }

 private:
  void WriteHeader(std::uint32_t data_bytes);

  void Failed();

  std::FILE* file_ = nullptr;
  std::string error_;
  std::uint32_t rate_hz_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t rate_changes_ = 0;
  std::vector<std::uint8_t> bytes_;  // one block in little-endian order
};

// Keeps every frame in memory, with the rate of the last block.
class AudioCapture : public vpc::AudioSink {
 public:
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override;

  const std::vector<std::int16_t>& samples() const { return samples_; }  // interleaved L, R
  std::size_t frames() const { return samples_.size() / 2; }
  std::int16_t left(std::size_t frame) const { return samples_[2 * frame]; }
  std::int16_t right(std::size_t frame) const { return samples_[2 * frame + 1]; }
  std::uint32_t rate_hz() const { return rate_hz_; }
  std::size_t blocks() const { return blocks_; }
  void Clear() { samples_.clear(); }

 private:
  std::vector<std::int16_t> samples_;
  std::uint32_t rate_hz_ = 0;
  std::size_t blocks_ = 0;
};

}  // namespace host
