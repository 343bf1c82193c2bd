// The VGA's indexed registers as the programs reach them: an index port, then a data port next
// to it. Sequencer 3C4h/3C5h, graphics controller 3CEh/3CFh, CRTC 3D4h/3D5h (colour addressing).
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace frame {

inline constexpr std::uint16_t kSequencerIndex = 0x3C4;
inline constexpr std::uint16_t kSequencerData = 0x3C5;
inline constexpr std::uint16_t kGraphicsIndex = 0x3CE;
inline constexpr std::uint16_t kCrtcIndex = 0x3D4;
inline constexpr std::uint16_t kDacReadIndex = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kDacData = 0x3C9;
inline constexpr std::uint16_t kVideoSegment = 0xA000;

inline void WriteIndexed(vpc::Cpu& cpu, std::uint16_t index_port, std::uint8_t index,
                         std::uint8_t value) {
  cpu.Out8(index_port, index);
  cpu.Out8(static_cast<std::uint16_t>(index_port + 1), value);
}

inline std::uint8_t ReadIndexed(vpc::Cpu& cpu, std::uint16_t index_port, std::uint8_t index) {
  cpu.Out8(index_port, index);
  return cpu.In8(static_cast<std::uint16_t>(index_port + 1));
}

// Read, change and write back one register: (value & keep) | set.
inline void ModifyIndexed(vpc::Cpu& cpu, std::uint16_t index_port, std::uint8_t index,
                          std::uint8_t keep, std::uint8_t set) {
  const std::uint8_t value = ReadIndexed(cpu, index_port, index);
  cpu.Out8(index_port, index);
  cpu.Out8(static_cast<std::uint16_t>(index_port + 1),
           static_cast<std::uint8_t>((value & keep) | set));
}

// CRTC 0Ch (high byte) and 0Dh (low byte): where in video memory the display starts. The CRTC
// latches it at the start of the vertical retrace, so it takes effect on the next frame.
inline void SetDisplayStart(vpc::Cpu& cpu, std::uint16_t offset) {
  WriteIndexed(cpu, kCrtcIndex, 0x0C, static_cast<std::uint8_t>(offset >> 8));
  WriteIndexed(cpu, kCrtcIndex, 0x0D, static_cast<std::uint8_t>(offset));
}

}  // namespace frame
