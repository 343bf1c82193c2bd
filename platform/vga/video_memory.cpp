/*
 * Carries CPU accesses into the four planes and records which pages they touched. Configure turns
 * the registers into expanded masks and picks one of three write paths, so it must run again after
 * a register change. A read inside the window loads latch_, and the general write path takes from
 * it the bits it is not to change. Stores stamp their page and block, and WrittenSince compares
 * those stamps to find changed memory.
 */
#include "platform/vga/video_memory.h"

#include <algorithm>
#include <cstring>

namespace vpc {

namespace {
// Four plane bits -> a word with FFh in the byte of each set plane.
constexpr std::uint32_t Expand4(unsigned bits) {
  // Plane 0 is the lowest byte, so 5 (planes 0 and 2) becomes 00FF00FFh.
  return ((bits & 1) ? 0x000000FFu : 0) | ((bits & 2) ? 0x0000FF00u : 0) |
         ((bits & 4) ? 0x00FF0000u : 0) | ((bits & 8) ? 0xFF000000u : 0);
}
constexpr std::uint32_t Spread(std::uint8_t byte) { return byte * 0x01010101u; }
// Rotates right within the byte: 01h by 3 gives 20h. For a count of 0 both shifts are 0 and v
// comes back unchanged.
std::uint8_t Rotate(std::uint8_t v, int count) {
  return static_cast<std::uint8_t>((v >> count) | (v << ((8 - count) & 7)));
}
}  // namespace

void VideoMemory::Configure(const Sequencer& seq, const GraphicsController& gc, std::uint8_t misc) {
  enabled_ = (misc & 0x02) != 0;
  static constexpr std::uint32_t kBase[4] = {0x00000, 0x00000, 0x10000, 0x18000};
  static constexpr std::uint32_t kSize[4] = {0x20000, 0x10000, 0x08000, 0x08000};
  window_base_ = kBase[gc.MemoryMap()];
  window_size_ = kSize[gc.MemoryMap()];
  chain4_ = seq.Chain4();
  // Chain-4 overrides odd/even in both directions, so chain4_ has to be set first.
  odd_even_writes_ = !chain4_ && seq.OddEvenWrites();
  odd_even_reads_ = !chain4_ && gc.OddEvenReads();
  map_mask_ = seq.MapMask();
  read_map_ = gc.ReadMap();
  read_compare_ = gc.ReadModeCompare();
  compare_ = Expand4(gc.ColourCompare());
  dont_care_ = Expand4(gc.ColourDontCare());
  write_mode_ = gc.WriteMode();
  rotate_ = gc.RotateCount();
  op_ = gc.LogicalOp();
  set_reset_ = Expand4(gc.SetReset());
  enable_set_reset_ = Expand4(gc.EnableSetReset());
  bit_mask_ = gc.BitMask();

  // Plain means that the CPU byte reaches the enabled planes unaltered with no latch bits mixed
  // in, so the two fast paths can ignore the latch.
  const bool plain =
      write_mode_ == 0 && rotate_ == 0 && op_ == 0 && enable_set_reset_ == 0 && bit_mask_ == 0xFF;
  if (plain && chain4_) {
    path_ = Path::kChain4Plain;
  } else if (plain && !odd_even_writes_) {
    path_ = Path::kPlanarPlain;
  } else {
    path_ = Path::kGeneral;
  }
}

std::uint8_t VideoMemory::Read(std::uint32_t offset) {
  const std::int32_t at = WindowAddress(offset);
  // An access outside the window leaves the latch as it was.
  if (at < 0) return 0xFF;
  const std::uint32_t a = static_cast<std::uint32_t>(at);
  std::uint32_t location;
  int plane;
  if (chain4_) {
    location = Chain4Location(a);
    plane = static_cast<int>(a & 3);
  } else if (odd_even_reads_) {
    location = a & ~1u;
    // Address bit 0 chooses within the plane pair given by read map bit 1: with read map 2,
    // address 5 reads plane 3 at location 4.
    plane = (read_map_ & 2) | static_cast<int>(a & 1);
  } else {
    location = a;
    plane = read_map_;
  }
  latch_ = planes_[location];
  if (!read_compare_) return static_cast<std::uint8_t>(latch_ >> (8 * plane));
  // Colour compare: a bit is 1 where every plane that matters equals its compare colour bit.
  const std::uint32_t differ = (latch_ ^ compare_) & dont_care_;
  // ORs the four planes' differences into the low byte. With compare colour 5 and all planes cared
  // for, a pixel set in planes 0 and 2 alone leaves 0 here and reads as 1.
  const std::uint32_t folded = differ | differ >> 8 | differ >> 16 | differ >> 24;
  return static_cast<std::uint8_t>(~folded);
}

std::uint32_t VideoMemory::Combine(std::uint32_t source) const {
  switch (op_) {
    case 1:
      return source & latch_;
    case 2:
      return source | latch_;
    case 3:
      return source ^ latch_;
    default:
      return source;
  }
}

void VideoMemory::WriteGeneral(std::uint32_t a, std::uint8_t value) {
  unsigned planes;
  const std::uint32_t location = WriteLocation(a, planes);
  std::uint32_t result;
  std::uint32_t mask = Spread(bit_mask_);
  switch (write_mode_) {
    case 0: {
      std::uint32_t d = Spread(Rotate(value, rotate_));
      d = (d & ~enable_set_reset_) | (set_reset_ & enable_set_reset_);
      result = Combine(d);
      break;
    }
    case 1:
      result = latch_;
      mask = 0xFFFFFFFFu;
      break;
    case 2:
      // The low four bits are a colour, one bit per plane: 5 fills planes 0 and 2 with ones and
      // the others with zeros.
      result = Combine(Expand4(value & 0x0F));
      break;
    default:
      // Here set/reset supplies every plane regardless of its enable bits, and the CPU byte only
      // narrows the bit mask.
      result = Combine(set_reset_);
      mask = Spread(static_cast<std::uint8_t>(Rotate(value, rotate_) & bit_mask_));
      break;
  }
  // Bits outside the mask come from the latch, not from the cell, so they keep their old value
  // only if the latch holds this location. Planes that are not enabled keep theirs through the
  // cell below.
  result = (result & mask) | (latch_ & ~mask);
  const std::uint32_t enabled = Expand4(planes);
  std::uint32_t& cell = planes_[location];
  cell = (cell & ~enabled) | (result & enabled);
  Touch(location);
}

void VideoMemory::WriteOther(std::uint32_t a, std::uint8_t value) {
  if (path_ == Path::kPlanarPlain) {
    // Neither chaining nor odd/even applies on this path, so the window address is the location.
    const std::uint32_t enabled = Expand4(map_mask_);
    std::uint32_t& cell = planes_[a];
    cell = (cell & ~enabled) | (Spread(value) & enabled);
    Touch(a);
  } else {
    WriteGeneral(a, value);
  }
}

void VideoMemory::WriteBlock(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) {
  // A chained string move with every plane open stores four CPU bytes as one location.
  if (path_ == Path::kChain4Plain && map_mask_ == 0x0F) {
    // Aligns the offset so that the next byte belongs to plane 0; the window bases are multiples
    // of 4.
    while (count > 0 && (offset & 3) != 0) {
      Write(offset++, *bytes++);
      --count;
    }
    while (count >= 4) {
      const std::int32_t at = WindowAddress(offset);
      // The byte loop at the end takes over, since a block may start below the window and run into
      // it.
      if (at < 0) break;
      // One run up to the end of the block, of the window or of the 64 K the window wraps in.
      const auto a = static_cast<std::uint32_t>(at);
      // In the 128 KB window, 64 bytes at offset FFF0h give a first run of 4 words, up to the 64 K
      // wrap, and a second of 12 from location 0. Alignment makes each run at least one word, so
      // the loop advances.
      const std::size_t words = std::min<std::size_t>(
          {count / 4, (window_size_ - (offset - window_base_)) / 4, (kLocations - a) / 4});
      const std::uint32_t first = Chain4Location(a);
      // Spread words lie four locations apart, and the three between them are left alone; packed
      // words are contiguous and need a single copy.
      if (layout_ == Chain4Layout::kSpread) {
        std::uint32_t* cell = planes_.data() + first;
        for (std::size_t w = 0; w < words; ++w) std::memcpy(cell + 4 * w, bytes + 4 * w, 4);
        TouchRun(first, static_cast<std::uint32_t>(4 * words));
      } else {
        std::memcpy(planes_.data() + first, bytes, 4 * words);
        TouchRun(first, static_cast<std::uint32_t>(words));
      }
      offset += static_cast<std::uint32_t>(4 * words);
      bytes += 4 * words;
      count -= 4 * words;
    }
  }
  for (std::size_t i = 0; i < count; ++i) Write(offset + static_cast<std::uint32_t>(i), bytes[i]);
}

// Page and block stamps are set together, because WrittenSince may look at the block alone.
// Locations 250 to 259 mark pages 0 and 1.
void VideoMemory::TouchRun(std::uint32_t first, std::uint32_t count) {
  const std::uint32_t last = first + count - 1;
  for (std::uint32_t page = first / kPageLocations; page <= last / kPageLocations; ++page) {
    page_stamp_[page & kPageMask] = stamp_;
    block_stamp_[(page & kPageMask) / kBlockPages] = stamp_;
  }
}

// Works by whole pages, so a write to a neighbour on the same page also gives true.
bool VideoMemory::WrittenSince(std::uint32_t first, std::uint32_t count,
                               std::uint64_t stamp) const {
  if (count == 0) return false;
  const std::uint32_t pages =
      count >= kLocations ? kPages : ((first % kPageLocations) + count - 1) / kPageLocations + 1;
  std::uint32_t page = (first / kPageLocations) & kPageMask;
  // A nearly full range that starts late in a page can count 257 pages, for example 65535
  // locations from 255; the cap avoids visiting the first page twice.
  for (std::uint32_t left = std::min(pages, kPages); left > 0;) {
    // A block stamp equals the latest stamp among its 32 pages, as stamp_ only grows, so one
    // comparison stands for them all. It is used only where the range covers the whole block.
    if (page % kBlockPages == 0 && left >= kBlockPages) {
      if (block_stamp_[page / kBlockPages] >= stamp) return true;
      page = (page + kBlockPages) & kPageMask;
      left -= kBlockPages;
    } else {
      if (page_stamp_[page] >= stamp) return true;
      page = (page + 1) & kPageMask;
      --left;
    }
  }
  return false;
}

}  // namespace vpc
