// The CPU's view of the PC: the one narrow interface the show's code is written against. Ports in
// 8 and 16 bits, memory by segment and offset (offsets wrap at 64 KB as in real mode), the
// interrupt flag, software interrupts for DOS and the BIOS, and entry points for interrupt
// handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/fault_log.h"
#include "platform/registers.h"

namespace vpc {

class Machine;

class Cpu {
 public:
  explicit Cpu(Machine& machine) : machine_(machine) {}

  std::uint8_t In8(std::uint16_t port);
  std::uint16_t In16(std::uint16_t port);
  void Out8(std::uint16_t port, std::uint8_t value);
  void Out16(std::uint16_t port, std::uint16_t value);
  // `while ((In8(port) & mask) != value) {}` as one call: the same reads at the same virtual
  // times, each 1 microsecond, but the PC skips straight to the next change of the tested bits.
  // Returns the read that matched.
  std::uint8_t PollIn8(std::uint16_t port, std::uint8_t mask, std::uint8_t value);
  // `while (!condition()) {}` as one call, for a busy-wait whose body only reads ports and shared
  // words: the same reads at the same virtual times, but the PC jumps over the turns that cannot
  // see a change. Only a wait said this way is skipped; any other read costs its time, however
  // often it repeats.
  void SpinUntil(const std::function<bool()>& condition);

  std::uint8_t Read8(std::uint16_t segment, std::uint16_t offset);
  std::uint16_t Read16(std::uint16_t segment, std::uint16_t offset);
  std::uint32_t Read32(std::uint16_t segment, std::uint16_t offset);
  void Write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
  void Write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);
  void Write32(std::uint16_t segment, std::uint16_t offset, std::uint32_t value);

  // String moves (rep movsb/stosb) within one segment: the offset wraps at 64 KB. Bytes are
  // stored upward one after the other, so a source in the PC's memory (from Conventional) that
  // starts below the destination and overlaps it repeats what the move has already stored.
  void WriteBlock(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* bytes,
                  std::size_t count);
  void ReadBlock(std::uint16_t segment, std::uint16_t offset, std::uint8_t* bytes,
                 std::size_t count);
  void Fill(std::uint16_t segment, std::uint16_t offset, std::uint8_t value, std::size_t count);

  // A plain pointer to `length` bytes of conventional memory for an inner loop, or nullptr if the
  // range is not wholly inside conventional memory (logged as a fault).
  std::uint8_t* Conventional(std::uint16_t segment, std::uint16_t offset, std::size_t length);

  // Logs, at the current time, what the real machine would have done wrong on these inputs (a
  // table read past its end, a division by zero) where the caller stepped around it instead.
  void ReportFault(Fault fault, std::string message);

  void Cli();
  void Sti();
  bool InterruptFlag() const;

  // INT n: DOS (21h), BIOS video (10h) and whatever a program installed.
  void Int(std::uint8_t vector, Registers& regs);

  // A new entry point in the running program that leads to `handler`; store it in a vector.
  FarPtr EntryPoint(std::function<void()> handler);

  // A read of a word shared with an interrupt handler (see SharedWord): at main level it costs
  // its time and may let interrupts in; inside a handler it is a plain read and does nothing.
  void ObserveShared();

 private:
  Machine& machine_;
};

// A 16-bit word shared by an interrupt handler and the main program. Main-level reads cost a
// little time, and a busy-wait on it through SpinUntil lets the clock jump to the next interrupt;
// inside a handler it is a plain word.
class SharedWord {
 public:
  explicit SharedWord(Cpu& cpu, std::uint16_t value = 0) : cpu_(cpu), value_(value) {}
  SharedWord(const SharedWord&) = delete;
  SharedWord& operator=(const SharedWord&) = delete;

  // The read happens before the interrupts that fall due during it are taken: a handler that
  // runs then changes the word for the next read, not for this one.
  std::uint16_t Load() const {
    const std::uint16_t value = value_;
    cpu_.ObserveShared();
    return value;
  }
  void Store(std::uint16_t value) { value_ = value; }
  // Read and replace as one indivisible step (no handler can run between the two).
  std::uint16_t Exchange(std::uint16_t value) {
    const std::uint16_t old = value_;
    value_ = value;
    cpu_.ObserveShared();
    return old;
  }

 private:
  Cpu& cpu_;
  std::uint16_t value_;
};

}  // namespace vpc
