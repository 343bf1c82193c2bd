/*
 * Feeds short score texts through the parser and the module builder and checks the cells, volumes
 * and order list that come out, or the message when a text is wrong. The texts start with the same
 * header, which fixes the instrument numbers by order of declaration (kick 1, bass 2, pad 3) and
 * takes up five lines, so both cell values and reported line numbers depend on it. Expected notes
 * are given as semitone numbers, with 36 for C-3.
 */
#include "tools/composer/score.h"

#include <gtest/gtest.h>

#include "tools/composer/score_builder.h"

namespace {

// Stops at the first step that fails, so the builder never sees a score that did not parse, and
// the error can come from either step.
bool Build(const std::string& text, modfile::Module* module, std::string* error) {
  composer::Score score;
  return composer::ParseScore(text, &score, error) && composer::BuildModule(score, module, error);
}

const char kHead[] =
    "title test\n"
    "channels 4\n"
    "instrument kick kick vol 30\n"
    "instrument bass bass vol 20 note C-1\n"
    "instrument pad pad vol 10\n";

TEST(Score, TracksPhrasesAndHoldsBecomeCells) {
  const std::string text = std::string(kHead) +
                           "phrase riff: C-1*2 D#1 /A02~3\n"
                           "pattern a rows 16 next 8\n"
                           "  1: [@kick . ]x2\n"
                           "  2: !bass $riff^12 C#2/C10\n"
                           "  fx: . /F05\n"
                           "end\n"
                           "order a*2\n";
  modfile::Module m;
  std::string error;
  ASSERT_TRUE(Build(text, &m, &error)) << error;
  EXPECT_EQ(m.song_length, 2);
  EXPECT_EQ(m.order[1], 0);
  const modfile::Pattern& p = m.patterns[0];
  EXPECT_EQ(p.At(0, 0).instrument, 1);
  EXPECT_EQ(p.At(0, 0).period, composer::NotePeriod(36));  // the kick's own note, C-3
  // The bracketed group is a hit and an empty row, played twice: hits on rows 0 and 2.
  EXPECT_EQ(p.At(2, 0).instrument, 1);
  EXPECT_EQ(p.At(0, 1).period, composer::NotePeriod(24));  // C-1 raised an octave
  EXPECT_EQ(p.At(0, 1).instrument, 2);
  EXPECT_EQ(p.At(1, 1).period, 0);
  // D#1 is 15, and ^12 adds 12 to make 27. It sits on row 2 because C-1*2 takes rows 0 and 1.
  EXPECT_EQ(p.At(2, 1).period, composer::NotePeriod(27));
  for (int r = 3; r <= 5; ++r) {
    EXPECT_EQ(p.At(r, 1).command, 0xA) << r;
    EXPECT_EQ(p.At(r, 1).parameter, 0x02) << r;
  }
  // The raise belongs to the phrase only: C#2 is written after it and stays 25.
  EXPECT_EQ(p.At(6, 1).period, composer::NotePeriod(25));
  EXPECT_EQ(p.At(6, 1).parameter, 0x10);
  // The free-standing effect and the break go to free slots, from the last channel down.
  EXPECT_EQ(p.At(1, 3).command, 0xF);
  // A pattern of 16 rows ends with a break on row 15, and "next 8" becomes the break's parameter.
  EXPECT_EQ(p.At(15, 3).command, 0xD);
  EXPECT_EQ(p.At(15, 3).parameter, 0x08);
  EXPECT_EQ(m.samples[1].volume, 20);
  EXPECT_GT(m.samples[1].loop_length_words, 1);
}

TEST(Score, GainScalesVolumesAndVolumeEffects) {
  const std::string text = std::string(kHead) +
                           "gain 2\n"
                           "pattern a\n  1: C-3@pad/C10 /A02 /EB3 /C30\nend\norder a\n";
  modfile::Module m;
  std::string error;
  ASSERT_TRUE(Build(text, &m, &error)) << error;
  EXPECT_EQ(m.samples[0].volume, 60);
  // Volume 0x10 doubles to 0x20. Slides scale as well: A02 becomes A04, and EB3 becomes EB6 with
  // its upper nibble kept. 0x30 is 48, which would double to 96.
  EXPECT_EQ(m.patterns[0].At(0, 0).parameter, 0x20);
  EXPECT_EQ(m.patterns[0].At(1, 0).parameter, 0x04);
  EXPECT_EQ(m.patterns[0].At(2, 0).parameter, 0xB6);
  EXPECT_EQ(m.patterns[0].At(3, 0).parameter, 64);  // capped at full volume
}

TEST(Score, ChordsMoveTheirVoicesLeast) {
  const std::string text =
      std::string(kHead) + "pattern a\n  chords 2,3,4 @pad low A-2: Am*4 F*4 x .\nend\norder a\n";
  modfile::Module m;
  std::string error;
  ASSERT_TRUE(Build(text, &m, &error)) << error;
  // Sorted because the test does not fix which channel carries which voice. Periods fall as pitch
  // rises, so the list runs from the highest note to the lowest.
  auto notes = [&](int row) {
    std::vector<int> periods;
    for (int c = 1; c < 4; ++c) periods.push_back(m.patterns[0].At(row, c).period);
    std::sort(periods.begin(), periods.end());
    return periods;
  };
  // A minor in close position from A-2 (A C E), then F major keeping A and C: F A C.
  EXPECT_EQ(notes(0), (std::vector<int>{composer::NotePeriod(40), composer::NotePeriod(36),
                                        composer::NotePeriod(33)}));
  // Only one voice moves, from E (40) up a semitone to F (41).
  EXPECT_EQ(notes(4), (std::vector<int>{composer::NotePeriod(41), composer::NotePeriod(36),
                                        composer::NotePeriod(33)}));
  EXPECT_EQ(m.patterns[0].At(8, 1).command, 0xC);
  EXPECT_EQ(m.patterns[0].At(8, 1).parameter, 0);
}

TEST(Score, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"pattern a\n  1: Q-3@kick\nend\norder a\n", "line 7"},
      {"pattern a\n  1: C-3@snare\nend\norder a\n", "unknown instrument"},
      {"pattern a rows 4\n  1: [@kick]x5\nend\norder a\n", "only 4"},
      {"pattern a\n  1: $nothing\nend\norder a\n", "unknown phrase"},
      {"pattern a\n  1: @kick\nend\norder b\n", "unknown pattern 'b'"},
      {"pattern a\n  1: @kick\n", "lacks 'end'"},
      {"instrument x harp\npattern a\n  1: @x\nend\norder a\n", "unknown instrument kind"},
      {"pattern a rows 1\n  1: /C01\n  2: /C01\n  3: /C01\n  4: /C01\nend\norder a\n",
       "no free effect slot"},
  };
  for (const Case& c : cases) {
    modfile::Module m;
    std::string error;
    EXPECT_FALSE(Build(std::string(kHead) + c.text, &m, &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
