// Keys reach the programs as set-1 scan codes on port 60h, at the virtual time they are pressed.
#include <gtest/gtest.h>

#include <optional>

#include "host/null_sink.h"
#include "host/scan_codes.h"
#include "host/starter.h"
#include "platform/machine.h"
#include "test_programs.h"

namespace host_tests {
namespace {

TEST(Keyboard, EscapeInjectedAtAVirtualTimeIsReadFromPort60h) {
  constexpr vpc::Nanos kPress = 1'234 * vpc::kMillisecond;
  vpc::MachineConfig config;
  config.time_limit = 5 * vpc::kSecond;
  vpc::Machine machine(config);
  host::NullDisplay display;
  machine.SetDisplaySink(&display);
  machine.keyboard().PressAt(kPress, 0x01);
  vpc::Nanos seen_at = 0;
  host::Catalog catalog;
  catalog.Add("escape", 2, Factory([&](vpc::Cpu& cpu) {
                SetMode13(cpu);
                while (cpu.In8(0x60) != 0x01) WaitRetrace(cpu);  // as an effect checks once a frame
                seen_at = machine.Now();
              }));
  const auto report = host::Starter(machine, catalog).Run({{"escape", "f o"}});
  EXPECT_FALSE(report.stopped) << report.stop_reason;
  EXPECT_GE(seen_at, kPress);
  EXPECT_LT(seen_at, kPress + 15 * vpc::kMillisecond);  // by the next frame at 70 Hz
}

TEST(ScanCodes, FollowSetOne) {
  struct Case {
    int usb_usage;
    std::optional<std::uint8_t> make;
  };
  const Case cases[] = {
      {41, 0x01},                              // Escape
      {4, 0x1E},                               // A
      {29, 0x2C},                              // Z
      {30, 0x02},                              // 1
      {39, 0x0B},                              // 0
      {40, 0x1C},                              // Enter
      {44, 0x39},                              // Space
      {58, 0x3B},                              // F1
      {69, 0x58},                              // F12
      {82, 0x48},                              // Up, sharing the keypad's 8
      {225, 0x2A},                             // left Shift
      {0, std::nullopt}, {104, std::nullopt},  // F13: not on a PC keyboard
  };
  for (const Case& c : cases) EXPECT_EQ(host::MakeCode(c.usb_usage), c.make) << c.usb_usage;
}

}  // namespace
}  // namespace host_tests
