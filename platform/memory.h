// The megabyte: conventional memory and BIOS area as plain bytes, the display window routed to the
// video adapter. Every access is checked against the megabyte; an address past it is a fault and
// reads FFh, so a wild pointer in the show never touches host memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/fault_log.h"
#include "platform/scheduler.h"
#include "platform/video_window.h"

namespace vpc {

class Memory {
 public:
  static constexpr std::uint32_t kSize = 0x100000;
  static constexpr std::uint32_t kVideoStart = 0xA0000;
  static constexpr std::uint32_t kVideoEnd = 0xC0000;
  static constexpr std::uint32_t kRomStart = 0xC0000;  // writes above here are ignored

  Memory(const Scheduler& clock, FaultLog& faults);

  void AttachVideo(VideoWindow* window) { video_ = window; }
  VideoWindow* video() const { return video_; }

  static std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset) {
    return (static_cast<std::uint32_t>(segment) << 4) + offset;
  }

  std::uint8_t Read8(std::uint32_t linear);
  void Write8(std::uint32_t linear, std::uint8_t value);

  // Plain pointer into conventional memory for a program's inner loops; nullptr (and a fault) if
  // the range is not wholly below the display window.
  std::uint8_t* Conventional(std::uint32_t linear, std::size_t length);

 private:
  void Wild(std::uint32_t linear, const char* what);

  const Scheduler& clock_;
  FaultLog& faults_;
  VideoWindow* video_ = nullptr;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vpc
