// The card's timers and its interrupt: routed through the latch to a PC line, delivered through
// the interrupt controllers to a handler that acknowledges the way the player's does.
#include "tests/card/card_fixture.h"

namespace card_test {
namespace {

struct TimerCase {
  const char* name;
  int line;                 // PC line the handler is installed for
  std::uint8_t latch_code;  // written to 2xB
  int timer;                // 1 or 2
  std::uint8_t count;       // 46h or 47h
  std::uint8_t enable;      // 45h
  bool interpose = false;   // another card write between the mix control and the latch
  bool reset_after_start = false;
  int expected;  // interrupts in one virtual second
};

class TimerTest : public CardTest, public ::testing::WithParamInterface<TimerCase> {
 protected:
  int interrupts_ = 0;
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

TEST_P(TimerTest, InterruptsArriveAtTheTimerRateOnTheRoutedLine) {
  const TimerCase& c = GetParam();
  card_.Init();
  cpu_.Out8(kMixControl, 0x49);
  if (c.interpose) cpu_.Out8(kVoiceSelect, 0);
  cpu_.Out8(kLatch, c.latch_code);

  const std::uint8_t status_bit = c.timer == 1 ? 0x04 : 0x08;
  const vpc::FarPtr handler = cpu_.EntryPoint([this, c, status_bit] {
    if ((cpu_.In8(kIrqStatus) & status_bit) == 0) return;
    ++interrupts_;
    card_.Write8(0x45, 0x00);      // acknowledge: clear the enable ...
    card_.Write8(0x45, c.enable);  // ... and set it again
    card_.Read8(0x8F);
    cpu_.Out8(0xA0, 0x20);
    cpu_.Out8(0x20, 0x20);
  });
  const bool slave = c.line >= 8;
  const auto vector = static_cast<std::uint8_t>(slave ? 0x68 + c.line : 0x08 + c.line);
  machine_.SetVector(vector, handler);
  const std::uint16_t mask_port = slave ? 0xA1 : 0x21;
  cpu_.Out8(mask_port, static_cast<std::uint8_t>(cpu_.In8(mask_port) & ~(1 << (c.line & 7))));

  card_.Write8(c.timer == 1 ? 0x46 : 0x47, c.count);
  card_.Write8(0x45, c.enable);
  cpu_.Out8(kTimerIndex, 0x04);
  cpu_.Out8(kTimerData, c.timer == 1 ? 0x01 : 0x02);
  if (c.reset_after_start) card_.Write8(0x4C, 0x00);
  machine_.Idle(vpc::kSecond);

  EXPECT_EQ(interrupts_, c.expected);
  EXPECT_EQ(machine_.faults().SeriousCount(), 0u) << machine_.faults().Describe();
  if (!c.reset_after_start) {
    // The timer ran whatever the routing: its AdLib status flag says so.
    EXPECT_EQ(cpu_.In8(kTimerIndex) & 0xE0, c.timer == 1 ? 0xC0 : 0xA0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerTest,
                         ::testing::Values(
                             // ECh: 20 ticks of 80 us, 1.6 ms.
                             TimerCase{"Line11ThroughTheSlave", 11, 5, 1, 0xEC, 0x04, false, false,
                                       625},
                             TimerCase{"Line7", 7, 4, 1, 0xEC, 0x04, false, false, 625},
                             TimerCase{"Line5", 5, 2, 1, 0xEC, 0x04, false, false, 625},
                             // 83h: 125 ticks of 320 us, 40 ms.
                             TimerCase{"Timer2", 11, 5, 2, 0x83, 0x08, false, false, 25},
                             TimerCase{"EnableOff", 11, 5, 1, 0xEC, 0x00, false, false, 0},
                             TimerCase{"Unrouted", 11, 0, 1, 0xEC, 0x04, false, false, 0},
                             TimerCase{"LatchWriteLockedOut", 11, 5, 1, 0xEC, 0x04, true, false, 0},
                             TimerCase{"ResetStopsTheTimer", 11, 5, 1, 0xEC, 0x04, false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardTest, TimerKeepsItsRateExactlyOverMinutes) {
  card_.Init(5);
  int interrupts = 0;
  machine_.SetVector(0x73, cpu_.EntryPoint([&] {
    if ((cpu_.In8(kIrqStatus) & 0x04) != 0) ++interrupts;
    card_.Write8(0x45, 0x00);
    card_.Write8(0x45, 0x04);
    cpu_.Out8(0xA0, 0x20);
    cpu_.Out8(0x20, 0x20);
  }));
  cpu_.Out8(0xA1, static_cast<std::uint8_t>(cpu_.In8(0xA1) & ~0x08));
  card_.Write8(0x46, 0xEC);
  card_.Write8(0x45, 0x04);
  cpu_.Out8(kTimerIndex, 0x04);
  cpu_.Out8(kTimerData, 0x01);
  cpu_.Out8(kTimerData, 0x01);  // a second identical start must not restart the count
  const vpc::Nanos started = machine_.Now() - 2 * vpc::Machine::kPortCost;
  machine_.Idle(120 * vpc::kSecond - (machine_.Now() - started));
  EXPECT_EQ(interrupts, 625 * 120);
}

TEST_F(CardTest, StatusPortShowsTheTimerOnlyWhileEnabledAndUnacknowledged) {
  card_.Init();
  card_.Write8(0x46, 0xFF);  // one tick
  card_.Write8(0x45, 0x04);
  cpu_.Out8(kTimerIndex, 0x04);
  cpu_.Out8(kTimerData, 0x01);
  machine_.Idle(100 * vpc::kMicrosecond);
  EXPECT_EQ(cpu_.In8(kIrqStatus) & 0x04, 0x04);
  card_.Write8(0x45, 0x00);
  EXPECT_EQ(cpu_.In8(kIrqStatus) & 0x04, 0);
  // The AdLib flags stay until 2x9 bit 7 clears them.
  EXPECT_EQ(cpu_.In8(kTimerIndex) & 0xC0, 0xC0);
  cpu_.Out8(kTimerData, 0x80);
  EXPECT_EQ(cpu_.In8(kTimerIndex) & 0xC0, 0x00);
}

}  // namespace
}  // namespace card_test
