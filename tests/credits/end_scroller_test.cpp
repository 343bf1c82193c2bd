// The end scroller: its 400-line mode, the rows it draws through the latches into both copies,
// the display start's cycle, and how long it runs with and without Escape.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "credits_assets.h"
#include "credits_fixture.h"
#include "platform/sinks.h"

namespace {

using credits::ScrollState;
using credits_tests::CodedText;
using credits_tests::CreditsPc;

std::uint8_t ReadIndexed(vpc::Cpu& cpu, std::uint16_t port, std::uint8_t index) {
  cpu.Out8(port, index);
  return cpu.In8(static_cast<std::uint16_t>(port + 1));
}

// Frames as the monitor sees them, with the scroller's state at each.
class Frames : public vpc::DisplaySink {
 public:
  explicit Frames(const credits::EndScroller& scroller) : scroller_(scroller) {}
  bool WantsPixels() const override { return false; }
  void Present(const vpc::VideoFrame& frame) override {
    shown.push_back({frame.time, frame.active_width, frame.active_height, frame.refresh_hz,
                     scroller_.state().start, scroller_.state().state});
  }
  struct Shown {
    vpc::Nanos time;
    int width, height;
    double hz;
    std::uint16_t start;
    ScrollState state;
  };
  std::vector<Shown> shown;

