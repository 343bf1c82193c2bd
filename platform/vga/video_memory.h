// Display memory and the CPU's way into it: four 64 KB planes, the 32-bit latch, and the read and
// write paths of the graphics controller (chain-4, odd/even, map mask, read map, write modes 0-3,
// rotate, set/reset, logical function, bit mask, colour compare).
//
// Location o holds one byte per plane, stored as one 32-bit word: byte k (bits 8k..8k+7) is plane
// k. A latch load, a write-mode-1 copy and a character clock's fetch are each one word.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vga/graphics.h"
#include "platform/vga/sequencer.h"

namespace vpc {

static_assert(std::endian::native == std::endian::little, "plane bytes are addressed as bytes");

// Where chain-4 puts CPU byte A: kSpread at plane offset A AND FFFCh (the register-level model,
// matching the CRTC's doubleword addressing), kPacked at A >> 2 (what some clones do).
enum class Chain4Layout { kSpread, kPacked };

class VideoMemory {
 public:
  static constexpr std::uint32_t kLocations = 0x10000;

  VideoMemory() : planes_(kLocations, 0) {}

  // Re-derives the window and the write path after a sequencer, GC or misc output change.
  void Configure(const Sequencer& seq, const GraphicsController& gc, std::uint8_t misc);
  void set_layout(Chain4Layout layout) { layout_ = layout; }
  Chain4Layout layout() const { return layout_; }

  // `offset` counts from A0000h; addresses outside the decoded window read FFh, writes drop.
  std::uint8_t Read(std::uint32_t offset);
  void Write(std::uint32_t offset, std::uint8_t value) {
    const std::int32_t at = WindowAddress(offset);
    if (at < 0) return;
    const std::uint32_t a = static_cast<std::uint32_t>(at);
    if (path_ == Path::kChain4Plain) {
      if (map_mask_ & (1u << (a & 3))) {
        const std::uint32_t location = Chain4Location(a);
        reinterpret_cast<std::uint8_t*>(planes_.data())[location * 4 + (a & 3)] = value;
        Touch(location);
      }
      return;
    }
    WriteOther(a, value);
  }
  void WriteBlock(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count);
  // The location and the planes (bits 0-3) that a byte write at `offset` changes; false if it
  // changes none.
  bool WriteTarget(std::uint32_t offset, std::uint32_t& location, std::uint8_t& planes) const {
    const std::int32_t at = WindowAddress(offset);
    if (at < 0) return false;
    unsigned mask;
    location = WriteLocation(static_cast<std::uint32_t>(at), mask);
    planes = static_cast<std::uint8_t>(mask);
    return mask != 0;
  }

  const std::uint32_t* locations() const { return planes_.data(); }
  std::uint8_t PlaneByte(int plane, std::uint16_t at) const {
    return static_cast<std::uint8_t>(planes_[at] >> (8 * plane));
  }
  void SetPlaneByte(int plane, std::uint16_t at, std::uint8_t value) {
    reinterpret_cast<std::uint8_t*>(planes_.data())[at * 4u + plane] = value;
    Touch(at);
  }
  std::uint32_t latch() const { return latch_; }

  // Write stamps, so that the scan-out can tell whether what it built from memory still holds:
  // every page of kPageLocations remembers the stamp that was current when it was last written.
  static constexpr std::uint32_t kPageLocations = 256;
  // A stamp later than every write so far; a write from now on marks its page with it or later.
  std::uint64_t NewStamp() { return ++stamp_; }
  // Whether any of `count` locations from `first` (wrapping at 64 K) was written at or after
  // `stamp`.
  bool WrittenSince(std::uint32_t first, std::uint32_t count, std::uint64_t stamp) const;

 private:
  enum class Path { kChain4Plain, kPlanarPlain, kGeneral };

  // Offset within the decoded window, or -1 if the window does not cover `offset`.
  std::int32_t WindowAddress(std::uint32_t offset) const {
    const std::uint32_t a = offset - window_base_;
    return (a < window_size_ && enabled_) ? static_cast<std::int32_t>(a & 0xFFFF) : -1;
  }
  std::uint32_t Chain4Location(std::uint32_t a) const {
    return layout_ == Chain4Layout::kSpread ? (a & 0xFFFC) : (a >> 2);
  }
  // The location a byte write at window address `a` lands in, and the planes it may change.
  std::uint32_t WriteLocation(std::uint32_t a, unsigned& planes) const {
    planes = map_mask_;
    if (chain4_) {
      planes &= 1u << (a & 3);
      return Chain4Location(a);
    }
    if (odd_even_writes_) {
      planes &= (a & 1) ? 0x0Au : 0x05u;
      return a & ~1u;
    }
    return a;
  }
  void WriteGeneral(std::uint32_t a, std::uint8_t value);
  void WriteOther(std::uint32_t a, std::uint8_t value);
  std::uint32_t Combine(std::uint32_t source) const;
  // Marks `count` (at least 1) locations from `first`, which stay inside the 64 K.
  void TouchRun(std::uint32_t first, std::uint32_t count);
  void Touch(std::uint32_t location) {
    const std::uint32_t page = (location / kPageLocations) & kPageMask;
    page_stamp_[page] = stamp_;
    block_stamp_[page / kBlockPages] = stamp_;
  }

  static constexpr std::uint32_t kPages = kLocations / kPageLocations;
  static constexpr std::uint32_t kPageMask = kPages - 1;
  std::vector<std::uint32_t> planes_;
  std::uint64_t stamp_ = 1;
  std::array<std::uint64_t, kPages> page_stamp_{};
  // The same for blocks of kBlockPages (8 K locations, a font slot), so that a long run is
  // checked a block at a time.
  static constexpr std::uint32_t kBlockPages = 32;
  std::array<std::uint64_t, kPages / kBlockPages> block_stamp_{};
  std::uint32_t latch_ = 0;
  Chain4Layout layout_ = Chain4Layout::kSpread;

  // Derived from the registers by Configure.
  bool enabled_ = true;
  std::uint32_t window_base_ = 0x18000, window_size_ = 0x8000;
  Path path_ = Path::kGeneral;
  bool chain4_ = false, odd_even_writes_ = false, odd_even_reads_ = false;
  std::uint8_t map_mask_ = 0x0F;
  int read_map_ = 0;
  bool read_compare_ = false;
  std::uint32_t compare_ = 0, dont_care_ = 0;  // expanded to one byte per plane
  int write_mode_ = 0, rotate_ = 0, op_ = 0;
  std::uint32_t set_reset_ = 0, enable_set_reset_ = 0;
  std::uint8_t bit_mask_ = 0xFF;
};

}  // namespace vpc
