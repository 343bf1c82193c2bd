// Waits on the card's ports under voice, ramp and timer interrupts, with poll skipping on and off:
// random voice set-ups, random waits through PollIn8 and SpinUntil, random rewrites and delay
// reads in between. Skipping must not move a single read that ends a wait, nor a single handler
// entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/card/card.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "tests/card/card_fixture.h"
#include "tests/support/lambda_program.h"

namespace card_test {
namespace {

struct Record {
  vpc::Nanos time;
  std::uint8_t value;
  char what;  // 'H' handler entry (value: 2x6), else the port letter of the wait that ended
  bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* os) {
  *os << r.what << '@' << r.time << '=' << static_cast<int>(r.value);
}

// Voices 0 and 1 keep signalling whatever is rewritten: voice 0 loops with its wavetable
// interrupt on, voice 1 loops its ramp with the ramp interrupt on, both within some 20 ms, so
// every wait the program makes comes to an end soon. Voices 2 to 5 do anything.
class RandomCard {
 public:
  static constexpr int kVoices = 6;
  static constexpr int kWaveVoice = 0;
  static constexpr int kRampVoice = 1;

  RandomCard(CardDriver& card, std::uint32_t seed) : card_(card), random_(seed) {}

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A voice over a short loop somewhere in memory, in any address mode, with a ramp in any mode;
  // either interrupt enabled or not.
  void SetUpVoice(int voice) {
    const auto begin = static_cast<std::uint32_t>(Pick(0, 0xF0000));
    const auto length = static_cast<std::uint32_t>(Pick(20, voice == kWaveVoice ? 400 : 3000));
    card_.Select(voice);
    card_.Write8(0x00, 0x03);
    card_.Write8(0x0D, 0x03);
    card_.SetAddress(0x0A, begin + static_cast<std::uint32_t>(Pick(0, static_cast<int>(length))));
    card_.SetAddress(0x02, begin);
    card_.SetAddress(0x04, begin + length);
    card_.Write16(0x01, Frequency(voice));
    card_.Write16(0x09, static_cast<std::uint16_t>(Pick(0, 0xFFFF)));
    card_.Write8(0x07, static_cast<std::uint8_t>(Pick(0x00, 0x80)));
    card_.Write8(0x08, static_cast<std::uint8_t>(Pick(0x80, 0xFF)));
    card_.Write8(0x06, RampRate(voice));
    card_.Write8(0x0D, RampControl(voice));
    card_.Write8(0x00, voice == kWaveVoice ? Signalling() : Anything());
  }

  // One register of a voice rewritten while it plays, or the voice count changed.
  void Rewrite() {
    const int voice = Pick(0, kVoices - 1);
    card_.Select(voice);
    switch (Pick(0, 6)) {
      case 0:
        card_.Write16(0x01, Frequency(voice));
        break;
      case 1:
        card_.Write16(0x09, static_cast<std::uint16_t>(Pick(0, 0xFFFF)));
        break;
      case 2:
        card_.Write8(0x00, voice == kWaveVoice ? Signalling() : Anything());
        break;
      case 3:
        card_.Write8(0x0D, RampControl(voice));
        break;
      case 4:
        card_.Write8(0x0E, static_cast<std::uint8_t>(0xC0 | Pick(13, 31)));
        break;
      case 5:
        card_.Write8(0x06, RampRate(voice));
        break;
      default:
        SetUpVoice(voice);
        break;
    }
  }

 private:
  // From a sixteenth of a sample a frame to 16 samples.
  std::uint16_t Frequency(int voice) {
    return static_cast<std::uint16_t>(Pick(voice == kWaveVoice ? 0x200 : 0x40, 0x4000));
  }
  // An update every frame or every 8th, by 1 to 63.
  std::uint8_t RampRate(int voice) {
    if (voice == kRampVoice) return static_cast<std::uint8_t>(Pick(8, 0x3F));
    return static_cast<std::uint8_t>(Pick(0, 1) << 6 | Pick(1, 0x3F));
  }
  // Running, looping (or bidirectional), either way round, interrupt on. The same bits serve
  // voice control and ramp control.
  std::uint8_t Signalling() {
    return static_cast<std::uint8_t>(0x28 | Pick(0, 1) << 4 | Pick(0, 1) << 6);
  }
  // Running, in any mode, interrupt mostly on.
  std::uint8_t Anything() {
    std::uint8_t bits = static_cast<std::uint8_t>(Pick(0, 0x7F) & ~0x03);
    if (Pick(0, 3) != 0) bits |= 0x20;
    return bits;
  }
  // Bit 2 of ramp control is the address's rollover, which would take the looping voice away
  // from its bounds for a lap of memory.
  std::uint8_t RampControl(int voice) {
    if (voice == kRampVoice) return Signalling();
    const std::uint8_t bits = Anything();
    return voice == kWaveVoice ? static_cast<std::uint8_t>(bits & ~0x04) : bits;
  }

