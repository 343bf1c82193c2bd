/*
 * Finds bytes that a call changed without leave. Before the call, the allowance marks each byte
 * the call may write, in conventional memory, the video planes or the palette buffer; afterwards
 * two snapshots are compared, and a difference at an unmarked byte is reported and ends the
 * process. Addresses are marked by the same rules by which the PC's stores reach memory, so the
 * chained or unchained mode must be set through Reset before anything is allowed. Only changed
 * values show: storing the value already there makes no difference.
 */
#include "fuzz/memory_oracle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "platform/vga/vga.h"

namespace fuzz {

namespace {

constexpr std::uint32_t kVideoWindowBytes = 0x10000;  // A0000h..AFFFFh in mode 13h
// Limits the lines printed, not the count: later differences still add to the total.
constexpr int kReported = 8;
// The BIOS's tick count and its midnight flag (0040:006C..0070), which the timer interrupt moves
// while the engine runs: the PC's clock goes on through every port access.
constexpr std::uint32_t kBiosTicksFirst = 0x46C;
// One past the last byte skipped, which is 470h.
constexpr std::uint32_t kBiosTicksEnd = 0x471;
constexpr const char* kPlaneNames[] = {"plane 0 at", "plane 1 at", "plane 2 at", "plane 3 at"};

}  // namespace

void MemorySnapshot::Take(vpc::Machine& machine, vpc::Cpu& cpu,
                          const screen::PaletteBuffer& palette_buffer) {
  std::memcpy(conventional.data(), cpu.Conventional(0, 0, kConventionalBytes), kConventionalBytes);
  // Each location is 32 bits wide and holds one byte of each of the four planes. Copying the
  // card's state directly avoids CPU reads, which would depend on the mode and load the VGA's
  // latches.
  std::memcpy(planes.data(), machine.vga().state().memory.locations(),
              kPlaneLocations * sizeof(std::uint32_t));
  palette = palette_buffer;
}

WriteAllowance::WriteAllowance() = default;

void WriteAllowance::Reset(bool chained) {
  chained_ = chained;
  // A new stamp outdates all earlier marks at once, which spares clearing the large arrays before
  // each call.
  ++stamp_;
}

// Offsets wrap inside the segment: 20h bytes from FFF0h become 10h bytes there and 10h bytes from
// offset 0, not a run into the next segment.
void WriteAllowance::AllowStores(std::uint16_t segment, std::uint16_t offset, std::size_t count,
                                 std::uint8_t planes) {
  while (count > 0) {
    const std::size_t run = std::min<std::size_t>(count, 0x10000 - offset);
    AllowLinear(vpc::Memory::Linear(segment, offset), run, planes);
    offset = static_cast<std::uint16_t>(offset + run);
    count -= run;
  }
}

void WriteAllowance::AllowLinear(std::uint32_t linear, std::size_t count, std::uint8_t planes) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t at = linear + static_cast<std::uint32_t>(i);
    if (at < kConventionalBytes) {
      conventional_[at] = stamp_;
    } else if (at < vpc::Memory::kVideoStart + kVideoWindowBytes) {
      // Addresses above the video window are dropped, as the snapshots do not cover them:
      // FFFF:0000 is linear FFFF0h and marks nothing.
      AllowVideoStore(static_cast<std::uint16_t>(at - vpc::Memory::kVideoStart), planes);
    }
  }
}

void WriteAllowance::AllowVideoStore(std::uint16_t offset, std::uint8_t planes) {
  if (chained_) {
    // Chain-4: the byte's own plane, at its address with the two low bits cleared.
    const int plane = offset & 3;
    // The plane mask still applies in this mode. Offset 5 belongs to plane 1 at location 4, so it
    // marks index 17, and only if bit 1 of planes is set.
    if ((planes >> plane) & 1)
      planes_[(offset & 0xFFFCu) * 4u + static_cast<unsigned>(plane)] = stamp_;
    return;
  }
  // Unchained, one address reaches the same location in each plane of the mask: offset 5 with mask
  // 2 marks index 21.
  for (int p = 0; p < 4; ++p) {
    if ((planes >> p) & 1) planes_[offset * 4u + static_cast<unsigned>(p)] = stamp_;
  }
}

