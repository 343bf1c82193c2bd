// The screen and timer library every part program links: video mode, vertical-retrace wait, DAC
// entries and ramps, the tick counter on the PC timer, and one DOS memory request.
//
// One instance belongs to one run of a program; its members are the library's static storage.
#pragma once

#include <cstdint>

#include "platform/cpu.h"
#include "platform/registers.h"

namespace screen {

class ScreenLibrary {
 public:
  explicit ScreenLibrary(vpc::Cpu& cpu) : cpu_(cpu), tick_count_(cpu) {}
  ScreenLibrary(const ScreenLibrary&) = delete;
  ScreenLibrary& operator=(const ScreenLibrary&) = delete;

  // --- Video and palette ---
  void SetVideoMode(std::uint8_t mode);
  void WaitRetrace();
  void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void GetDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
  void SetDacGradient(std::uint8_t first, std::uint8_t last, std::uint8_t r1, std::uint8_t g1,
                      std::uint8_t b1, std::uint8_t r2, std::uint8_t g2, std::uint8_t b2);
  void SetDacMirrorGradient(std::uint8_t first, std::uint8_t last, std::uint8_t r1,
                            std::uint8_t g1, std::uint8_t b1, std::uint8_t r2, std::uint8_t g2,
                            std::uint8_t b2);

  // --- Timer ticks and DOS memory ---
  void InstallTimer(std::uint8_t hz);
  void SetTimerRate(std::uint8_t hz);
  void RemoveTimer();
  std::uint16_t TakeTicks();
  void SetTickCount(std::uint16_t value);
  std::uint16_t AllocDosMemory(std::uint16_t paragraphs);

  // Whether InstallTimer is in force (for a program's fatal exit, which must not leave the timer
  // pointing into the ended program).
  bool TimerInstalled() const { return timer_installed_; }

 private:
  // The handler on vector 08h: end of interrupt first, then one more tick.
  void TimerInterrupt();
  void ProgramPit(std::uint16_t divisor);

  vpc::Cpu& cpu_;
  vpc::SharedWord tick_count_;  // TickCount: interrupts since the last TakeTicks
  vpc::FarPtr saved_timer_vector_;  // SavedTimerVector
  vpc::FarPtr timer_entry_;  // our handler's address, made once per run
  bool timer_installed_ = false;
};

}  // namespace screen
