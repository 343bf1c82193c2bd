// The fuzz target's memory oracle: a copy of everything an engine call could change (conventional
// memory, the four video planes, the palette buffer), the set of bytes one call may change, and
// the check that nothing else did. Set up for each call from what the call is told to draw.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "screen/palette_buffer.h"

namespace fuzz {

inline constexpr std::uint32_t kConventionalBytes = vpc::Memory::kVideoStart;
inline constexpr std::uint32_t kPlaneLocations = 0x10000;

struct MemorySnapshot {
  std::vector<std::uint8_t> conventional = std::vector<std::uint8_t>(kConventionalBytes);
  std::vector<std::uint32_t> planes = std::vector<std::uint32_t>(kPlaneLocations);
  screen::PaletteBuffer palette{};

  void Take(vpc::Machine& machine, vpc::Cpu& cpu, const screen::PaletteBuffer& palette_buffer);
  std::uint8_t PlaneByte(int plane, std::uint16_t location) const {
    return static_cast<std::uint8_t>(planes[location] >> (8 * plane));
  }
};

// Which bytes one call may change. Video stores are given as the CPU makes them, by offset in
// the A000h window and planes enabled; the mode decides where they land (chain-4 spreads a byte
// address over the planes, the unchained mode puts it in every enabled plane).
class WriteAllowance {
 public:
  WriteAllowance();

  // Starts a new call: nothing allowed.
  void Reset(bool chained);

  // A store of `count` bytes at segment:offset, offsets wrapping at 64 KB as the CPU's string
  // moves do; it lands in conventional memory or in the video window, as its address says.
  void AllowStores(std::uint16_t segment, std::uint16_t offset, std::size_t count,
                   std::uint8_t planes = 0x0F);
  void AllowVideoStore(std::uint16_t offset, std::uint8_t planes);
  // Pixel (x, y) of the unchained page at `page`: plane x mod 4 of byte page + 80y + x/4.
  void AllowPagePixel(std::uint16_t page, int x, int y);
  void AllowPaletteEntries(int first, int count);

  bool ConventionalAllowed(std::uint32_t linear) const { return conventional_[linear] == stamp_; }
  bool PlaneAllowed(int plane, std::uint16_t location) const {
    return planes_[location * 4u + static_cast<std::uint32_t>(plane)] == stamp_;
  }
  bool PaletteAllowed(int entry) const {
    return palette_[static_cast<std::size_t>(entry)] == stamp_;
  }

 private:
  void AllowLinear(std::uint32_t linear, std::size_t count, std::uint8_t planes);

  // A byte is allowed when it carries the stamp of the current call: no clearing between calls.
  std::uint32_t stamp_ = 0;
  bool chained_ = true;
  std::vector<std::uint32_t> conventional_ = std::vector<std::uint32_t>(kConventionalBytes);
  std::vector<std::uint32_t> planes_ = std::vector<std::uint32_t>(kPlaneLocations * 4);
  std::array<std::uint32_t, 256> palette_{};
};

// Aborts, naming the call and the first bytes, if anything outside `allowed` differs between
// the two snapshots, apart from the BIOS's tick count, which the PC's timer keeps moving.
void CheckWrites(const MemorySnapshot& before, const MemorySnapshot& after,
                 const WriteAllowance& allowed, const char* call);

}  // namespace fuzz
