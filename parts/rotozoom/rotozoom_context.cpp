/*
 * Sets how many scan lines each row covers, and widens the renderers' finished texels into a full
 * frame copied to video memory in one block.
 */
#include "parts/rotozoom/rotozoom_context.h"

#include "parts/frame/vga_registers.h"

namespace rotozoom {

void SetRowHeight(vpc::Cpu& cpu, std::uint8_t max_scan_line) {
  frame::WriteIndexed(cpu, frame::kCrtcIndex, 0x09, max_scan_line);
}

void ShowPairs(vpc::Cpu& cpu, const std::uint8_t* pairs) {
  std::uint8_t screen[kLowScreenBytes];
  for (int i = 0; i < kLowRows * kPairs; ++i) screen[2 * i] = screen[2 * i + 1] = pairs[i];
  cpu.WriteBlock(frame::kVideoSegment, 0, screen, kLowScreenBytes);
}

}  // namespace rotozoom
