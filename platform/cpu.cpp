/*
 * Gives segment-and-offset access to the machine: ports, interrupts and faults are passed on to
 * Machine, while memory accesses are first turned into linear addresses. Words and double words
 * are built from byte accesses, so their offsets wrap inside the segment. Fill hands its bytes to
 * WriteBlock, which picks a path by where the target range lies. The only state is the reference
 * to the machine, so a temporary Cpu, as in Dos::Read, works like a lasting one.
 */
#include "platform/cpu.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "platform/machine.h"

namespace vpc {

std::uint8_t Cpu::In8(std::uint16_t port) { return machine_.In8(port); }
std::uint16_t Cpu::In16(std::uint16_t port) { return machine_.In16(port); }
std::uint8_t Cpu::PollIn8(std::uint16_t port, std::uint8_t mask, std::uint8_t value) {
  return machine_.PollIn8(port, mask, value);
}
void Cpu::SpinUntil(const std::function<bool()>& condition) { machine_.SpinUntil(condition); }
void Cpu::Out8(std::uint16_t port, std::uint8_t value) { machine_.Out8(port, value); }
void Cpu::Out16(std::uint16_t port, std::uint16_t value) { machine_.Out16(port, value); }

std::uint8_t Cpu::Read8(std::uint16_t segment, std::uint16_t offset) {
  return machine_.memory().Read8(Memory::Linear(segment, offset));
}

std::uint16_t Cpu::Read16(std::uint16_t segment, std::uint16_t offset) {
  // The second offset is cut back to 16 bits: a word at FFFFh takes its low byte there and its
  // high byte from offset 0 of the same segment.
  return static_cast<std::uint16_t>(Read8(segment, offset) |
                                    Read8(segment, static_cast<std::uint16_t>(offset + 1)) << 8);
}

std::uint32_t Cpu::Read32(std::uint16_t segment, std::uint16_t offset) {
  return Read16(segment, offset) |
         static_cast<std::uint32_t>(Read16(segment, static_cast<std::uint16_t>(offset + 2))) << 16;
}

void Cpu::Write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  machine_.memory().Write8(Memory::Linear(segment, offset), value);
}

void Cpu::Write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  Write8(segment, offset, static_cast<std::uint8_t>(value));
  Write8(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

void Cpu::Write32(std::uint16_t segment, std::uint16_t offset, std::uint32_t value) {
  Write16(segment, offset, static_cast<std::uint16_t>(value));
  Write16(segment, static_cast<std::uint16_t>(offset + 2), static_cast<std::uint16_t>(value >> 16));
}

void Cpu::WriteBlock(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* bytes,
                     std::size_t count) {
  Memory& memory = machine_.memory();
  while (count > 0) {
    // Runs up to the segment's end go through in one piece; the offset then wraps to 0.
    const std::size_t run = std::min<std::size_t>(count, 0x10000 - offset);
    const std::uint32_t linear = Memory::Linear(segment, offset);
    // The bound is tested first, so Conventional, which logs a fault for a range it cannot give,
    // is not asked about video addresses. A run that ends exactly at kVideoStart still counts as
    // conventional.
    if (std::uint8_t* plain =
            linear + run <= Memory::kVideoStart ? memory.Conventional(linear, run) : nullptr) {
      // std::less orders pointers into unrelated arrays, where a plain < promises nothing. With
      // the source one byte below the destination and a run of 4, the first source byte ends up in
      // all four places.
      if (std::less<const std::uint8_t*>{}(bytes, plain) &&
          std::less<const std::uint8_t*>{}(plain, bytes + run)) {
        // The source runs just behind the destination: like rep movsb, each byte is stored before
        // the next is read, so the move hands on bytes it has stored itself.
        for (std::size_t i = 0; i < run; ++i) plain[i] = bytes[i];
      } else {
        std::copy(bytes, bytes + run, plain);
      }
    } else if (linear >= Memory::kVideoStart && linear + run <= Memory::kVideoEnd &&
               memory.video() != nullptr) {
      memory.video()->WriteBlock(linear - Memory::kVideoStart, bytes, run);
    } else {
      // Runs that straddle a boundary, or find no video device, go byte by byte through
      // Memory::Write8.
      for (std::size_t i = 0; i < run; ++i)
        memory.Write8(linear + static_cast<std::uint32_t>(i), bytes[i]);
    }
    bytes += run;
    count -= run;
    // If bytes remain, the run ended at the segment's end: 30h bytes at FFF0h go as 10h there and
    // 20h from offset 0.
    offset = 0;
  }
}

void Cpu::ReadBlock(std::uint16_t segment, std::uint16_t offset, std::uint8_t* bytes,
                    std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = Read8(segment, static_cast<std::uint16_t>(offset + i));
  }
}

void Cpu::Fill(std::uint16_t segment, std::uint16_t offset, std::uint8_t value, std::size_t count) {
  std::uint8_t chunk[1024];
  std::fill(std::begin(chunk), std::end(chunk), value);
  while (count > 0) {
    const std::size_t run = std::min(count, sizeof chunk);
    WriteBlock(segment, offset, chunk, run);
    offset = static_cast<std::uint16_t>(offset + run);
    count -= run;
  }
}

// The range is linear from its start and does not wrap at the segment's end, unlike the block
// moves.
std::uint8_t* Cpu::Conventional(std::uint16_t segment, std::uint16_t offset, std::size_t length) {
  return machine_.memory().Conventional(Memory::Linear(segment, offset), length);
}

void Cpu::ReportFault(Fault fault, std::string message) {
  machine_.faults().Record(machine_.Now(), fault, std::move(message));
}

void Cpu::Cli() { machine_.Cli(); }
void Cpu::Sti() { machine_.Sti(); }
bool Cpu::InterruptFlag() const { return machine_.InterruptFlag(); }

void Cpu::Int(std::uint8_t vector, Registers& regs) { machine_.SoftwareInterrupt(vector, regs); }

FarPtr Cpu::EntryPoint(std::function<void()> handler) {
  // The wrapper drops the register argument, so the handler can neither read nor change the
  // registers through it.
  return machine_.RegisterHandler([handler = std::move(handler)](Registers&) { handler(); });
}

void Cpu::ObserveShared() { machine_.ObserveShared(); }


}  // namespace vpc
