#include "platform/keyboard.h"

#include <utility>

namespace vpc {

Keyboard::Keyboard(Scheduler& scheduler, std::function<void()> raise_line1)
    : scheduler_(scheduler), raise_line1_(std::move(raise_line1)) {}

void Keyboard::Press(std::uint8_t scan_code) {
  data_ = scan_code;
  full_ = true;
  raise_line1_();
}

void Keyboard::PressAt(Nanos when, std::uint8_t scan_code) {
  scheduler_.At(when, [this, scan_code] { Press(scan_code); });
}

std::uint8_t Keyboard::In(std::uint16_t port) {
  if (port == 0x60) {
    full_ = false;
    return data_;  // the last code stays readable, as on the real controller
  }
  return full_ ? 0x1D : 0x1C;  // 64h: system flag, input buffer empty, output full when a code waits
}

void Keyboard::Out(std::uint16_t, std::uint8_t) {}

}  // namespace vpc
