// The indexed register file behind 3x3 (select) and 3x4/3x5 (data). A 16-bit register takes its
// value when the high byte arrives at 3x5 (a 16-bit OUT to 3x4 is a low byte to 3x4 and then a
// high byte to 3x5); an 8-bit register takes the byte written to 3x5, which is also the high byte
// of a word written to 3x4. Voice registers 00h-0Dh act on the voice 3x2 selects and read back at
// index + 80h; the global registers ignore 3x2.
#include "platform/card/card.h"

namespace vpc {

namespace {

bool IsVoiceWordRegister(std::uint8_t index) {
  switch (index) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x09:
    case 0x0A:
    case 0x0B:
      return true;
    default:
      return false;
  }
}

// Replaces one 16-bit half of a 20.9 position register. The high register holds address bits
// 19-7 in its bits 12-0.
std::uint32_t WithHigh(std::uint32_t position, std::uint16_t value) {
  return (position & 0xFFFF) | static_cast<std::uint32_t>(value & 0x1FFF) << 16;
}
std::uint32_t WithLow(std::uint32_t position, std::uint16_t value) {
  return (position & ~0xFFFFu) | value;
}

}  // namespace

bool Card::IsWordRegister(std::uint8_t index) const {
  if (index >= 0x80 && index <= 0x8D) return IsVoiceWordRegister(index & 0x7F);
  if (index <= 0x0D) return IsVoiceWordRegister(index);
  return index == 0x42 || index == 0x43;
}

std::uint8_t Card::ReadData(bool high) {
  const std::uint8_t index = register_select_;
  if (IsWordRegister(index)) {
    const std::uint16_t value = ReadRegister(index);
    return static_cast<std::uint8_t>(high ? value >> 8 : value);
  }
  // An 8-bit register is read at 3x5 only, so that a word read of 8Fh, 41h or 49h acknowledges
  // once.
  return high ? static_cast<std::uint8_t>(ReadRegister(index)) : 0x00;
}

void Card::WriteData(bool high, std::uint8_t value) {
  if (!high) {
    data_low_ = value;
    return;
  }
  const std::uint8_t index = register_select_;
  WriteRegister(index,
                IsWordRegister(index) ? static_cast<std::uint16_t>(data_low_ | value << 8) : value);
}

std::uint16_t Card::ReadRegister(std::uint8_t index) {
  if (index >= 0x80 && index <= 0x8D) {
    return ReadVoiceRegister(voices_[voice_select_ & 0x1F], index & 0x7F);
  }
  return ReadGlobalRegister(index);
}

void Card::WriteRegister(std::uint8_t index, std::uint16_t value) {
  if (index <= 0x0D) {
    WriteVoiceRegister(voices_[voice_select_ & 0x1F], index, value);
    VoiceIrqsMayMove();
  } else {
    WriteGlobalRegister(index, static_cast<std::uint8_t>(value));
    if (index == 0x42) dma_address_ = value;
    if (index == 0x43) dram_address_ = (dram_address_ & 0xF0000) | value;
    // The voice count moves every frame time; reset stops and starts the voices.
    if (index == 0x0E || index == 0x4C) VoiceIrqsMayMove();
  }
}

std::uint16_t Card::ReadVoiceRegister(Voice& voice, std::uint8_t index) const {
  switch (index) {
    case 0x00:
      return voice.control;
    case 0x01:
      return voice.frequency;
    case 0x02:
      return static_cast<std::uint16_t>(voice.start >> 16);
    case 0x03:
      return static_cast<std::uint16_t>(voice.start);
    case 0x04:
      return static_cast<std::uint16_t>(voice.end >> 16);
    case 0x05:
      return static_cast<std::uint16_t>(voice.end);
    case 0x06:
      return voice.ramp_rate;
    case 0x07:
      return voice.ramp_start;
    case 0x08:
      return voice.ramp_end;
    case 0x09:
      return voice.volume;
    // Each half is produced at the time of its own read, so a carry between the reads of a
    // running voice shows, as on the chip.
    case 0x0A:
      return static_cast<std::uint16_t>(voice.position >> 16);
    case 0x0B:
      return static_cast<std::uint16_t>(voice.position);
    case 0x0C:
      return voice.pan;
    case 0x0D:
      return voice.ramp_control;
    default:
      return 0;
  }
}

void Card::NoteIrqEnables(const Voice& voice) {
  const auto bit = std::uint32_t{1} << (&voice - voices_.data());
  const bool enabled = ((voice.control & voice_control::kIrqEnable) |
                        (voice.ramp_control & ramp_control::kIrqEnable)) != 0;
  irq_voices_ = enabled ? irq_voices_ | bit : irq_voices_ & ~bit;
}

void Card::WriteVoiceRegister(Voice& voice, std::uint8_t index, std::uint16_t value) {
  switch (index) {
    case 0x00: {
      // Bit 7 (pending) ignores writes; only an 8Fh read clears it, or clearing the enable.
      const auto byte = static_cast<std::uint8_t>(value & 0x7F);
      const bool keep = (byte & voice_control::kIrqEnable) != 0;
      const bool dropped = !keep && (voice.control & voice_control::kIrqPending) != 0;
      voice.control = static_cast<std::uint8_t>(byte | (keep ? voice.control & 0x80 : 0));
      NoteIrqEnables(voice);
      if (dropped) {
        GatherVoiceIrqs();
        UpdateIrq();
      }
      break;
    }
    case 0x01:
      voice.frequency = value;
      break;
    case 0x02:
      voice.start = WithHigh(voice.start, value);
      break;
    // Start and end keep only a 4-bit fraction.
    case 0x03:
      voice.start = WithLow(voice.start, value & 0xFFE0);
      break;
    case 0x04:
      voice.end = WithHigh(voice.end, value);
      break;
    case 0x05:
      voice.end = WithLow(voice.end, value & 0xFFE0);
      break;
    case 0x06:
      voice.ramp_rate = static_cast<std::uint8_t>(value);
      break;
    case 0x07:
      voice.ramp_start = static_cast<std::uint8_t>(value);
      break;
    case 0x08:
      voice.ramp_end = static_cast<std::uint8_t>(value);
      break;
    // Writing the volume mid-ramp replaces it; the ramp goes on from there.
    case 0x09:
      voice.volume = value;
      break;
    case 0x0A:
      voice.position = WithHigh(voice.position, value);
      break;
    case 0x0B:
      voice.position = WithLow(voice.position, value);
      break;
    case 0x0C:
      voice.pan = static_cast<std::uint8_t>(value & 0x0F);
      break;
    case 0x0D: {
      const bool was_running = voice.Ramps();
      const auto byte = static_cast<std::uint8_t>(value & 0x7F);
      const bool keep = (byte & ramp_control::kIrqEnable) != 0;
      const bool dropped = !keep && (voice.ramp_control & ramp_control::kIrqPending) != 0;
      voice.ramp_control = static_cast<std::uint8_t>(byte | (keep ? voice.ramp_control & 0x80 : 0));
      NoteIrqEnables(voice);
      // A ramp that starts counts its update period from now; rewriting a running ramp's control
      // (drivers write it twice) does not restart the count.
      if (!was_running && voice.Ramps()) voice.ramp_countdown = RampPeriodFrames(voice.ramp_rate);
      if (dropped) {
        GatherVoiceIrqs();
        UpdateIrq();
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vpc
