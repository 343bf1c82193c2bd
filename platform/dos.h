// DOS as the show's programs use it (INT 21h): the program loader with its segment prefix,
// environment and command line; the memory arena; read-only files from one host folder; vectors;
// standard output; exit. Nothing is ever written to the host's disk, and a file is read from the
// host only as the program reads it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/read_only_file.h"
#include "platform/registers.h"

namespace vpc {

class Dos {
 public:
  // Paragraphs below this belong to the BIOS data, DOS itself and its buffers.
  static constexpr std::uint16_t kArenaStart = 0x0700;
  static constexpr std::uint16_t kArenaEnd = 0xA000;  // 640 KB

  explicit Dos(Machine& machine);

  RunResult Run(Program& program, std::string_view name, std::string_view arguments);

  // Size of the largest free block, in paragraphs (what a refused allocation reports).
  std::uint16_t LargestFree() const;
  std::uint32_t TotalFree() const;

 private:
  struct Block {
    std::uint16_t segment;
    std::uint16_t paragraphs;
    std::uint16_t owner;
  };
  struct OpenFile {
    ReadOnlyFile host;
    std::uint32_t position = 0;  // DOS's file pointer: 32 bits, and it may stand past the end
    // The size DOS gives the file: a DOS file is at most 4 GiB - 1 bytes, so of a larger host
    // file it sees that much.
    std::uint32_t DosSize() const {
      return static_cast<std::uint32_t>(std::min<std::uint64_t>(host.size(), 0xFFFFFFFF));
    }
  };

  void Service(Registers& regs);
  void Fail(Registers& regs, std::uint16_t error);

  std::optional<std::uint16_t> Allocate(std::uint16_t paragraphs, std::uint16_t owner);
  bool Free(std::uint16_t segment);
  bool Resize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t& largest);
  void FreeAllOf(std::uint16_t owner);

  std::string ReadString(std::uint16_t segment, std::uint16_t offset, char terminator,
                         std::size_t limit) const;
  void Write(std::string_view text);
  void Open(Registers& regs);
  void Read(Registers& regs);
  void Seek(Registers& regs);

  Machine& machine_;
  std::uint16_t arena_end_;
  std::vector<Block> blocks_;                   // allocated blocks, sorted by segment
  std::vector<std::optional<OpenFile>> files_;  // indexed by handle - kFirstFileHandle
  std::vector<std::uint8_t> read_buffer_;       // one read's bytes on their way into memory
  std::uint16_t current_psp_ = 0;
  std::string* console_capture_ = nullptr;
};

}  // namespace vpc
