/*
 * Streams 16-bit stereo samples to disk behind a 44-byte header that is written twice. The
 * constructor puts it down with zero sizes to reserve its place, Write appends samples and counts
 * frames, and Close seeks back to overwrite it with the final sizes. A failed write latches
 * failed_, after which Write refuses more data.
 */
#include "host/wave_file.h"

#include <algorithm>
#include <array>

namespace host {

namespace {
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBytesPerFrame = 2 * kChannels;

void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}
}  // namespace

WaveFile::WaveFile(const std::filesystem::path& path, std::uint32_t rate_hz) : rate_hz_(rate_hz) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ != nullptr) failed_ = !WriteHeader();
}

WaveFile::~WaveFile() { Close(); }

bool WaveFile::WriteHeader() {
  std::array<std::uint8_t, 44> header{};
  const auto data_bytes = static_cast<std::uint32_t>(frames_ * kBytesPerFrame);
  std::copy_n("RIFF", 4, header.begin());
  // 36 is the header less the 8 bytes of the RIFF tag and this field: 1000 frames give 4000 data
  // bytes and 4036 here.
  Put32(&header[4], 36 + data_bytes);
  std::copy_n("WAVEfmt ", 8, header.begin() + 8);
  Put32(&header[16], 16);
  Put16(&header[20], 1);  // PCM
  Put16(&header[22], kChannels);
  Put32(&header[24], rate_hz_);
  Put32(&header[28], rate_hz_ * kBytesPerFrame);
  Put16(&header[32], kBytesPerFrame);
  Put16(&header[34], 16);
  std::copy_n("data", 4, header.begin() + 36);
  Put32(&header[40], data_bytes);
  return std::fwrite(header.data(), 1, header.size(), file_) == header.size();
}

bool WaveFile::Write(const std::int16_t* stereo, std::size_t frames) {
  if (file_ == nullptr || failed_) return false;
  // WAVE is little-endian, like the host.
  failed_ = std::fwrite(stereo, kBytesPerFrame, frames, file_) != frames;
  frames_ += frames;
  return !failed_;
}

bool WaveFile::Close() {
  if (file_ == nullptr) return !failed_;
  if (!failed_) failed_ = std::fseek(file_, 0, SEEK_SET) != 0 || !WriteHeader();
  // fclose stands first so that the file is closed even after an earlier failure.
  failed_ = std::fclose(file_) != 0 || failed_;
  file_ = nullptr;
  return !failed_;
}

}  // namespace host
