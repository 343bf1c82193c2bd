#include "host/wav_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace host {

namespace {
constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBytesPerFrame = 4;

void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}
// The low half goes first, so 12345678h is stored as 78h 56h 34h 12h.
void Put32(std::uint8_t* at, std::uint32_t value) {
  Put16(at, static_cast<std::uint16_t>(value));
  Put16(at + 2, static_cast<std::uint16_t>(value >> 16));
}
}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path)
    : WavWriter(FileHandle(std::fopen(path.c_str(), "wb"))) {}

WavWriter::WavWriter(FileHandle file) : file_(file.release()) {
  if (file_ == nullptr) return;
  // Unbuffered, so that after a failed write the file's length tells how much sound it holds.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  WriteHeader(0);  // a placeholder until Close knows the sizes
}

void WavWriter::Failed() {
  if (error_.empty()) error_ = errno != 0 ? std::strerror(errno) : "write failed";
}

WavWriter::~WavWriter() { Close(); }

void WavWriter::WriteHeader(std::uint32_t data_bytes) {
  const std::uint32_t rate = rate_hz_ != 0 ? rate_hz_ : 44100;
  std::uint8_t h[kHeaderBytes] = {
      'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0,   0,   0, 0, 0, 0,
      0,   0,   0,   0,   0, 0, 0, 0, 0,   0,   0,   0,   0,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  Put32(h + 4, kHeaderBytes - 8 + data_bytes);
  Put32(h + 16, 16);  // fmt chunk size
  Put16(h + 20, 1);   // PCM
  Put16(h + 22, kChannels);
  Put32(h + 24, rate);
  Put32(h + 28, rate * kBytesPerFrame);  // bytes per second
  Put16(h + 32, kBytesPerFrame);         // block align
  Put16(h + 34, 16);                     // bits per sample
  Put32(h + 40, data_bytes);
  errno = 0;
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
    Failed();
  }
}

void WavWriter::Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) {
  if (file_ == nullptr || !error_.empty() || frames == 0) return;
  if (rate_hz_ == 0) {
    rate_hz_ = rate_hz;
  } else if (rate_hz != rate_hz_) {
    ++rate_changes_;
  }
  // WAV data is little-endian whatever the host is.
  bytes_.resize(frames * kBytesPerFrame);
  for (std::size_t i = 0; i < frames * kChannels; ++i) {
    Put16(&bytes_[2 * i], static_cast<std::uint16_t>(stereo[i]));
  }
  errno = 0;
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) {
    Failed();
    // Part of the block may be on the disk: the header counts the whole frames that are.
    struct stat status {};
    const std::uint64_t on_disk =
        fstat(fileno(file_), &status) == 0 && status.st_size > static_cast<off_t>(kHeaderBytes)
            ? static_cast<std::uint64_t>(status.st_size) - kHeaderBytes
            : 0;
    frames_ = std::min<std::uint64_t>(on_disk / kBytesPerFrame, frames_ + frames);
    if (ftruncate(fileno(file_), static_cast<off_t>(kHeaderBytes + frames_ * kBytesPerFrame)) !=
        0) {
      error_ += std::string("; ") + std::strerror(errno);
    }
    return;
  }
  frames_ += frames;
}

bool WavWriter::Close() {
  if (file_ == nullptr) return error_.empty();
  // The RIFF sizes are 32-bit; a longer recording keeps its data but caps the header.
  const std::uint64_t data = frames_ * kBytesPerFrame;
  const std::uint64_t cap = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;
  WriteHeader(static_cast<std::uint32_t>(data < cap ? data : cap));
  errno = 0;
  if (std::fclose(file_) != 0) Failed();
  file_ = nullptr;
  return error_.empty();
}

void AudioCapture::Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) {
  // A frame is a left and a right sample, hence twice as many values as frames. The rate kept is
  // that of the latest call.
  samples_.insert(samples_.end(), stereo, stereo + 2 * frames);
  rate_hz_ = rate_hz;
  ++blocks_;
}

}  // namespace host
