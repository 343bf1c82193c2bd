// What reaches the audio sink: output switches, reset, and a WAV file that is the same on every
// run.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/card/card_fixture.h"
#include "tests/support/temp_folder.h"

namespace card_test {
namespace {

constexpr std::uint32_t kSample = 0x2000;

// True if every frame in [from, to) is silent on both channels.
bool Silent(const host::AudioCapture& capture, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (capture.left(i) != 0 || capture.right(i) != 0) return false;
  }
  return true;
}

class OutputTest : public CardTest {
 protected:
  // A voice sounding a constant level, so that any audible frame is non-zero.
  void SoundALevel() {
    card_.Init();
    card_.Upload(kSample, Level(64, 4));
    card_.Select(0);
    card_.SetAddress(0x0A, kSample);
    card_.Write16(0x09, kFullVolume);
    card_.Write8(0x0C, 7);
  }
  // Frames [begin, end) rendered while `action` is in force for a millisecond.
  std::pair<std::size_t, std::size_t> During(const std::function<void()>& action) {
    action();
    const std::size_t begin = NextFrame();
    Run(vpc::kMillisecond);
    return {begin, capture_.frames()};
  }
};

TEST_F(OutputTest, MixControlLineOutBitMutesAndUnmutes) {
  SoundALevel();
  const auto on = During([] {});
  const auto paused = During([&] { cpu_.Out8(kMixControl, 0x0B); });
  const auto resumed = During([&] { cpu_.Out8(kMixControl, 0x09); });
  EXPECT_FALSE(Silent(capture_, on.first, on.second));
  EXPECT_TRUE(Silent(capture_, paused.first, paused.second));
  EXPECT_FALSE(Silent(capture_, resumed.first, resumed.second));
}

TEST_F(OutputTest, ResetAndTheDacEnableSilenceEverything) {
  SoundALevel();
  const auto reset = During([&] { card_.Write8(0x4C, 0x00); });
  const auto dac_off = During([&] { card_.Write8(0x4C, 0x01); });  // out of reset, DAC still off
  const auto running = During([&] { card_.Write8(0x4C, 0x07); });
  EXPECT_TRUE(Silent(capture_, reset.first, reset.second));
  EXPECT_TRUE(Silent(capture_, dac_off.first, dac_off.second));
  EXPECT_FALSE(Silent(capture_, running.first, running.second));
}

TEST_F(OutputTest, MutedVoicesKeepMovingButResetHoldsThem) {
  SoundALevel();
  card_.Start(1, {.begin = 0, .end = 0xF0000, .frequency = 0x400, .volume = 0});
  cpu_.Out8(kMixControl, 0x0B);
  card_.Select(1);
  std::uint32_t before = card_.Position();
  machine_.Idle(vpc::kMillisecond);
  EXPECT_GT(card_.Position(), before);
  card_.Write8(0x4C, 0x00);
  before = card_.Position();
  machine_.Idle(vpc::kMillisecond);
  EXPECT_EQ(card_.Position(), before);
}

// A register script that exercises loops, one-shots, ramps, pans, several rates of the timer.
void Script(vpc::Machine& machine, const std::filesystem::path& wav) {
  host::WavWriter writer(wav);
  machine.SetAudioSink(&writer);
  vpc::Cpu cpu(machine);
  CardDriver card(cpu);
  card.Init(5);
  std::vector<std::int8_t> noise;
  std::uint32_t seed = 12345;  // fixed: the script must be the same every run
  for (int i = 0; i < 4000; ++i) {
    seed = seed * 1103515245 + 12345;
    noise.push_back(static_cast<std::int8_t>(seed >> 24));
  }
  card.Upload(0x1000, noise);
  for (int v = 0; v < 14; ++v) {
    card.Start(v, {.begin = 0x1000 + 100u * v,
                   .loop_start = 0x1000u + 37 * v,
                   .end = 0x1000 + 3000u,
                   .frequency = static_cast<std::uint16_t>(300 + 97 * v),
                   .loop = v % 3 != 0,
                   .volume = kFloor,
                   .pan = static_cast<std::uint8_t>(v)});
    card.Write16(0x07, 0x4E00);
    card.Write16(0x08, static_cast<std::uint16_t>(0xC000 + 0x300 * v));
    card.Write8(0x0D, 0x00);
  }
  machine.Idle(300 * vpc::kMillisecond);
  for (int v = 0; v < 14; v += 2) {
    card.Select(v);
    card.Write8(0x0D, 0x40);
  }
  machine.Idle(200 * vpc::kMillisecond);
  machine.card().CatchUp();
  machine.SetAudioSink(nullptr);
  ASSERT_TRUE(writer.Close());
}

std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le32(const std::vector<char>& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

TEST(CardDeterminism, SameScriptGivesBitIdenticalWavFiles) {
  const testing_support::TempFolder dir("card_tests_determinism");
  const std::filesystem::path first = dir / "card_script_1.wav";
  const std::filesystem::path second = dir / "card_script_2.wav";
  {
    vpc::Machine machine;
    Script(machine, first);
  }
  {
    vpc::Machine machine;
    Script(machine, second);
  }
  const std::vector<char> a = Bytes(first);
  const std::vector<char> b = Bytes(second);
  ASSERT_GT(a.size(), 44u);
  EXPECT_TRUE(a == b);

  // The header describes what follows: 16-bit stereo PCM at 44100 Hz, sizes filled in at close.
  EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "RIFF");
  EXPECT_EQ(Le32(a, 4), a.size() - 8);
  EXPECT_EQ(std::string(a.begin() + 8, a.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le32(a, 20), 0x00020001u);  // PCM, two channels
  EXPECT_EQ(Le32(a, 24), 44100u);
  EXPECT_EQ(Le32(a, 28), 44100u * 4);
  EXPECT_EQ(Le32(a, 32), 0x00100004u);  // 4 bytes a frame, 16 bits
  EXPECT_EQ(Le32(a, 40), a.size() - 44);
  // About half a second of sound, not silence.
  EXPECT_NEAR(static_cast<double>(Le32(a, 40)) / 4, 0.5 * 44100, 1000);
  EXPECT_NE(std::count(a.begin() + 44, a.end(), 0), static_cast<std::ptrdiff_t>(a.size() - 44));
  std::filesystem::remove(first);
  std::filesystem::remove(second);
}

}  // namespace
}  // namespace card_test
