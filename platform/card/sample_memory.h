// The card's on-board sample memory (DRAM): 1 MB of bytes, reached by the CPU one byte at a time
// through the address registers 43h/44h and the data port 3x7, and read by the synthesizer.
#pragma once

#include <cstdint>
#include <vector>

namespace vpc {

class SampleMemory {
 public:
  static constexpr std::uint32_t kSize = 1u << 20;
  static constexpr std::uint32_t kAddressMask = kSize - 1;

  SampleMemory() : bytes_(kSize + 1, 0) {}

  std::uint8_t Read(std::uint32_t address) const { return bytes_[address & kAddressMask]; }
  void Write(std::uint32_t address, std::uint8_t value) {
    address &= kAddressMask;
    bytes_[address] = value;
    // The interpolator reads the byte after every sample; a copy of byte 0 past the end lets it do
    // so without masking, and matches the address counter wrapping at 1 MB.
    if (address == 0) bytes_[kSize] = value;
  }

  // The bytes with one wrap byte after the last: data()[a + 1] is valid for every a < kSize.
  const std::int8_t* signed_data() const {
    return reinterpret_cast<const std::int8_t*>(bytes_.data());
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vpc
