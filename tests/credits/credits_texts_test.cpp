// The in-place conversion of the two stored texts into font codes.
#include "parts/credits/credits_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "credits_assets.h"

namespace {

struct Case {
  char ascii;
  int overlay;
  int scroller;
};

TEST(CreditsTexts, EachCharacterBecomesItsFontsCode) {
  const Case kCases[] = {
      {' ', 64, 64},   {'-', 91, 97},  {':', 92, 93},  {'.', 93, 91},   {',', 94, 92},
      {'/', 95, 96},   {'!', 96, 94},  {'\'', 39, 95}, {'a', 'a', 'A'}, {'z', 'z', 'Z'},
      {'M', 'M', 'M'}, {'\r', 13, 13}, {'\n', 10, 10},
  };
  for (const Case& c : kCases) {
    std::vector<std::uint8_t> overlay = {static_cast<std::uint8_t>(c.ascii), credits::kEndMarker};
    std::vector<std::uint8_t> scroller = overlay;
    credits::ConvertOverlayText(overlay);
    credits::ConvertScrollerText(scroller);
    EXPECT_EQ(overlay[0], c.overlay) << "'" << c.ascii << "'";
    EXPECT_EQ(scroller[0], c.scroller) << "'" << c.ascii << "'";
    EXPECT_EQ(overlay[1], credits::kEndMarker);
  }
}

TEST(CreditsTexts, NothingAfterTheMarkerIsTouched) {
  std::vector<std::uint8_t> text = {'a', ' ', credits::kEndMarker, ' ', 'a', '-'};
  credits::ConvertScrollerText(text);
  EXPECT_EQ(text, (std::vector<std::uint8_t>{'A', 64, credits::kEndMarker, ' ', 'a', '-'}));
}

// The built-in texts hold only characters their fonts have, end on CR LF and the marker, and the
// credits keep their blank lead-in and their blank run at the end.
TEST(CreditsTexts, BuiltInTextsConvertToCodesInsideTheirFonts) {
  struct Text {
    std::span<const std::uint8_t> stored;
    void (*convert)(std::span<std::uint8_t>);
    int last_code;
    std::size_t max_line;
  };
  const Text kTexts[] = {
      {credits::StoredOverlayText(), credits::ConvertOverlayText, 122, 31},
      {credits::StoredScrollerText(), credits::ConvertScrollerText, 97, 49},
  };
  for (const Text& t : kTexts) {
    std::vector<std::uint8_t> text(t.stored.begin(), t.stored.end());
    t.convert(text);
    ASSERT_EQ(text.back(), credits::kEndMarker);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[text.size() - 3], 0x0D);
    EXPECT_EQ(text[text.size() - 2], 0x0A);
    std::size_t line = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == 0x0D) {
        EXPECT_EQ(text[i + 1], 0x0A);
        EXPECT_LE(line, t.max_line);
        line = 0;
        ++i;
        continue;
      }
      EXPECT_GE(text[i], 64) << "byte " << i;
      EXPECT_LE(text[i], t.last_code) << "byte " << i;
      ++line;
    }
  }
  const auto overlay = credits::StoredOverlayText();
  const std::string start(overlay.begin(), overlay.begin() + 14);
  EXPECT_EQ(start, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");  // seven empty lines first
  // Thirteen empty lines close it, after a line with text, so the last written line has left the
  // top of the screen when the fade-out drops the overlay.
  const std::string text(overlay.begin(), overlay.end());
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += "\r\n";
  ASSERT_GE(text.size(), 30u);
  EXPECT_EQ(text.substr(text.size() - 27), thirteen + "\xFB");
  EXPECT_EQ(text.substr(text.size() - 29, 2), "\r\n");
  EXPECT_NE(text[text.size() - 30], '\n') << "more than 13 empty lines at the end";
}

}  // namespace
