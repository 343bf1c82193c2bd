// The CPU's window on display memory (A0000h to BFFFFh). Accesses there go to the video adapter's
// CPU interface instead of plain memory; `offset` counts from A0000h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpc {

class VideoWindow {
 public:
  virtual ~VideoWindow() = default;
  virtual std::uint8_t Read(std::uint32_t offset) = 0;
  virtual void Write(std::uint32_t offset, std::uint8_t value) = 0;
  // Consecutive CPU byte writes (a string move): same result as `count` Write calls, in order.
  virtual void WriteBlock(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Write(offset + static_cast<std::uint32_t>(i), bytes[i]);
  }
};

}  // namespace vpc