 private:
  const credits::EndScroller& scroller_;
};

TEST(EndScroller, ModeIs640By400In16ColoursWithClearedPlanes) {
  CreditsPc pc;
  Frames frames(pc.scroller);
  pc.machine.SetDisplaySink(&frames);
  pc.Run([&] {
    pc.screen.SetVideoMode(0x12);
    pc.cpu.Fill(0xA000, 0, 0x5A, 65535);  // leftovers in all planes
    pc.scroller.SetScrollerMode();
    for (int i = 0; i < 3; ++i) pc.screen.WaitRetrace();
    for (const auto& [index, value] : credits::Crtc400Table) {
      EXPECT_EQ(ReadIndexed(pc.cpu, 0x3D4, index), value) << "CRTC " << int(index);
    }
    EXPECT_EQ(ReadIndexed(pc.cpu, 0x3C4, 0x04), 0x06);
    EXPECT_EQ(ReadIndexed(pc.cpu, 0x3C4, 0x02), 0x0F);
    EXPECT_EQ(pc.cpu.In8(0x3CC), 0x63);  // miscellaneous output, read back
    int nonzero = 0;
    for (int plane = 0; plane < 4; ++plane)
      for (int i = 0; i < 65535; i += 7)
        nonzero += pc.PlaneByte(plane, static_cast<std::uint16_t>(i)) != 0;
    EXPECT_EQ(nonzero, 0);
  });
  ASSERT_FALSE(frames.shown.empty());
  EXPECT_EQ(frames.shown.back().width, 640);
  EXPECT_EQ(frames.shown.back().height, 400);
  EXPECT_NEAR(frames.shown.back().hz, 70.09, 0.05);
}

// A font whose glyph A shows colour j in column j (0..10) and B colour j + 4 (4..12, and 14
// through the all-ones pattern in its last column), every row alike.
std::vector<std::uint8_t> StripedFont() {
  std::vector<std::uint8_t> glyphs(credits::kScrollerGlyphCount * credits::kScrollerGlyphBytes, 0);
  for (std::size_t y = 0; y < credits::kScrollerGlyphRows; ++y) {
    for (std::size_t j = 0; j < 11; ++j)
      glyphs[1 * credits::kScrollerGlyphBytes + y * 13 + j] = static_cast<std::uint8_t>(j);
    for (std::size_t j = 0; j < 9; ++j)
      glyphs[2 * credits::kScrollerGlyphBytes + y * 13 + j] =
          static_cast<std::uint8_t>(j == 8 ? 14 : j + 4);
  }
  return glyphs;
}

// "AB": W = 12 + 10 + 1 = 23, so the line starts at column 320 - 11 = 309. The lead-in gives 21
// blank rows; row g of the line is drawn by step 22 + g into line k - 1 and line k + 400.
TEST(EndScroller, RowsGoToBothCopiesInTheirColoursAndLinesEndInFourBlankRows) {
  CreditsPc pc;
  pc.Run([&] {
    const auto font = StripedFont();
    const auto text = CodedText({{'A', 'B'}});
    pc.scroller.SetFont(font, credits::kScrollerGlyphWidths);
    pc.scroller.SetText(text);
    pc.screen.SetVideoMode(0x12);
    pc.scroller.SetScrollerMode();
    pc.scroller.ResetState();
    for (int step = 1; step <= 42; ++step) {
      const std::uint16_t s = pc.scroller.state().start;
      pc.scroller.StepEndScroller();
      const auto above = static_cast<std::uint16_t>(s - 80);
      const auto below = static_cast<std::uint16_t>(s + 32000);
      const bool glyph_row = step >= 22 && step <= 38;
      for (int x = 0; x < 640; ++x) {
        int expected = 0;
        if (glyph_row && x >= 309 && x < 320) expected = x - 309;
        if (glyph_row && x >= 321 && x < 330) expected = x == 329 ? 14 : x - 321 + 4;
        ASSERT_EQ(pc.PlanarPixel(below, x), expected) << "step " << step << " x " << x;
        ASSERT_EQ(pc.PlanarPixel(above, x), expected) << "step " << step << " x " << x;
      }
    }
    EXPECT_EQ(pc.scroller.state().state, ScrollState::kHolding);
  });
}

// 401 start addresses, 80 to 32080 in steps of a line, then 80 again; the CRTC holds each.
TEST(EndScroller, DisplayStartCyclesThrough401Lines) {
  CreditsPc pc;
  pc.Run([&] {
    std::vector<std::vector<std::uint8_t>> lines(60);
    const auto text = CodedText(lines);
    const auto font = credits::GlyphFont13x17();
    pc.scroller.SetFont(font, credits::kScrollerGlyphWidths);
    pc.scroller.SetText(text);
    pc.screen.SetVideoMode(0x12);
    pc.scroller.SetScrollerMode();
    pc.scroller.ResetState();
    std::set<std::uint16_t> starts;
    std::uint16_t previous = pc.scroller.state().start;
    for (int step = 0; step < 802; ++step) {
      pc.scroller.StepEndScroller();
      const std::uint16_t s = pc.scroller.state().start;
      starts.insert(s);
      EXPECT_EQ(s, previous == 32080 ? 80 : previous + 80);
      const int crtc = ReadIndexed(pc.cpu, 0x3D4, 0x0C) << 8 | ReadIndexed(pc.cpu, 0x3D4, 0x0D);
      ASSERT_EQ(crtc, s);
      previous = s;
    }
    EXPECT_EQ(starts.size(), 401u);
    EXPECT_EQ(*starts.begin(), 80);
    EXPECT_EQ(*starts.rbegin(), 32080);
  });
}

struct Timing {
  std::size_t frames = 0;     // retraces from the scroller's start to its end
  vpc::Nanos escape_at = -1;  // when Escape was pressed, or -1
  std::vector<Frames::Shown> shown;
  screen::PaletteBuffer dac{};
  screen::PaletteBuffer colours{};  // the 16 colours the fade starts from
};

// The whole effect over a text of `lines` lines, with Escape at `escape_after` (or never).
Timing RunScroller(int lines, vpc::Nanos escape_after) {
  CreditsPc pc;
  Frames frames(pc.scroller);
  pc.machine.SetDisplaySink(&frames);
  Timing t;
  std::size_t first = 0;
  pc.Run([&] {
    std::vector<std::vector<std::uint8_t>> text_lines(lines,
                                                      std::vector<std::uint8_t>{'A', 64, 'B'});
    const auto text = CodedText(text_lines);
    const auto font = credits::GlyphFont13x17();
    pc.scroller.SetFont(font, credits::kScrollerGlyphWidths);
    pc.scroller.SetText(text);
    if (escape_after >= 0) {
      t.escape_at = pc.machine.Now() + escape_after;
      pc.machine.keyboard().PressAt(t.escape_at, credits::kEscapeMakeCode);
    }
    first = frames.shown.size();
    pc.scroller.Run();
    t.frames = frames.shown.size() - first;
    t.colours = pc.palette;
    pc.cpu.Out8(0x3C7, 0);
    for (auto& e : t.dac)
      e.red = pc.cpu.In8(0x3C9), e.green = pc.cpu.In8(0x3C9), e.blue = pc.cpu.In8(0x3C9);
  });
  t.shown.assign(frames.shown.begin() + static_cast<std::ptrdiff_t>(first), frames.shown.end());
  return t;
}

// Two frames a row, 21 rows a line over the lead-in and every line, then the hold and the fade.
TEST(EndScroller, WithoutEscapeItScrollsHoldsAndFades) {
  const int lines = 5;
  const Timing t = RunScroller(lines, -1);
  EXPECT_NEAR(static_cast<double>(t.frames), 2 * 21 * (lines + 1) + 254 + 128, 3);
  std::size_t holding = 0, fading = 0;
  for (const auto& f : t.shown)
    holding += f.state == ScrollState::kHolding, fading += f.state == ScrollState::kFading;
  EXPECT_NEAR(static_cast<double>(holding), 254, 2);
  EXPECT_NEAR(static_cast<double>(fading), 128, 2);
  for (std::uint8_t entry : credits::EgaColorMap) {
    EXPECT_EQ(t.dac[entry].red | t.dac[entry].green | t.dac[entry].blue, 0) << int(entry);
  }
  // The warm grey ramp the 16 colours showed before the fade, as the DAC entries they map to
  // were read back.
  const int kRamp[16][3] = {{0, 0, 0},    {5, 5, 4},    {10, 9, 8},   {14, 13, 12},
                            {19, 18, 16}, {23, 22, 20}, {27, 26, 24}, {32, 30, 28},
                            {36, 34, 32}, {40, 38, 35}, {44, 42, 39}, {48, 45, 42},
                            {52, 49, 46}, {56, 53, 49}, {60, 57, 53}, {63, 60, 56}};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(t.colours[i].red, kRamp[i][0]) << "colour " << i;
    EXPECT_EQ(t.colours[i].green, kRamp[i][1]) << "colour " << i;
    EXPECT_EQ(t.colours[i].blue, kRamp[i][2]) << "colour " << i;
  }
}

