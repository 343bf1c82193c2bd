// A host file open for reading, read where and when it is asked, so that nothing of it is held in
// memory: a handle, the size the file had when it was opened, and reads at any 64-bit offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace vpc {

class ReadOnlyFile {
 public:
  static std::optional<ReadOnlyFile> Open(const std::filesystem::path& path);
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile();

  std::uint64_t size() const { return size_; }
  // Reads up to `count` bytes from `offset`; fewer at the end of the file. nullopt if the host
  // failed to read and nothing came.
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* into,
                                    std::size_t count) const;

 private:
  ReadOnlyFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}

  int descriptor_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace vpc
