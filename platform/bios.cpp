#include "platform/bios.h"

#include "platform/vga/vga.h"

namespace vpc {

namespace {
constexpr std::uint32_t kTicksPerDay = 0x1800B0;
}

Bios::Bios(Machine& machine) : machine_(machine) {
  // Every vector first leads to a bare IRET; unexpected hardware lines get an end of interrupt.
  const FarPtr iret = machine.RegisterHandler([](Registers&) {});
  for (int v = 0; v < 256; ++v) machine.SetVector(static_cast<std::uint8_t>(v), iret);
  const FarPtr master_eoi = machine.RegisterHandler([this](Registers&) {
    machine_.Out8(0x20, 0x20);
  });
  const FarPtr slave_eoi = machine.RegisterHandler([this](Registers&) {
    machine_.Out8(0xA0, 0x20);
    machine_.Out8(0x20, 0x20);
  });
  for (int line = 0; line < 8; ++line) {
    machine.SetVector(static_cast<std::uint8_t>(0x08 + line), master_eoi);
    machine.SetVector(static_cast<std::uint8_t>(0x70 + line), slave_eoi);
  }
  machine.SetVector(0x08, machine.RegisterHandler([this](Registers&) { Timer(); }));
  machine.SetVector(0x09, machine.RegisterHandler([this](Registers&) { Keyboard(); }));
  machine.SetVector(0x10, machine.RegisterHandler([this](Registers& regs) { Video(regs); }));
  machine.SetVector(0x71, machine.RegisterHandler([this](Registers& regs) { BusLine2(regs); }));
  machine.memory().Write8(kVideoMode, 0x03);
}

std::uint32_t Bios::TimeOfDay() const {
  Memory& memory = machine_.memory();
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | memory.Read8(kTimeOfDay + i);
  return value;
}

void Bios::Timer() {
  std::uint32_t ticks = TimeOfDay() + 1;
  if (ticks >= kTicksPerDay) {
    ticks = 0;
    machine_.memory().Write8(0x470, 1);  // midnight passed
  }
  for (int i = 0; i < 4; ++i) {
    machine_.memory().Write8(kTimeOfDay + i, static_cast<std::uint8_t>(ticks >> (8 * i)));
  }
  machine_.Out8(0x20, 0x20);
}

void Bios::Keyboard() {
  machine_.In8(0x60);  // the code is taken and dropped: nobody reads the BIOS key buffer here
  machine_.Out8(0x20, 0x20);
}

void Bios::BusLine2(Registers& regs) {
  // Ends the slave's interrupt; INT 0Ah's handler, written for the master's line 2, ends the
  // master's.
  // When that vector leads nowhere, the master is let go as for any lost interrupt, so that one
  // fault does not close the cascade for good.
  machine_.Out8(0xA0, 0x20);
  if (!machine_.SoftwareInterrupt(0x0A, regs)) machine_.pic().Dismiss(0x0A);
}

void Bios::Video(Registers& regs) {
  switch (regs.ah()) {
    case 0x00:
      machine_.vga().SetMode(regs.al() & 0x7F, (regs.al() & 0x80) == 0);
      machine_.memory().Write8(kVideoMode, regs.al() & 0x7F);
      return;
    case 0x0F:
      regs.set_al(machine_.memory().Read8(kVideoMode));
      regs.set_ah(regs.al() == 0x03 ? 80 : (regs.al() == 0x12 ? 80 : 40));
      return;
    default:
      return;
  }
}

}  // namespace vpc
