/*
 * Checks the typed texts as stored data, without running a writer. Each text is a run of 256-byte
 * slots, a length byte followed by glyph codes, and a table of expected values drives the same
 * checks over both texts. The centring is worked out here from the glyph widths, independently of
 * the code that places the lines at run time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "opening_assets.h"

namespace {

struct TextCase {
  opening::Text text;
  size_t slots;
  std::vector<int> lengths;  // typed lines, then any spare slots
  // Slots from this index on are spare: their lengths and codes are checked, but not their
  // centring.
  size_t typed;
  std::vector<int> start_x;  // where each typed line begins when centred
};

const TextCase kCases[] = {
    {opening::Text::kNotice,
     9,
     {26, 27, 21, 18, 16, 18, 24, 17, 31},
     9,
     {34, 25, 49, 64, 76, 63, 34, 74, 8}},
    {opening::Text::kLogoText,
     8,
     {15, 20, 11, 20, 17, 15, 9, 11},
     7,
     {81, 53, 104, 57, 69, 79, 121}},
};

const char* TextName(opening::Text text) {
  return text == opening::Text::kNotice ? "Notice" : "LogoText";
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of `TextCase`;
// failures then show the text's name.
void PrintTo(const TextCase& c, std::ostream* os) { *os << TextName(c.text); }

class OpeningTexts : public testing::TestWithParam<TextCase> {};

TEST_P(OpeningTexts, SlotsHoldTheLineLengthsAndZeroFill) {
  const TextCase& c = GetParam();
  const auto lines = opening::TextLines(c.text);
  ASSERT_EQ(lines.size(), c.slots * 256);
  for (size_t s = 0; s < c.slots; ++s) {
    const uint8_t* slot = &lines[s * 256];
    EXPECT_EQ(slot[0], c.lengths[s]) << "slot " << s;
    for (int i = 1 + slot[0]; i < 256; ++i) ASSERT_EQ(slot[i], 0) << "slot " << s << " byte " << i;
  }
}

TEST_P(OpeningTexts, EveryCodeHasAGlyph) {
  const TextCase& c = GetParam();
  const auto lines = opening::TextLines(c.text);
  for (size_t s = 0; s < c.slots; ++s)
    for (int i = 1; i <= lines[s * 256]; ++i) {
      const uint8_t code = lines[s * 256 + i];
      ASSERT_GE(code, 64) << "slot " << s << " code " << i;
      // The font has 32 glyphs, so 95 selects the last one, 31.
      ASSERT_LE(code, 95) << "slot " << s << " code " << i;
    }
}

TEST_P(OpeningTexts, CentredLinesFitTheScreenAtTheirStartColumns) {
  const TextCase& c = GetParam();
  const auto lines = opening::TextLines(c.text);
  const auto& widths = opening::GlyphWidths();
  for (size_t s = 0; s < c.typed; ++s) {
    int span = 0;
    // The gap of 1 is counted after the last glyph too, as the writers advance.
    for (int i = 1; i <= lines[s * 256]; ++i) span += widths[lines[s * 256 + i] - 64] + 1;
    const int x = 160 - (span >> 1);
    EXPECT_EQ(x, c.start_x[s]) << "line " << s;
    EXPECT_GE(x, 0) << "line " << s;
    // The line's last column is only that gap, so it may fall on 320, one past the screen, while
    // the ink ends by 319.
    EXPECT_LE(x + span - 1, 320) << "line " << s;
  }
}

INSTANTIATE_TEST_SUITE_P(BothTexts, OpeningTexts, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TextCase>& info) {
                           // Test names may hold only letters, digits and underscores, and must
                           // differ between cases.
                           return std::string(TextName(info.param.text));
                         });

TEST(OpeningTexts, SpareLogoTextSlotIsBlanks) {
  const auto lines = opening::TextLines(opening::Text::kLogoText);
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(lines[7 * 256 + i], 64);
}

}  // namespace
