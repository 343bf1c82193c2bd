#include "parts/landscape/sine_wipe.h"

#include "parts/frame/vga_registers.h"

namespace landscape {

void BlackenWipeRows(vpc::Cpu& cpu, const Tables& t, int i) {
  // A signed product, the division truncating toward zero.
  const int r = (t.landscape_sine_table[4 * i] * 100) / 256;
  for (int row = r - 2; row <= r; ++row) {
    if (row >= 0 && row < kScreenHeight) {
      cpu.Fill(frame::kVideoSegment, static_cast<std::uint16_t>(row * kScreenWidth), 0,
               kScreenWidth);
    }
  }
}

}  // namespace landscape
