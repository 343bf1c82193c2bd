#include "platform/pic.h"

namespace vpc {

namespace {
constexpr int kCascadeLine = 2;
}

Pic::Pic() {
  chips_[0].base = 0x08;
  chips_[1].base = 0x70;
  // The BIOS leaves the timer, keyboard and cascade open, and IRQ 9 too, where a card set to the
  // bus's line 2 arrives; everything else is masked.
  chips_[0].imr = 0xF8;
  chips_[1].imr = 0xFD;
}

void Pic::Raise(int line) {
  if (line < 0 || line > 15) return;
  if (line < 8) {
    chips_[0].irr |= static_cast<std::uint8_t>(1 << line);
  } else {
    chips_[1].irr |= static_cast<std::uint8_t>(1 << (line - 8));
  }
  UpdateCascade();
}

void Pic::UpdateCascade() {
  // The slave drives the master's line 2 while it has something to deliver.
  if (Candidate(chips_[1]) >= 0) chips_[0].irr |= 1 << kCascadeLine;
}

int Pic::Candidate(const Chip& chip) {
  for (int line = 0; line < 8; ++line) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1 << line);
    if (chip.isr & bit) return -1;  // this or a higher line is still being serviced
    if ((chip.irr & bit) && !(chip.imr & bit)) return line;
  }
  return -1;
}

int Pic::PendingVector() const {
  const int line = Candidate(chips_[0]);
  if (line < 0) return -1;
  if (line != kCascadeLine) return chips_[0].base + line;
  const int slave_line = Candidate(chips_[1]);
  return slave_line < 0 ? -1 : chips_[1].base + slave_line;
}

int Pic::Acknowledge() {
  const int line = Candidate(chips_[0]);
  if (line < 0) return -1;
  const std::uint8_t bit = static_cast<std::uint8_t>(1 << line);
  if (line != kCascadeLine) {
    chips_[0].irr &= static_cast<std::uint8_t>(~bit);
    chips_[0].isr |= bit;
    return chips_[0].base + line;
  }
  const int slave_line = Candidate(chips_[1]);
  chips_[0].irr &= static_cast<std::uint8_t>(~bit);
  if (slave_line < 0) return -1;  // spurious: the slave's request went away
  chips_[0].isr |= bit;
  const std::uint8_t slave_bit = static_cast<std::uint8_t>(1 << slave_line);
  chips_[1].irr &= static_cast<std::uint8_t>(~slave_bit);
  chips_[1].isr |= slave_bit;
  UpdateCascade();
  return chips_[1].base + slave_line;
}

void Pic::Dismiss(int vector) {
  for (int chip = 0; chip < 2; ++chip) {
    const int line = vector - chips_[chip].base;
    if (line < 0 || line > 7) continue;
    chips_[chip].isr &= static_cast<std::uint8_t>(~(1 << line));
    if (chip == 1) chips_[0].isr &= static_cast<std::uint8_t>(~(1 << kCascadeLine));
    return;
  }
}

std::uint8_t Pic::In(std::uint16_t port) {
  Chip& chip = chips_[port >= 0xA0 ? 1 : 0];
  if (port & 1) return chip.imr;
  return chip.read_isr ? chip.isr : chip.irr;
}

void Pic::Out(std::uint16_t port, std::uint8_t value) {
  Chip& chip = chips_[port >= 0xA0 ? 1 : 0];
  if (port & 1) {
    Data(chip, value);
  } else {
    Command(chip, value);
  }
  UpdateCascade();
}

void Pic::Command(Chip& chip, std::uint8_t value) {
  if (value & 0x10) {  // ICW1: start of initialisation
    chip.init_step = 1;
    chip.needs_icw4 = value & 0x01;
    chip.imr = 0;
    chip.isr = 0;
    chip.irr = 0;
    return;
  }
  if ((value & 0x18) == 0x08) {  // OCW3
    if (value & 0x02) chip.read_isr = value & 0x01;
    return;
  }
  // OCW2: end of interrupt, non-specific (20h) or specific (60h + line).
  const std::uint8_t op = value & 0xE0;
  if (op == 0x20) {
    for (int line = 0; line < 8; ++line) {
      if (chip.isr & (1 << line)) {
        chip.isr &= static_cast<std::uint8_t>(~(1 << line));
        break;
      }
    }
  } else if (op == 0x60) {
    chip.isr &= static_cast<std::uint8_t>(~(1 << (value & 7)));
  }
}

void Pic::Data(Chip& chip, std::uint8_t value) {
  switch (chip.init_step) {
    case 1:
      chip.base = value & 0xF8;
      chip.init_step = 2;
      return;
    case 2:  // ICW3: cascade wiring, fixed in this PC
      chip.init_step = chip.needs_icw4 ? 3 : 0;
      return;
    case 3:  // ICW4: 8086 mode, normal end of interrupt
      chip.init_step = 0;
      return;
    default:
      chip.imr = value;  // OCW1
  }
}

}  // namespace vpc
