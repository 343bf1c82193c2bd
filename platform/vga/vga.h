// The VGA adapter (placeholder until the full model lands): ports 3C0h-3CFh, 3D4h/3D5h, 3DAh and
// the display window at A0000h.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/fault_log.h"
#include "platform/port_device.h"
#include "platform/scheduler.h"
#include "platform/sinks.h"
#include "platform/video_window.h"

namespace vpc {

class Vga : public PortDevice, public VideoWindow {
 public:
  using FrameReady = std::function<void(const VideoFrame&)>;

  Vga(Scheduler& scheduler, FaultLog& faults, FrameReady frame_ready);

  // BIOS INT 10h function 00h: program the standard register tables of `mode` and its default
  // palette; clear display memory unless the caller asked to keep it.
  void SetMode(std::uint8_t mode, bool clear_memory);
  // Whether finished frames need RGB pixels (a sink that only counts frames does not).
  void SetWantsPixels(bool wants) { wants_pixels_ = wants; }

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t Read(std::uint32_t offset) override;
  void Write(std::uint32_t offset, std::uint8_t value) override;

 private:
  Scheduler& scheduler_;
  FaultLog& faults_;
  FrameReady frame_ready_;
  bool wants_pixels_ = true;
  std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(0x20000);
};

}  // namespace vpc
