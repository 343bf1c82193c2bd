// One synthesizer voice as the card holds it: the register file of voice registers 00h-0Dh plus
// the little running state the chip keeps beside it. Positions are 20.9 fixed point: a 20-bit byte
// address in the 1 MB sample memory with a 9-bit fraction, as registers 0Ah/0Bh lay them out.
#pragma once

#include <cstdint>

namespace vpc {

// Voice control, register 00h. Bits 0, 6 and 7 are changed by the chip itself.
namespace voice_control {
inline constexpr std::uint8_t kStopped = 0x01;        // status: reached its end; writing 1 stops
inline constexpr std::uint8_t kStop = 0x02;           // write 1 to force a stop
inline constexpr std::uint8_t kSixteenBit = 0x04;     // 16-bit samples (translated addresses)
inline constexpr std::uint8_t kLoop = 0x08;           // at the boundary jump to the other end
inline constexpr std::uint8_t kBidirectional = 0x10;  // with kLoop: reverse instead
inline constexpr std::uint8_t kIrqEnable = 0x20;      // raise the wavetable IRQ at the boundary
inline constexpr std::uint8_t kBackward = 0x40;       // decreasing addresses
inline constexpr std::uint8_t kIrqPending = 0x80;     // read only: wavetable IRQ waiting in 8Fh
}  // namespace voice_control

// Volume ramp control, register 0Dh. Bits 0, 6 and 7 are changed by the chip itself.
namespace ramp_control {
inline constexpr std::uint8_t kStopped = 0x01;  // status: reached its limit; writing 1 stops
inline constexpr std::uint8_t kStop = 0x02;
inline constexpr std::uint8_t kRollover = 0x04;  // concerns the address: pass the boundary
inline constexpr std::uint8_t kLoop = 0x08;
inline constexpr std::uint8_t kBidirectional = 0x10;
inline constexpr std::uint8_t kIrqEnable = 0x20;
inline constexpr std::uint8_t kDown = 0x40;        // towards the lower limit (07h)
inline constexpr std::uint8_t kIrqPending = 0x80;  // read only
}  // namespace ramp_control

inline constexpr std::uint32_t kPositionMask = (1u << 29) - 1;  // 20.9 positions wrap at 2^29
inline constexpr int kMaxVoices = 32;
inline constexpr int kMinActiveVoices = 14;

struct Voice {
  std::uint8_t control = 0x03;       // 00h
  std::uint16_t frequency = 0;       // 01h: step per frame = frequency / 1024 samples
  std::uint32_t start = 0;           // 02h/03h: loop start and backward bound, 20.9
  std::uint32_t end = 0;             // 04h/05h: loop end and forward bound, 20.9
  std::uint8_t ramp_rate = 0;        // 06h: bits 5-0 increment, bits 7-6 update every 8^n frames
  std::uint8_t ramp_start = 0;       // 07h: lower limit, the high byte of a volume
  std::uint8_t ramp_end = 0;         // 08h: upper limit
  std::uint16_t volume = 0;          // 09h: bits 15-4 logarithmic volume, bits 3-0 kept but unused
  std::uint32_t position = 0;        // 0Ah/0Bh: current position, 20.9
  std::uint8_t pan = 7;              // 0Ch: 0 = left .. 15 = right
  std::uint8_t ramp_control = 0x03;  // 0Dh
  std::uint16_t ramp_countdown = 1;  // frames left until the ramp's next update

  bool Runs() const { return (control & 3) == 0; }
  bool Ramps() const { return (ramp_control & 3) == 0; }
  bool operator==(const Voice&) const = default;
};

// Frames between two updates of a ramp at rate register value `rate`: 1, 8, 64 or 512.
constexpr std::uint16_t RampPeriodFrames(std::uint8_t rate) {
  return static_cast<std::uint16_t>(1u << (3 * (rate >> 6)));
}

}  // namespace vpc
