// What the host tests' small DOS programs do, written the way a DOS program does it: DOS calls
// through INT 21h, the VGA and the sound card through their ports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/catalog.h"
#include "platform/cpu.h"
#include "platform/program.h"
#include "platform/registers.h"

namespace host_tests {

// A program whose body gets the CPU it runs on.
class TestProgram : public vpc::Program {
 public:
  using Body = std::function<void(vpc::Cpu&)>;
  TestProgram(vpc::Cpu& cpu, Body body) : cpu_(cpu), body_(std::move(body)) {}
  void Main() override { body_(cpu_); }

 private:
  vpc::Cpu& cpu_;
  Body body_;
};

inline host::ProgramFactory Factory(TestProgram::Body body) {
  return [body](vpc::Cpu& cpu) { return std::make_unique<TestProgram>(cpu, body); };
}

// The command tail at PSP:80h, without its leading blank.
inline std::string CommandTail(vpc::Cpu& cpu) {
  vpc::Registers regs;
  regs.set_ah(0x62);
  cpu.Int(0x21, regs);
  const std::uint16_t psp = regs.bx;
  std::string tail;
  const std::uint8_t length = cpu.Read8(psp, 0x80);
  for (std::uint16_t i = 0; i < length; ++i) {
    tail += static_cast<char>(cpu.Read8(psp, static_cast<std::uint16_t>(0x81 + i)));
  }
  if (!tail.empty() && tail[0] == ' ') tail.erase(0, 1);
  return tail;
}

// Writes `text` to standard output (handle 1) from a buffer in the program's own image.
inline void Print(vpc::Cpu& cpu, const std::string& text) {
  vpc::Registers regs;
  regs.set_ah(0x62);
  cpu.Int(0x21, regs);
  const std::uint16_t psp = regs.bx;
  for (std::size_t i = 0; i < text.size(); ++i) {
    cpu.Write8(psp, static_cast<std::uint16_t>(0x200 + i), static_cast<std::uint8_t>(text[i]));
  }
  regs = {};
  regs.set_ah(0x40);
  regs.bx = 1;
  regs.cx = static_cast<std::uint16_t>(text.size());
  regs.ds = psp;
  regs.dx = 0x200;
  cpu.Int(0x21, regs);
}

[[noreturn]] inline void Exit(vpc::Cpu& cpu, std::uint8_t code) {
  vpc::Registers regs;
  regs.set_ah(0x4C);
  regs.set_al(code);
  cpu.Int(0x21, regs);
  throw std::logic_error("DOS returned from function 4Ch");
}

inline void SetDacEntry(vpc::Cpu& cpu, std::uint8_t index, std::uint8_t r, std::uint8_t g,
                        std::uint8_t b) {
  cpu.Out8(0x3C8, index);
  cpu.Out8(0x3C9, r);
  cpu.Out8(0x3C9, g);
  cpu.Out8(0x3C9, b);
}

inline std::uint32_t GetDacEntry(vpc::Cpu& cpu, std::uint8_t index) {
  cpu.Out8(0x3C7, index);
  const std::uint32_t r = cpu.In8(0x3C9);
  const std::uint32_t g = cpu.In8(0x3C9);
  const std::uint32_t b = cpu.In8(0x3C9);
  return r << 16 | g << 8 | b;
}

// The card's sample memory by programmed I/O: address in registers 43h/44h, data on 3x7.
inline void SetDramAddress(vpc::Cpu& cpu, std::uint16_t base, std::uint32_t address) {
  cpu.Out8(static_cast<std::uint16_t>(base + 0x103), 0x43);
  cpu.Out16(static_cast<std::uint16_t>(base + 0x104), static_cast<std::uint16_t>(address));
  cpu.Out8(static_cast<std::uint16_t>(base + 0x103), 0x44);
  cpu.Out8(static_cast<std::uint16_t>(base + 0x105), static_cast<std::uint8_t>(address >> 16));
}

inline void PokeDram(vpc::Cpu& cpu, std::uint16_t base, std::uint32_t address, std::uint8_t value) {
  SetDramAddress(cpu, base, address);
  cpu.Out8(static_cast<std::uint16_t>(base + 0x107), value);
}

inline std::uint8_t PeekDram(vpc::Cpu& cpu, std::uint16_t base, std::uint32_t address) {
  SetDramAddress(cpu, base, address);
  return cpu.In8(static_cast<std::uint16_t>(base + 0x107));
}

// Mode 13h through the BIOS, so that the VGA scans out frames.
inline void SetMode13(vpc::Cpu& cpu) {
  vpc::Registers regs;
  regs.ax = 0x0013;
  cpu.Int(0x10, regs);
}

// Waits for the start of the next vertical retrace (bit 3 of input status 1).
inline void WaitRetrace(vpc::Cpu& cpu) {
  cpu.PollIn8(0x3DA, 0x08, 0x00);
  cpu.PollIn8(0x3DA, 0x08, 0x08);
}

}  // namespace host_tests
