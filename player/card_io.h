// The UltraSound's register interface as the player drives it: a base port 2x0, the voice and
// register select latches at 3x2/3x3 and the data ports behind them. The latches are shared by the
// replay interrupt and main-level code and nobody saves them, so main-level users keep interrupts
// disabled across every select-and-write sequence.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace player {

namespace reg {
// Voice registers (act on the selected voice).
inline constexpr std::uint8_t kVoiceControl = 0x00;  // 3 stop, 0 play once, 8 loop
inline constexpr std::uint8_t kFrequency = 0x01;
inline constexpr std::uint8_t kLoopStartHigh = 0x02;
inline constexpr std::uint8_t kLoopStartLow = 0x03;
inline constexpr std::uint8_t kEndHigh = 0x04;
inline constexpr std::uint8_t kEndLow = 0x05;
inline constexpr std::uint8_t kRampRate = 0x06;
inline constexpr std::uint8_t kRampStart = 0x07;  // the lower limit, a volume's high byte
inline constexpr std::uint8_t kRampEnd = 0x08;    // the upper limit
inline constexpr std::uint8_t kVolume = 0x09;
inline constexpr std::uint8_t kAddressHigh = 0x0A;
inline constexpr std::uint8_t kAddressLow = 0x0B;
inline constexpr std::uint8_t kPan = 0x0C;          // 0 left .. 15 right
inline constexpr std::uint8_t kRampControl = 0x0D;  // 3 stop, 0 up, 40h down
// Global registers.
inline constexpr std::uint8_t kActiveVoices = 0x0E;
inline constexpr std::uint8_t kDmaControl = 0x41;
inline constexpr std::uint8_t kDramAddressLow = 0x43;
inline constexpr std::uint8_t kDramAddressHigh = 0x44;
inline constexpr std::uint8_t kTimerControl = 0x45;
inline constexpr std::uint8_t kTimer1Count = 0x46;
inline constexpr std::uint8_t kSamplingControl = 0x49;
inline constexpr std::uint8_t kReset = 0x4C;
inline constexpr std::uint8_t kIrqSource = 0x8F;  // read; clears the card's interrupt source
}  // namespace reg

class CardIo {
 public:
  explicit CardIo(vpc::Cpu& cpu) : cpu_(cpu) {}

  void set_port(std::uint16_t port) { port_ = port; }
  std::uint16_t port() const { return port_; }

  std::uint8_t ReadMix() { return cpu_.In8(port_); }
  void WriteMix(std::uint8_t value) { cpu_.Out8(port_, value); }
  std::uint8_t ReadStatus() { return cpu_.In8(static_cast<std::uint16_t>(port_ + 6)); }
  void Out(std::uint16_t offset, std::uint8_t value) {
    cpu_.Out8(static_cast<std::uint16_t>(port_ + offset), value);
  }

  void SelectVoice(int voice) { Out(0x102, static_cast<std::uint8_t>(voice)); }
  void WriteByte(std::uint8_t index, std::uint8_t value) {
    Out(0x103, index);
    Out(0x105, value);
  }
  void WriteWord(std::uint8_t index, std::uint16_t value) {
    Out(0x103, index);
    cpu_.Out16(static_cast<std::uint16_t>(port_ + 0x104), value);
  }
  std::uint8_t ReadByte(std::uint8_t index) {
    Out(0x103, index);
    return cpu_.In8(static_cast<std::uint16_t>(port_ + 0x105));
  }
  // A card address in the voice registers' form: bits 19-7 in the high register, bits 6-0 at the
  // top of the low register above a 9-bit fraction of 0.
  void WriteAddress(std::uint8_t high_index, std::uint32_t address) {
    WriteWord(high_index, static_cast<std::uint16_t>(address >> 7));
    WriteWord(static_cast<std::uint8_t>(high_index + 1),
              static_cast<std::uint16_t>((address & 0x7F) << 9));
  }
  // One byte into the card's memory; the address is not auto-incremented, so it goes every time.
  void PokeDram(std::uint32_t address, std::uint8_t value) {
    WriteWord(reg::kDramAddressLow, static_cast<std::uint16_t>(address));
    WriteByte(reg::kDramAddressHigh, static_cast<std::uint8_t>(address >> 16));
    Out(0x107, value);
  }
  // The GF1 may be busy with the voice just written; six reads of 2x0 give it time.
  void Delay() {
    for (int i = 0; i < 6; ++i) ReadMix();
  }

 private:
  vpc::Cpu& cpu_;
  std::uint16_t port_ = 0x220;
};

}  // namespace player
