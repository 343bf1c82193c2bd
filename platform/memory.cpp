/*
 * Routes each byte access by linear address: plain storage below A0000h and from C0000h up, the
 * attached video window in between, a recorded fault past the megabyte.
 */
#include "platform/memory.h"

#include <cstdio>

namespace vpc {

Memory::Memory(const Scheduler& clock, FaultLog& faults)
    : clock_(clock), faults_(faults), bytes_(kSize, 0) {}

void Memory::Wild(std::uint32_t linear, const char* what) {
  char text[64];
  std::snprintf(text, sizeof text, "%s at linear %06Xh", what, linear);
  faults_.Record(clock_.Now(), Fault::kWildAddress, text);
}

std::uint8_t Memory::Read8(std::uint32_t linear) {
  if (linear < kVideoStart) return bytes_[linear];
  if (linear < kVideoEnd) return video_ ? video_->Read(linear - kVideoStart) : 0xFF;
  if (linear < kSize) return bytes_[linear];
  // FFFF:0010 gives 100000h and lands here; addresses do not wrap to 0.
  Wild(linear, "read");
  return 0xFF;
}

void Memory::Write8(std::uint32_t linear, std::uint8_t value) {
  if (linear < kVideoStart) {
    bytes_[linear] = value;
  } else if (linear < kVideoEnd) {
    if (video_) video_->Write(linear - kVideoStart, value);
  } else if (linear >= kSize) {
    Wild(linear, "write");
  }
  // ROM: writes are ignored, as on the real machine.
}

std::uint8_t* Memory::Conventional(std::uint32_t linear, std::size_t length) {
  // Testing `linear` first keeps the subtraction from wrapping, and no sum can overflow: 9FFFFh
  // admits length 1, not 2.
  if (linear >= kVideoStart || length > kVideoStart - linear) {
    Wild(linear, "plain pointer");
    return nullptr;
  }
  return bytes_.data() + linear;
}

}  // namespace vpc