  CardDriver& card_;
  std::mt19937 random_;
};

constexpr vpc::Nanos kTimeLimit = 250 * vpc::kMillisecond;

std::vector<Record> RandomWaits(std::uint32_t seed, bool poll_skipping) {
  vpc::MachineConfig config;
  config.poll_skipping = poll_skipping;
  config.time_limit = kTimeLimit;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  CardDriver card(cpu);
  RandomCard random(card, seed);
  std::vector<Record> records;

  testing_support::LambdaProgram program([&] {
    card.Init(5);  // line 11
    // The handler notes its entry and acknowledges the timer, but leaves the voices' interrupts
    // pending for the main program to find: no new edge comes until the program takes them off.
    machine.SetVector(0x73, cpu.EntryPoint([&] {
      const std::uint8_t status = cpu.In8(kIrqStatus);
      records.push_back({machine.Now(), status, 'H'});
      if ((status & 0x04) != 0) {
        card.Write8(0x45, 0x00);
        card.Write8(0x45, 0x04);
      }
      cpu.Out8(0xA0, 0x20);
      cpu.Out8(0x20, 0x20);
    }));
    cpu.Out8(0xA1, static_cast<std::uint8_t>(cpu.In8(0xA1) & ~0x08));
    const auto start_timer = [&] {
      card.Write8(0x46, static_cast<std::uint8_t>(random.Pick(0x00, 0xF0)));
      card.Write8(0x45, random.Pick(0, 1) != 0 ? 0x04 : 0x00);
      cpu.Out8(kTimerIndex, 0x04);
      cpu.Out8(kTimerData, 0x01);
    };
    start_timer();
    for (int v = 0; v < RandomCard::kVoices; ++v) random.SetUpVoice(v);
    const auto ended = [&](char what, std::uint8_t read) {
      records.push_back({machine.Now(), read, what});
    };

    for (;;) {
      switch (random.Pick(0, 9)) {
        case 0:
        case 1: {
          static constexpr std::uint8_t kMasks[] = {0x20, 0x40, 0x60};
          const std::uint8_t mask = kMasks[random.Pick(0, 2)];
          ended('S', cpu.PollIn8(kIrqStatus, mask, mask));
          break;
        }
        case 2:
        case 3: {
          // The interrupt source: one kind of report, or until nothing is left (it takes off
          // what it reports).
          static constexpr std::uint8_t kWaits[][2] = {{0x80, 0x00}, {0x40, 0x00}, {0xC0, 0xC0}};
          const auto& w = kWaits[random.Pick(0, 2)];
          cpu.Out8(kRegisterSelect, 0x8F);
          ended('Q', cpu.PollIn8(kDataHigh, w[0], w[1]));
          break;
        }
        case 4: {
          // The AdLib flags; clear them afterwards.
          static constexpr std::uint8_t kMasks[] = {0x40, 0x80, 0xC0};
          const std::uint8_t mask = kMasks[random.Pick(0, 2)];
          ended('T', cpu.PollIn8(kTimerIndex, mask, mask));
          cpu.Out8(kTimerIndex, 0x04);
          cpu.Out8(kTimerData, 0x80);
          break;
        }
        case 5: {
          // A voice's own pending bit.
          const bool ramp = random.Pick(0, 1) != 0;
          card.Select(ramp ? RandomCard::kRampVoice : RandomCard::kWaveVoice);
          cpu.Out8(kRegisterSelect, ramp ? 0x8D : 0x80);
          ended(ramp ? 'R' : 'V', cpu.PollIn8(kDataHigh, 0x80, 0x80));
          break;
        }
        case 6: {
          // A turn over two ports: the status bits, and the mix control as a delay read.
          const std::uint8_t mask = random.Pick(0, 1) != 0 ? 0x20 : 0x40;
          std::uint8_t read = 0;
          cpu.SpinUntil([&] {
            cpu.In8(kMixControl);
            read = cpu.In8(kIrqStatus);
            return (read & mask) != 0;
          });
          ended('M', read);
          break;
        }
        case 7:
          random.Rewrite();
          break;
        case 8:
          for (int i = 0; i < 6; ++i) cpu.In8(kMixControl);
          break;
        default:
          if (random.Pick(0, 3) == 0) {
            card.Write8(0x4C, 0x00);
            card.Write8(0x4C, 0x01);
            card.Write8(0x4C, 0x07);
            start_timer();
          } else {
            machine.Idle(random.Pick(0, 3000) * vpc::kMicrosecond / 7);
          }
          break;
      }
    }
  });
  EXPECT_THROW(machine.Run(program, "waits", ""), vpc::StopRequested);
  EXPECT_EQ(machine.faults().SeriousCount(), 0u) << machine.faults().Describe();
  return records;
}

TEST(CardIrqWaits, SkippingMovesNoReadAndNoHandler) {
  for (std::uint32_t seed = 1; seed <= 48; ++seed) {
    const std::vector<Record> spinning = RandomWaits(seed, false);
    const std::vector<Record> skipping = RandomWaits(seed, true);
    ASSERT_EQ(skipping, spinning) << "seed " << seed;
    // Every wait ends within some 20 ms, so the runs go on to the time limit.
    ASSERT_FALSE(spinning.empty());
    EXPECT_GT(spinning.back().time, kTimeLimit - 25 * vpc::kMillisecond) << "seed " << seed;
  }
}

}  // namespace
}  // namespace card_test
