// FNV-1a over 64-bit words: the frame hash folds whole words at a time so that hashing a line costs
// a few dozen multiplies, not one per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vpc {

class Fnv {
 public:
  static constexpr std::uint64_t kBasis = 14695981039346656037ull;
  static constexpr std::uint64_t kPrime = 1099511628211ull;

  void Add(std::uint64_t word) { h_ = (h_ ^ word) * kPrime; }
  // Bytes in 8-byte words, the last one zero-padded.
  void AddBytes(const std::uint8_t* bytes, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, bytes + i, 8);
      Add(w);
    }
    if (i < count) {
      std::uint64_t w = 0;
      std::memcpy(&w, bytes + i, count - i);
      Add(w);
    }
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = kBasis;
};

}  // namespace vpc