void WriteAllowance::AllowPagePixel(std::uint16_t page, int x, int y) {
  // Four pixels share an address, one per plane. Pixel 319, 199 of the page at 32000 gives 32000 +
  // 15920 + 79 = 47999 and plane 3. The sum wraps at 16 bits.
  const auto offset = static_cast<std::uint16_t>(page + y * 80 + (x >> 2));
  AllowVideoStore(offset, static_cast<std::uint8_t>(1u << (x & 3)));
}

void WriteAllowance::AllowPaletteEntries(int first, int count) {
  // Cut to the 256 entries: 16 entries from 250 mark only 250 to 255.
  for (int e = std::max(first, 0); e < std::min(first + count, 256); ++e) {
    palette_[static_cast<std::size_t>(e)] = stamp_;
  }
}

void CheckWrites(const MemorySnapshot& before, const MemorySnapshot& after,
                 const WriteAllowance& allowed, const char* call) {
  int wrong = 0;
  const auto report = [&](const char* where, std::uint32_t at, int from, int to) {
    if (++wrong <= kReported) {
      std::fprintf(stderr, "%s changed %s %05X from %02X to %02X\n", call, where, at, from, to);
    }
  };
  // Whole chunks first: most of memory is left alone by every call.
  constexpr std::uint32_t kChunk = 4096;
  // Both areas must be whole multiples of the chunk, or the last comparison would read past the
  // arrays.
  for (std::uint32_t c = 0; c < kConventionalBytes; c += kChunk) {
    if (std::memcmp(&before.conventional[c], &after.conventional[c], kChunk) == 0) continue;
    for (std::uint32_t at = c; at < c + kChunk; ++at) {
      if (at >= kBiosTicksFirst && at < kBiosTicksEnd) continue;
      if (before.conventional[at] != after.conventional[at] && !allowed.ConventionalAllowed(at)) {
        report("conventional memory at", at, before.conventional[at], after.conventional[at]);
      }
    }
  }
  // A location takes 4 bytes, so a chunk of 4096 bytes is 1024 locations.
  constexpr std::uint32_t kChunkLocations = kChunk / 4;
  for (std::uint32_t c = 0; c < kPlaneLocations; c += kChunkLocations) {
    if (std::memcmp(&before.planes[c], &after.planes[c], kChunk) == 0) continue;
    for (std::uint32_t at = c; at < c + kChunkLocations; ++at) {
      if (before.planes[at] == after.planes[at]) continue;
      for (int p = 0; p < 4; ++p) {
        const auto location = static_cast<std::uint16_t>(at);
        const std::uint8_t from = before.PlaneByte(p, location);
        const std::uint8_t to = after.PlaneByte(p, location);
        if (from != to && !allowed.PlaneAllowed(p, location)) {
          report(kPlaneNames[p], at, from, to);
        }
      }
    }
  }
  for (int e = 0; e < 256; ++e) {
    for (int c = 0; c < 4; ++c) {
      const auto& b = before.palette[static_cast<std::size_t>(e)];
      const auto& a = after.palette[static_cast<std::size_t>(e)];
      // The spare byte is compared like the three colours, under the same mark for the whole
      // entry.
      const int from = c < 3 ? b[c] : b.spare;
      const int to = c < 3 ? a[c] : a.spare;
      if (from != to && !allowed.PaletteAllowed(e)) {
        report("palette buffer entry", static_cast<std::uint32_t>(e), from, to);
      }
    }
  }
  // Aborts only after all three areas were compared, so the total covers them all.
  if (wrong == 0) return;
  std::fprintf(stderr, "%s changed %d bytes outside what it draws on\n", call, wrong);
  std::abort();
}

}  // namespace fuzz
