// The tick timer: rates, the handler, TakeTicks' indivisibility, and what RemoveTimer leaves.
#include <gtest/gtest.h>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace {

using testing_support::LambdaProgram;

// The BIOS timer handler advances this doubleword by one per interrupt, so it moves only while
// that handler runs.
std::uint32_t TimeOfDay(vpc::Cpu& cpu) { return cpu.Read32(0x0040, 0x006C); }

struct RateCase {
  std::uint8_t hz;
  // 1193180 / hz with the fraction dropped: 1193180 / 70 = 17045.4 gives 17045, and 1193180 / 60 =
  // 19886.3 gives 19886.
  std::uint32_t divisor;
};

// The suite's name generator uses this text through PrintToString, so it must hold only characters
// allowed in a test name. Without the int conversion, 70 would print as the character F.
void PrintTo(const RateCase& c, std::ostream* os) { *os << int{c.hz} << "Hz"; }

class TimerRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(TimerRate, DivisorIsTheTruncatedQuotientAndTicksComeAtThatRate) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  screen::ScreenLibrary screen(cpu);
  LambdaProgram program([&] {
    screen.InstallTimer(GetParam().hz);
    EXPECT_EQ(machine.pit().divisor(), GetParam().divisor);
    machine.Idle(10 * vpc::kSecond);
    const double expected = 10.0 * 1193180.0 / GetParam().divisor;
    // For divisor 17045 this is about 700.02 ticks; the margin of one covers where in a period the
    // wait ends.
    EXPECT_NEAR(screen.TakeTicks(), expected, 1.0);
    screen.RemoveTimer();
  });
  machine.Run(program, "rate", "");
}

INSTANTIATE_TEST_SUITE_P(Rates, TimerRate,
                         ::testing::Values(RateCase{70, 17045}, RateCase{60, 19886}),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST(Timer, TakeTicksLosesNoTickAndCountsNoneTwice) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  screen::ScreenLibrary screen(cpu);
  LambdaProgram program([&] {
    screen.InstallTimer(70);
    EXPECT_EQ(screen.TakeTicks(), 0);
    // Take ticks in a busy loop for 3 s: every read of the count costs time, so interrupts land
    // between reads at every possible place.
    std::uint32_t total = 0;
    // Read just after a take that returned 0, so the sum and the pulse count start level.
    const std::uint64_t pulses_before = machine.pit().pulses();
    while (machine.Now() < 3 * vpc::kSecond) total += screen.TakeTicks();
    // Collects a tick that arrived after the loop's last take; without it the sum could fall short
    // of the pulses.
    total += screen.TakeTicks();
    EXPECT_EQ(total, machine.pit().pulses() - pulses_before);
    // Just under 3 s at 70 Hz is about 210 ticks, so the equality above can't pass on an idle
    // timer.
    EXPECT_GT(total, 200u);
    screen.RemoveTimer();
  });
  machine.Run(program, "ticks", "");
}

TEST(Timer, SetTimerRateKeepsCountAndHandler) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  screen::ScreenLibrary screen(cpu);
  LambdaProgram program([&] {
    screen.InstallTimer(70);
    machine.Idle(vpc::kSecond);
    screen.SetTimerRate(60);
    EXPECT_EQ(machine.pit().divisor(), 19886u);
    machine.Idle(vpc::kSecond);
    // 70 ticks from the first second plus 60 from the second: a count cleared by the rate change
    // would give about 60.
    EXPECT_NEAR(screen.TakeTicks(), 130, 1);
    screen.SetTickCount(1);
    EXPECT_EQ(screen.TakeTicks(), 1);
    screen.RemoveTimer();
  });
  machine.Run(program, "rate change", "");
}

TEST(Timer, RemoveTimerRestoresVectorAndSlowRateAndTimeOfDayStoodStill) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  screen::ScreenLibrary screen(cpu);
  LambdaProgram program([&] {
    cpu.Out8(0x43, 0x34);  // some other rate before the install
    cpu.Out8(0x40, 0x00);
    cpu.Out8(0x40, 0x10);
    const vpc::FarPtr bios_timer = machine.GetVector(0x08);
    const std::uint32_t time_before = TimeOfDay(cpu);
    screen.InstallTimer(70);
    EXPECT_NE(machine.GetVector(0x08), bios_timer);
    machine.Idle(2 * vpc::kSecond);
    EXPECT_EQ(TimeOfDay(cpu), time_before) << "the BIOS handler is not chained";
    screen.RemoveTimer();
    EXPECT_EQ(machine.GetVector(0x08), bios_timer);
    // The divisor set before the install was 0x1000 (4096), so this shows that removal sets the
    // slowest rate and does not bring back the earlier one.
    EXPECT_EQ(machine.pit().divisor(), 65536u);
    // Ticks counted before the removal can still be taken; taking them here empties the count for
    // the check below.
    const std::uint16_t left = screen.TakeTicks();
    EXPECT_GT(left, 0);
    machine.Idle(vpc::kSecond);
    EXPECT_EQ(screen.TakeTicks(), 0) << "no tick is counted after the removal";
    // 1193180 / 65536 is about 18.2 interrupts a second.
    EXPECT_NEAR(TimeOfDay(cpu) - time_before, 18, 1) << "the time of day runs again";
  });
  machine.Run(program, "remove", "");
  EXPECT_EQ(machine.faults().SeriousCount(), 0u);
}

TEST(Timer, AllocDosMemoryRefusalIsFFFF) {
  vpc::MachineConfig config;
  config.free_paragraphs = 0x2000;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  screen::ScreenLibrary screen(cpu);
  LambdaProgram program([&] {
    const std::uint16_t block = screen.AllocDosMemory(0x100);
    EXPECT_NE(block, 0xFFFF);
    // The block above already came out of the 0x2000 paragraphs, so the full amount no longer
    // fits.
    EXPECT_EQ(screen.AllocDosMemory(0x2000), 0xFFFF);
    EXPECT_NE(screen.AllocDosMemory(machine.dos().LargestFree()), 0xFFFF);
  });
  machine.Run(program, "alloc", "");
}

}  // namespace
