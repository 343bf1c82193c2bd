// The tick counter on the PC timer (IRQ 0, vector 08h) and the library's DOS memory request.
#include <cstdint>

#include "screen/screen_library.h"

namespace screen {

namespace {
constexpr std::uint32_t kPitInputHz = 1193180;
constexpr std::uint16_t kPitCommand = 0x43;
constexpr std::uint16_t kPitChannel0 = 0x40;
constexpr std::uint8_t kChannel0LowHighRateGenerator = 0x34;
constexpr std::uint16_t kMasterPicCommand = 0x20;
constexpr std::uint8_t kEndOfInterrupt = 0x20;
constexpr std::uint8_t kTimerVector = 0x08;
}  // namespace

void ScreenLibrary::TimerInterrupt() {
  cpu_.Out8(kMasterPicCommand, kEndOfInterrupt);
  // The previous handler is never chained: the BIOS time of day stands still meanwhile.
  tick_count_.Store(static_cast<std::uint16_t>(tick_count_.Load() + 1));
}

void ScreenLibrary::ProgramPit(std::uint16_t divisor) {
  // No tick may fall between the command byte and the two divisor bytes.
  cpu_.Cli();
  cpu_.Out8(kPitCommand, kChannel0LowHighRateGenerator);
  cpu_.Out8(kPitChannel0, static_cast<std::uint8_t>(divisor));
  cpu_.Out8(kPitChannel0, static_cast<std::uint8_t>(divisor >> 8));
  cpu_.Sti();
}

void ScreenLibrary::InstallTimer(std::uint8_t hz) {
  tick_count_.Store(0);
  vpc::Registers regs;
  regs.ax = 0x3500 | kTimerVector;  // get vector
  cpu_.Int(0x21, regs);
  saved_timer_vector_ = vpc::FarPtr{regs.es, regs.bx};
  if (timer_entry_.segment == 0) timer_entry_ = cpu_.EntryPoint([this] { TimerInterrupt(); });
  regs = {};
  regs.ax = 0x2500 | kTimerVector;  // set vector
  regs.ds = timer_entry_.segment;
  regs.dx = timer_entry_.offset;
  cpu_.Int(0x21, regs);
  timer_installed_ = true;
  SetTimerRate(hz);
}

void ScreenLibrary::SetTimerRate(std::uint8_t hz) {
  // Truncated quotient, low 16 bits only: 17045 at 70 Hz, 19886 at 60 Hz. A rate of 0 (no caller
  // asks for it) is taken as the slowest rate the timer has.
  const std::uint32_t divisor = hz == 0 ? 0 : kPitInputHz / hz;
  ProgramPit(static_cast<std::uint16_t>(divisor));
}

void ScreenLibrary::RemoveTimer() {
  vpc::Registers regs;
  regs.ax = 0x2500 | kTimerVector;
  regs.ds = saved_timer_vector_.segment;
  regs.dx = saved_timer_vector_.offset;
  cpu_.Int(0x21, regs);
  timer_installed_ = false;
  // Divisor 0 stands for 65536: the BIOS's 18.2 Hz, whatever ran before.
  cpu_.Out8(kPitCommand, kChannel0LowHighRateGenerator);
  cpu_.Out8(kPitChannel0, 0);
  cpu_.Out8(kPitChannel0, 0);
}

std::uint16_t ScreenLibrary::TakeTicks() {
  // One exchange: an interrupt comes either before it (and is returned) or after it (and is
  // left for the next call), never in between.
  return tick_count_.Exchange(0);
}

void ScreenLibrary::SetTickCount(std::uint16_t value) { tick_count_.Store(value); }

std::uint16_t ScreenLibrary::AllocDosMemory(std::uint16_t paragraphs) {
  vpc::Registers regs;
  regs.ax = 0x4800;
  regs.bx = paragraphs;
  cpu_.Int(0x21, regs);
  return regs.carry ? 0xFFFF : regs.ax;
}

}  // namespace screen
