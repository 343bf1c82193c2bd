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

  // A row of bytes: four FNV-1a lanes over interleaved 8-byte words (so the multiplies overlap
  // instead of waiting on each other), folded into one value; a short tail pads with zeros.
  static std::uint64_t Row(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t lane[4] = {kBasis, kBasis ^ 1, kBasis ^ 2, kBasis ^ 3};
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
      for (int k = 0; k < 4; ++k) {
        std::uint64_t w;
        std::memcpy(&w, bytes + i + 8 * k, 8);
        lane[k] = (lane[k] ^ w) * kPrime;
      }
    }
    Fnv fold;
    for (std::uint64_t l : lane) fold.Add(l);
    fold.AddBytes(bytes + i, count - i);
    fold.Add(count);
    return fold.value();
  }

 private:
  std::uint64_t h_ = kBasis;
};

}  // namespace vpc
