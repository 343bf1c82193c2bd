/*
 * Opens a regular host file and reads it at given offsets through a descriptor that one object
 * owns and closes. A moved-from object holds -1, which the destructor and move assignment skip.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vpc {

std::optional<ReadOnlyFile> ReadOnlyFile::Open(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  // Only a regular file has an st_size that is its length; the descriptor is closed here because
  // no object owns it yet.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return std::nullopt;
  }
  return ReadOnlyFile(descriptor, static_cast<std::uint64_t>(status.st_size));
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    size_ = other.size_;
  }
  return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<std::size_t> ReadOnlyFile::ReadAt(std::uint64_t offset, std::uint8_t* into,
                                                std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    // A short read goes on at offset + done; pread takes its own offset, so calls share no file
    // position.
    const ssize_t got =
        ::pread(descriptor_, into + done, count - done, static_cast<off_t>(offset + done));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // An error after some bytes returns those bytes.
      if (done == 0) return std::nullopt;
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace vpc
