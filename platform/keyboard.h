// The keyboard controller as the programs see it: port 60h holds the last scan code (set 1: make
// code, or make code + 80h on release), port 64h the status, and each code raises line 1.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/port_device.h"
#include "platform/scheduler.h"

namespace vpc {

class Keyboard : public PortDevice {
 public:
  Keyboard(Scheduler& scheduler, std::function<void()> raise_line1);

  // A scan code arriving now (from the window) or at a chosen virtual time (from a test).
  void Press(std::uint8_t scan_code);
  void PressAt(Nanos when, std::uint8_t scan_code);

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

 private:
  Scheduler& scheduler_;
  std::function<void()> raise_line1_;
  std::uint8_t data_ = 0;
  bool full_ = false;
};

}  // namespace vpc
