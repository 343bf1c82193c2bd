// What a part program's runtime does around its main program: at start it saves the interrupt
// vectors it may touch and puts its own handlers on four of them; it hands out the command-line
// arguments, writes console lines, and at exit puts the saved vectors back and ends through DOS.
//
// The timer vector and the card's vector are not among the saved ones: InstallTimer/RemoveTimer
// and PlayerStart/PlayerStop look after those, so a program that forgets to stop them leaves them
// pointing into itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpu.h"
#include "platform/registers.h"

namespace frame {

// 00h, 02h, 1Bh, 21h, 23h, 24h, 34h to 3Fh and 75h.
inline constexpr std::array<std::uint8_t, 19> kSavedVectors = {
    0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};

// Exit code of a program whose console write failed (the runtime's I/O error ends it at once).
inline constexpr std::uint8_t kWriteFailedExitCode = 1;

class ProgramServices {
 public:
  // Where, in the program's image, console text is put for DOS to read (past the player's
  // loader buffers at the start of the image).
  static constexpr std::uint16_t kLineBufferOffset = 0x0600;
  static constexpr std::size_t kLineBufferBytes = 256;

  explicit ProgramServices(vpc::Cpu& cpu) : cpu_(cpu) {}
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

  // Program start: saves the 19 vectors, installs the runtime's handlers on 00h (division by
  // zero), 23h (Ctrl-Break), 24h (critical error) and 3Fh (overlay call), and reads the command
  // line. Standard input and output are the handles DOS opened for the program.
  void Start();

  int ArgumentCount() const { return static_cast<int>(arguments_.size()); }
  // Argument n, 1-based; empty past the last.
  std::string Argument(int n) const;
  const std::vector<std::string>& arguments() const { return arguments_; }

  // Writes `text` and a carriage return and line feed to standard output.
  void WriteLine(std::string_view text);

  // Restores the saved vectors, closes standard output and ends the program through DOS.
  [[noreturn]] void Exit(std::uint8_t code);

 private:
  vpc::FarPtr GetVector(std::uint8_t vector);
  void SetVector(std::uint8_t vector, vpc::FarPtr address);
  std::uint16_t PrefixSegment();

  vpc::Cpu& cpu_;
  std::array<vpc::FarPtr, kSavedVectors.size()> saved_vectors_{};
  bool started_ = false;
  std::vector<std::string> arguments_;
};

}  // namespace frame
