// A maker whose font is missing, or lacks a letter it draws, stops the build with a message and
// exit status 1 instead of writing a blank font and pictures without their letters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tools/art_common/font_raster.h"

namespace {

TEST(MakerFont, AMissingFontOrLetterEndsTheMakerWithStatus1) {
  struct Case {
    const char* what;
    const char* path;
    char letter;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no font file", "/nonexistent/fonts/Missing.ttf", 'A',
       "cannot open the font /nonexistent/fonts/Missing.ttf"},
      {"a letter the font lacks", ART_TEST_FONT, '\x01', "no letter .* in the font"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          art::FontRaster font(c.path);
          font.Render(c.letter, 40);
          std::exit(0);
        },
        testing::ExitedWithCode(1), c.message)
        << c.what;
  }
  art::FontRaster font(ART_TEST_FONT);
  EXPECT_GT(font.Render('A', 40).coverage.size(), 0u) << "the font the makers use draws letters";
}

}  // namespace