// A font whose every glyph is colour 15 over its whole width.
std::vector<std::uint8_t> SolidScrollerFont() {
  std::vector<std::uint8_t> glyphs(credits::kScrollerGlyphCount * credits::kScrollerGlyphBytes, 0);
  for (std::size_t k = 0; k < credits::kScrollerGlyphCount; ++k)
    for (std::size_t y = 0; y < credits::kScrollerGlyphRows; ++y)
      for (std::size_t x = 0; x < credits::kScrollerGlyphWidths[k]; ++x)
        glyphs[k * credits::kScrollerGlyphBytes + y * 13 + x] = 15;
  return glyphs;
}

// A line of width W starts at column 320 - (W shr 1), W counting every glyph and its gap and one
// more for the carriage return: "I" (4 + 1 + 1 = 6) at 317, "AB" (12 + 10 + 1 = 23) at 309,
// "IA" (5 + 12 + 1 = 18) at 311.
TEST(EndScroller, LineStartsLeftOfTheMiddleByHalfItsWidthWithTheCarriageReturn) {
  struct Case {
    std::vector<std::uint8_t> line;
    int first_column;
  };
  const Case cases[] = {{{'I'}, 317}, {{'A', 'B'}, 309}, {{'I', 'A'}, 311}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.first_column);
    CreditsPc pc;
    pc.Run([&] {
      const auto font = SolidScrollerFont();
      const auto text = CodedText({k.line});
      pc.scroller.SetFont(font, credits::kScrollerGlyphWidths);
      pc.scroller.SetText(text);
      pc.screen.SetVideoMode(0x12);
      pc.scroller.SetScrollerMode();
      pc.scroller.ResetState();
      // Step 22 draws the line's first glyph row.
      std::uint16_t below = 0;
      for (int step = 1; step <= 22; ++step) {
        below = static_cast<std::uint16_t>(pc.scroller.state().start + 32000);
        pc.scroller.StepEndScroller();
      }
      int first = -1;
      for (int x = 0; x < 640 && first < 0; ++x) {
        if (pc.PlanarPixel(below, x) != 0) first = x;
      }
      EXPECT_EQ(first, k.first_column);
    });
  }
}

// Escape in mid-scroll: the text stops where it is and the colours are gone 128 frames later.
TEST(EndScroller, EscapeStartsTheFadeAtOnce) {
  const Timing t = RunScroller(100, vpc::kSecond);
  ASSERT_FALSE(t.shown.empty());
  const double period = static_cast<double>(vpc::kSecond) / t.shown.back().hz;
  const double after_escape = static_cast<double>(t.shown.back().time - t.escape_at) / period;
  EXPECT_NEAR(after_escape, 128, 2);
  std::set<std::uint16_t> starts_after;
  for (const auto& f : t.shown)
    if (f.time > t.escape_at + static_cast<vpc::Nanos>(2 * period)) starts_after.insert(f.start);
  EXPECT_EQ(starts_after.size(), 1u);
  EXPECT_LT(t.frames, 2 * 21 * 101u);
}

}  // namespace
