// A voice's wavetable interrupt and a ramp's interrupt reach the program at the frame that raises
// them, however the program waits for them and whether the PC skips busy-waits or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/card/card.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "tests/card/card_fixture.h"
#include "tests/support/lambda_program.h"

namespace card_test {
namespace {

enum class Source { kWavetable, kRamp };
enum class Wait {
  kHandlerFlag,       // spins on a word the interrupt handler sets
  kFlagAndDelayRead,  // the same with a read of 2x0 in each turn, as the player's delay makes
  kPollStatus,        // PollIn8 on 2x6
  kSpinStatus,        // SpinUntil over reads of 2x6
  kPollSource,        // PollIn8 on 8Fh through 3x5
};

struct Seen {
  vpc::Nanos started;  // when the write that starts the voice or the ramp reached the card
  vpc::Nanos seen;     // when the handler was entered, or the read that found it was made
  vpc::Nanos ended;    // when the wait ended
  bool operator==(const Seen&) const = default;
};

// 14 voices, 44100 Hz. Voice 0 either plays 2000 samples at one a frame with its interrupt
// enabled, or ramps its volume from 0 up to 7D0h by 1 a frame with the ramp interrupt enabled:
// both signal on their 2000th frame. Only the flag waits route the interrupt to a handler, which
// acknowledges it through 8Fh; the others find it on the card.
Seen WaitForIrq(Source source, Wait wait, bool poll_skipping) {
  vpc::MachineConfig config;
  config.poll_skipping = poll_skipping;
  config.time_limit = vpc::kSecond;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  CardDriver card(cpu);
  vpc::SharedWord flag(cpu);
  Seen seen{};
  const bool flag_wait = wait == Wait::kHandlerFlag || wait == Wait::kFlagAndDelayRead;

  testing_support::LambdaProgram program([&] {
    card.Init(flag_wait ? 5 : 0);  // line 11
    machine.SetVector(0x73, cpu.EntryPoint([&] {
      seen.seen = machine.Now();
      while (card.Read8(0x8F) != 0xE0) {
      }
      flag.Store(1);
      cpu.Out8(0xA0, 0x20);
      cpu.Out8(0x20, 0x20);
    }));
    cpu.Out8(0xA1, static_cast<std::uint8_t>(cpu.In8(0xA1) & ~0x08));
    machine.Idle(3 * vpc::kMillisecond + 777);  // an arbitrary phase against the frames

    card.Select(0);
    std::uint8_t control_register = 0x00;
    std::uint8_t control = 0x20;  // forwards, once, interrupt enabled
    if (source == Source::kWavetable) {
      card.SetAddress(0x0A, 0x1000);
      card.SetAddress(0x02, 0x1000);
      card.SetAddress(0x04, 0x1000 + 2000);
      card.Write16(0x01, 0x400);
    } else {
      card.Write16(0x09, 0x0000);
      card.Write8(0x07, 0x00);
      card.Write8(0x08, 0x7D);
      card.Write8(0x06, 0x01);  // every frame, by 1
      control_register = 0x0D;  // upwards, interrupt enabled
    }
    cpu.Out8(kRegisterSelect, control_register);
    seen.started = machine.Now();
    cpu.Out8(kDataHigh, control);

    const std::uint8_t status_bit = source == Source::kWavetable ? 0x20 : 0x40;
    // In 8Fh, bit 7 reads 0 for a wavetable interrupt and bit 6 for a ramp's.
    const std::uint8_t source_bit = source == Source::kWavetable ? 0x80 : 0x40;
    switch (wait) {
      case Wait::kHandlerFlag:
        cpu.SpinUntil([&] { return flag.Load() != 0; });
        break;
      case Wait::kFlagAndDelayRead:
        cpu.SpinUntil([&] {
          cpu.In8(kMixControl);
          return flag.Load() != 0;
        });
        break;
      case Wait::kPollStatus:
        cpu.PollIn8(kIrqStatus, status_bit, status_bit);
        break;
      case Wait::kSpinStatus:
        cpu.SpinUntil([&] { return (cpu.In8(kIrqStatus) & status_bit) != 0; });
        break;
      case Wait::kPollSource:
        cpu.Out8(kRegisterSelect, 0x8F);
        cpu.PollIn8(kDataHigh, source_bit, 0);
        break;
    }
    seen.ended = machine.Now();
    if (!flag_wait) seen.seen = seen.ended - vpc::Machine::kPortCost;
  });
  machine.Run(program, "wait", "");
  EXPECT_EQ(machine.faults().SeriousCount(), 0u) << machine.faults().Describe();
  return seen;
}

struct TimingCase {
  const char* name;
  Source source;
  Wait wait;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class VoiceIrqTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(VoiceIrqTiming, ArrivesOnItsFrameWithSkippingOnAndOff) {
  const TimingCase& c = GetParam();
  const Seen spinning = WaitForIrq(c.source, c.wait, false);
  const Seen skipping = WaitForIrq(c.source, c.wait, true);
  EXPECT_EQ(skipping, spinning);

  // The write lands between two frames; the next frame is the voice's first, and its 2000th
  // raises the interrupt, which shows from just after that frame's time. The program sees it
  // within a port access of that.
  const vpc::Wide first =
      (static_cast<vpc::Wide>(spinning.started) * 44100 + vpc::kSecond - 1) / vpc::kSecond;
  const auto raised = static_cast<vpc::Nanos>((first + 1999) * vpc::kSecond / 44100) + 1;
  EXPECT_GE(spinning.seen, raised);
  EXPECT_LT(spinning.seen, raised + vpc::Machine::kPortCost);
  EXPECT_NEAR(static_cast<double>(spinning.seen - spinning.started) / vpc::kMillisecond, 45.35,
              0.03);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VoiceIrqTiming,
    ::testing::Values(TimingCase{"WavetableHandlerFlag", Source::kWavetable, Wait::kHandlerFlag},
                      TimingCase{"WavetableFlagAndDelayRead", Source::kWavetable,
                                 Wait::kFlagAndDelayRead},
                      TimingCase{"WavetablePollStatus", Source::kWavetable, Wait::kPollStatus},
                      TimingCase{"WavetableSpinStatus", Source::kWavetable, Wait::kSpinStatus},
                      TimingCase{"WavetablePollSource", Source::kWavetable, Wait::kPollSource},
                      TimingCase{"RampHandlerFlag", Source::kRamp, Wait::kHandlerFlag},
                      TimingCase{"RampFlagAndDelayRead", Source::kRamp, Wait::kFlagAndDelayRead},
                      TimingCase{"RampPollStatus", Source::kRamp, Wait::kPollStatus},
                      TimingCase{"RampSpinStatus", Source::kRamp, Wait::kSpinStatus},
                      TimingCase{"RampPollSource", Source::kRamp, Wait::kPollSource}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace card_test
