#include "host/y4m_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <numeric>
#include <string>

namespace host {

namespace {
constexpr char kFrameLine[] = "FRAME\n";
constexpr std::size_t kFrameLineBytes = sizeof kFrameLine - 1;

// BT.601 studio range, the colour space a Y4M reader assumes, in 8.8 fixed point.
std::uint8_t Luma(int r, int g, int b) {
  // The 128 rounds to nearest and 16 << 8 is the black level: black gives 16, white 60324 >> 8 =
  // 235.
  return static_cast<std::uint8_t>((66 * r + 129 * g + 25 * b + 128 + (16 << 8)) >> 8);
}
std::uint8_t ChromaB(int r, int g, int b) {
  // The weights sum to zero, so every grey gives 128; the offset keeps the sum positive before the
  // shift.
  return static_cast<std::uint8_t>((-38 * r - 74 * g + 112 * b + 128 + (128 << 8)) >> 8);
}
std::uint8_t ChromaR(int r, int g, int b) {
  return static_cast<std::uint8_t>((112 * r - 94 * g - 18 * b + 128 + (128 << 8)) >> 8);
}
}  // namespace

Y4mFile::Y4mFile(FileHandle file, int width, int height, std::uint64_t rate_num,
                 std::uint64_t rate_den)
    : file_(file.release()),
      width_(width),
      height_(height),
      frame_(kFrameLineBytes +
             static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
  if (file_ == nullptr) return;
  // The file is written straight through its descriptor, a frame a call: nothing sits in a
  // buffer, so after a failed write the file's length tells how many frames are whole.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  std::memcpy(frame_.data(), kFrameLine, kFrameLineBytes);
  // Pixel aspect so that width by height fills a 4:3 screen: (4 * height) : (3 * width).
  std::uint64_t aspect_num = 4ull * static_cast<std::uint64_t>(height);
  std::uint64_t aspect_den = 3ull * static_cast<std::uint64_t>(width);
  const std::uint64_t common = std::gcd(aspect_num, aspect_den);
  aspect_num /= common;
  aspect_den /= common;
  const std::string header = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) +
                             " F" + std::to_string(rate_num) + ":" + std::to_string(rate_den) +
                             " Ip A" + std::to_string(aspect_num) + ":" +
                             std::to_string(aspect_den) + " C444\n";
  if (WriteAll(reinterpret_cast<const std::uint8_t*>(header.data()), header.size())) {
    header_bytes_ = header.size();
  }
}

Y4mFile::~Y4mFile() { Close(); }

bool Y4mFile::WriteAll(const std::uint8_t* bytes, std::size_t size) {
  const int fd = fileno(file_);
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      error_ = done < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool Y4mFile::Write(const std::uint32_t* pixels) {
  if (!ok()) return false;
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  std::uint8_t* y = frame_.data() + kFrameLineBytes;
  std::uint8_t* u = y + count;
  std::uint8_t* v = u + count;
  for (std::size_t i = 0; i < count; ++i) {
    const int r = static_cast<int>(pixels[i] >> 16 & 0xFF);
    const int g = static_cast<int>(pixels[i] >> 8 & 0xFF);
    const int b = static_cast<int>(pixels[i] & 0xFF);
    y[i] = Luma(r, g, b);
    u[i] = ChromaB(r, g, b);
    v[i] = ChromaR(r, g, b);
  }
  if (!WriteAll(frame_.data(), frame_.size())) return false;
  ++frames_;
  return true;
}

bool Y4mFile::Close() {
  if (file_ == nullptr) return error_.empty();
  if (!error_.empty()) {
    // Whatever part of a frame made it to the disk goes: a reader would take it for a frame.
    const auto whole = static_cast<off_t>(header_bytes_ + frames_ * frame_.size());
    if (ftruncate(fileno(file_), whole) != 0) error_ += std::string("; ") + std::strerror(errno);
  }
  if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
  return error_.empty();
}

}  // namespace host
