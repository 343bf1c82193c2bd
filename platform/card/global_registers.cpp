// The card's global registers: DMA and sampling control (kept, not acted on: no DMA is modelled),
// the sample-memory address, the timer enables and counts, reset, the active voice count and the
// voice interrupt source.
#include <algorithm>

#include "platform/card/card.h"

namespace vpc {

std::uint16_t Card::ReadGlobalRegister(std::uint8_t index) {
  switch (index) {
    // Reading 41h or 49h acknowledges their interrupt; none is ever pending here.
    case 0x41:
      return dma_control_ & 0xBF;
    case 0x42:
      return dma_address_;
    case 0x43:
      return static_cast<std::uint16_t>(dram_address_);
    case 0x44:
      return static_cast<std::uint16_t>(dram_address_ >> 16);
    case 0x45:
      return timer_control_;
    case 0x46:
      return timers_.count(0);
    case 0x47:
      return timers_.count(1);
    case 0x48:
      return sample_rate_;
    case 0x49:
      return sampling_control_ & 0xBF;
    case 0x4B:
      return joystick_trim_;
    case 0x4C:
      return reset_;
    case 0x8E:
      return static_cast<std::uint16_t>(0xC0 | (output_.active_voices() - 1));
    case 0x8F:
      return ReadIrqSource();
    default:
      return 0;
  }
}

void Card::WriteGlobalRegister(std::uint8_t index, std::uint8_t value) {
  switch (index) {
    case 0x0E: {
      // Bits 5-0 hold the count minus one; the chip services at least 14 and at most 32.
      const int voices = std::clamp((value & 0x3F) + 1, kMinActiveVoices, kMaxVoices);
      output_.SetActiveVoices(voices);
      break;
    }
    case 0x41:
      dma_control_ = value;
      break;
    case 0x44:
      dram_address_ = (dram_address_ & 0xFFFF) | static_cast<std::uint32_t>(value & 0x0F) << 16;
      break;
    case 0x45:
      WriteTimerControl(value);
      break;
    case 0x46:
      timers_.SetCount(0, value);
      break;
    case 0x47:
      timers_.SetCount(1, value);
      break;
    case 0x48:
      sample_rate_ = value;
      break;
    case 0x49:
      sampling_control_ = value;
      break;
    case 0x4B:
      joystick_trim_ = value;
      break;
    case 0x4C:
      WriteReset(value);
      break;
    default:
      break;  // 42h and 43h are words (WriteRegister); the rest do not exist
  }
}

void Card::WriteTimerControl(std::uint8_t value) {
  timer_control_ = value & 0x0C;
  // Clearing an enable drops that timer's pending interrupt: the handler's acknowledge.
  timer_pending_ &= timer_control_;
  UpdateIrq();
}

void Card::WriteReset(std::uint8_t value) {
  value &= kRun | kDacEnable | kIrqEnable;
  // The write that takes the chip out of reset ignores the DAC and interrupt enables.
  if ((reset_ & kRun) == 0 && (value & kRun) != 0) value = kRun;
  reset_ = value;
  const bool held = (value & kRun) == 0;
  if (held) {
    timer_pending_ = 0;
    for (Voice& voice : voices_) {
      voice.control &= static_cast<std::uint8_t>(~voice_control::kIrqPending);
      voice.ramp_control &= static_cast<std::uint8_t>(~ramp_control::kIrqPending);
    }
    voice_irqs_ = 0;
  }
  timers_.SetHeld(held);
  UpdateIrq();
}

std::uint8_t Card::ReadIrqSource() {
  // One pending voice per read, lowest first; the read clears what it reports. Bits 7 and 6 read
  // 0 for a wavetable and a ramp interrupt; E0h means nothing is pending.
  for (int v = 0; v < kMaxVoices; ++v) {
    Voice& voice = voices_[v];
    const bool wave = (voice.control & voice_control::kIrqPending) != 0;
    const bool ramp = (voice.ramp_control & ramp_control::kIrqPending) != 0;
    if (!wave && !ramp) continue;
    voice.control &= static_cast<std::uint8_t>(~voice_control::kIrqPending);
    voice.ramp_control &= static_cast<std::uint8_t>(~ramp_control::kIrqPending);
    GatherVoiceIrqs();
    UpdateIrq();
    source_reported_ = true;
    return static_cast<std::uint8_t>(0x20 | v | (wave ? 0 : 0x80) | (ramp ? 0 : 0x40));
  }
  source_reported_ = false;
  return 0xE0;
}

}  // namespace vpc
