// The runtime's random numbers, as the opening uses them: a 32-bit linear congruential state
// that starts at 0 and is never reseeded, so every run draws the same numbers.
#pragma once

#include <cstdint>

namespace frame {

class RandomNumbers {
 public:
  // s := s * 08088405h + 1 (mod 2^32); the result is the high word of s * n, 0 to n - 1.
  std::uint16_t Below(std::uint16_t n) {
    state_ = state_ * 0x08088405u + 1u;
    return static_cast<std::uint16_t>((static_cast<std::uint64_t>(state_) * n) >> 32);
  }
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = 0;
};

}  // namespace frame
