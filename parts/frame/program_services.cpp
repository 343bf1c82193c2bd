#include "parts/frame/program_services.h"

#include <stdexcept>

#include "parts/frame/part_arguments.h"

namespace frame {

vpc::FarPtr ProgramServices::GetVector(std::uint8_t vector) {
  vpc::Registers regs;
  regs.ax = static_cast<std::uint16_t>(0x3500 | vector);
  cpu_.Int(0x21, regs);
  return vpc::FarPtr{regs.es, regs.bx};
}

void ProgramServices::SetVector(std::uint8_t vector, vpc::FarPtr address) {
  vpc::Registers regs;
  regs.ax = static_cast<std::uint16_t>(0x2500 | vector);
  regs.ds = address.segment;
  regs.dx = address.offset;
  cpu_.Int(0x21, regs);
}

std::uint16_t ProgramServices::PrefixSegment() {
  vpc::Registers regs;
  regs.ax = 0x6200;
  cpu_.Int(0x21, regs);
  return regs.bx;
}

void ProgramServices::Start() {
  for (std::size_t i = 0; i < kSavedVectors.size(); ++i) {
    saved_vectors_[i] = GetVector(kSavedVectors[i]);
  }
  started_ = true;
  // The show never divides by zero, never calls an overlay and never meets a disk error; the
  // runtime's handlers only have to be its own, so that nothing of the program outlives it once
  // Exit has put the saved vectors back. Ctrl-Break is ignored.
  for (const std::uint8_t vector :
       {std::uint8_t{0x00}, std::uint8_t{0x23}, std::uint8_t{0x24}, std::uint8_t{0x3F}}) {
    SetVector(vector, cpu_.EntryPoint([] {}));
  }

  // The command tail at PSP:80h: a length byte, then the text (with its leading blank).
  const std::uint16_t psp = PrefixSegment();
  const std::uint8_t length = cpu_.Read8(psp, 0x80);
  std::string tail;
  for (std::uint16_t i = 0; i < length && i < 127; ++i) {
    tail.push_back(static_cast<char>(cpu_.Read8(psp, static_cast<std::uint16_t>(0x81 + i))));
  }
  arguments_ = SplitArguments(tail);
}

std::string ProgramServices::Argument(int n) const {
  if (n < 1 || n > ArgumentCount()) return {};
  return arguments_[n - 1];
}

void ProgramServices::WriteLine(std::string_view text) {
  // The text goes through a buffer in the program's own image, as DOS reads it from there.
  std::string line(text.substr(0, kLineBufferBytes - 2));
  line += "\r\n";
  const std::uint16_t image = static_cast<std::uint16_t>(PrefixSegment() + 0x10);
  cpu_.WriteBlock(image, kLineBufferOffset, reinterpret_cast<const std::uint8_t*>(line.data()),
                  line.size());
  vpc::Registers regs;
  regs.ax = 0x4000;
  regs.bx = 1;  // standard output
  regs.cx = static_cast<std::uint16_t>(line.size());
  regs.ds = image;
  regs.dx = kLineBufferOffset;
  cpu_.Int(0x21, regs);
  if (regs.carry || regs.ax != line.size()) Exit(kWriteFailedExitCode);
}

void ProgramServices::Exit(std::uint8_t code) {
  if (started_) {
    for (std::size_t i = 0; i < kSavedVectors.size(); ++i) {
      SetVector(kSavedVectors[i], saved_vectors_[i]);
    }
  }
  vpc::Registers regs;
  regs.ax = 0x3E00;
  regs.bx = 1;  // standard output
  cpu_.Int(0x21, regs);
  regs = {};
  regs.ax = static_cast<std::uint16_t>(0x4C00 | code);
  cpu_.Int(0x21, regs);
  throw std::logic_error("DOS returned from its exit call");
}

}  // namespace frame
