// The show's sound where one program hands over to the next: every song has died away when its
// program switches the card's output off, none is cut off into silence, and the show is never
// silent for long between two programs.
#include "tests/show/show_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kRate = 44100;

// A 440 Hz tone whose amplitude follows `envelope` (full scale 1) over `seconds`.
template <typename Envelope>
std::vector<std::int16_t> Tone(double seconds, Envelope envelope) {
  std::vector<std::int16_t> stereo;
  for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
    const double t = i / kRate;
    const auto v = static_cast<std::int16_t>(
        std::lround(32767 * envelope(t) * std::sin(2 * 3.14159265358979 * 440 * t)));
    stereo.push_back(v);
    stereo.push_back(v);
  }
  return stereo;
}

void Play(show_sound::SoundLog& log, const std::vector<std::int16_t>& stereo) {
  log.Play(stereo.data(), stereo.size() / 2, static_cast<std::uint32_t>(kRate));
}

// The measure the show test relies on: a tone cut off at -20 dBFS reads as loud just before the
// silence, the same tone faded out reads as below -60 dBFS before the stretch that is quiet.
TEST(SoundLog, TellsACutFromAFade) {
  show_sound::SoundLog cut;
  Play(cut, Tone(1.0, [](double) { return 0.1; }));
  Play(cut, Tone(2.0, [](double) { return 0.0; }));
  cut.Finish();
  const std::vector<show_sound::Span> silences = cut.Silences(0.5);
  ASSERT_EQ(silences.size(), 1u);
  EXPECT_NEAR(silences[0].start, 1.0, 0.001);
  EXPECT_NEAR(silences[0].length, 2.0, 0.001);
  // A sine's RMS is 3 dB below its peak.
  EXPECT_NEAR(cut.LevelOf(silences[0].start - 0.03, silences[0].start).rms_dbfs, -23, 0.2);
  const std::vector<show_sound::Span> quiet = cut.QuietStretches(-60, 0.5);
  ASSERT_EQ(quiet.size(), 1u);
  EXPECT_NEAR(quiet[0].start, 1.0, 0.011);

  // 40 dB a second from -20 dBFS: below -60 dBFS after a second.
  show_sound::SoundLog fade;
  Play(fade, Tone(3.0, [](double t) { return 0.1 * std::pow(10.0, -2.0 * t); }));
  fade.Finish();
  const std::vector<show_sound::Span> faded = fade.QuietStretches(-60, 0.5);
  ASSERT_EQ(faded.size(), 1u);
  EXPECT_NEAR(faded[0].start, 1.0 - 3.0 / 40, 0.02);
  EXPECT_GT(fade.LevelOf(faded[0].start - 0.03, faded[0].start).rms_dbfs, -61);
  EXPECT_LT(fade.LevelOf(faded[0].start - 0.03, faded[0].start).rms_dbfs, -58);
}

TEST(ShowSound, EverySongFadesOutBeforeItsProgramStopsItAndNoSilenceIsLong) {
  const show_sound::ShowSound sound = show_sound::MeasureShow(SHOW_DATA_FOLDER, false);
  ASSERT_EQ(sound.problem, "");
  ASSERT_EQ(sound.ends.size(), 5u);
  for (const show_sound::ProgramEnd& end : sound.ends) {
    SCOPED_TRACE(end.name);
    // Anything louder clicks when the program stops the player and the card falls silent.
    EXPECT_LT(end.before.rms_dbfs, -60) << "in the 30 ms before the card falls silent";
    // A fade passes -60 dBFS from just above it; a song that cuts off drops from far above.
    EXPECT_LT(end.into_quiet.rms_dbfs, -50) << "in the 30 ms before the sound falls below -60";
    std::printf(
        "%-10s %6.1f dBFS before the card stops, %6.1f dBFS before it is quiet, "
        "quiet %.2f s before and %.2f s after the exit\n",
        end.name.c_str(), end.before.rms_dbfs, end.into_quiet.rms_dbfs, end.exit - end.quiet.start,
        end.quiet.end() - end.exit);
  }
  for (const show_sound::Span& quiet : sound.quiet) {
    EXPECT_LE(quiet.length, 1.5) << "below -60 dBFS from " << quiet.start << " s";
  }
}

}  // namespace
