#include "platform/vga/vga.h"

#include <utility>

namespace vpc {

Vga::Vga(Scheduler& scheduler, FaultLog& faults, FrameReady frame_ready)
    : scheduler_(scheduler), faults_(faults), frame_ready_(std::move(frame_ready)) {}

void Vga::SetMode(std::uint8_t, bool) {}
std::uint8_t Vga::In(std::uint16_t) { return 0xFF; }
void Vga::Out(std::uint16_t, std::uint8_t) {}
std::uint8_t Vga::Read(std::uint32_t offset) { return memory_[offset & 0x1FFFF]; }
void Vga::Write(std::uint32_t offset, std::uint8_t value) { memory_[offset & 0x1FFFF] = value; }

}  // namespace vpc
