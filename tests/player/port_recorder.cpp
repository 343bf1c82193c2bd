/*
 * Turns a raw port log into readable register writes. It replays the log in order, remembering the
 * selected voice and register, and emits a text once a write to the high data port completes a
 * value.
 */
#include "port_recorder.h"

#include <cstdio>

namespace player_test {

std::vector<std::string> CardWrites(const std::vector<PortAccess>& log, std::uint16_t base) {
  std::vector<std::string> writes;
  int voice = -1;
  int reg = -1;
  int low = -1;  // the low byte of a word write, waiting for its high byte
  int mix_reads = 0;
  char text[32];
  for (const PortAccess& a : log) {
    if (a.port == base && !a.write) {
      // Any other access restarts the count; twelve reads in a row give two delays.
      if (++mix_reads == 6) {
        writes.emplace_back("delay");
        mix_reads = 0;
      }
      continue;
    }
    mix_reads = 0;
    if (!a.write) continue;
    if (a.port == base + 0x102) {
      voice = a.value;
    } else if (a.port == base + 0x103) {
      reg = a.value;
      low = -1;
    } else if (a.port == base + 0x104) {
      low = a.value;
    } else if (a.port == base + 0x105) {
      // With a low byte waiting this is a word: 20h, then 4Eh gives 4E20w.
      if (low >= 0) {
        std::snprintf(text, sizeof text, "v%d %02X=%04Xw", voice, reg, a.value << 8 | low);
      } else {
        std::snprintf(text, sizeof text, "v%d %02X=%02X", voice, reg, a.value);
      }
      writes.emplace_back(text);
      low = -1;
    }
  }
  return writes;
}

}  // namespace player_test
