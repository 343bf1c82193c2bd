// The credits zoomer and its text writer: worked numbers of the tables, the turn about (u, v),
// the wobble, the overlay's wrap round the ring, and where the writer puts its lines.
#include <gtest/gtest.h>

#include <vector>

#include "credits_assets.h"
#include "credits_fixture.h"

namespace {

using credits::kFrameWidth;
using credits_tests::CodedText;
using credits_tests::CreditsPc;

TEST(WobbleZoomer, SineTablesRoundToTheFullAmplitude) {
  CreditsPc pc;
  pc.zoomer.BuildSineTables();
  const auto& sine = pc.zoomer.sine_table_1024();
  const auto& cosine = pc.zoomer.cosine_table_1024();
  EXPECT_EQ(sine[0], 0);
  EXPECT_EQ(sine[256], 4096);
  EXPECT_EQ(sine[768], -4096);
  EXPECT_EQ(cosine[0], 4096);
  EXPECT_EQ(cosine[512], -4096);
  EXPECT_EQ(sine[85], 2041);      // 2040.74: rounded, not truncated
  EXPECT_EQ(cosine[341], -2041);  // -2040.74: halves and above go away from zero
  EXPECT_EQ(sine[100], 2359);     // 2358.51
}

// A texture whose texel names its column and row (in 7 bits each way, so both show up).
void FillNamedTexture(CreditsPc& pc) {
  std::uint8_t* t = pc.Block(pc.texture);
  for (int r = 0; r < 256; ++r)
    for (int c = 0; c < 256; ++c)
      t[r * 256 + c] = static_cast<std::uint8_t>((c * 3 + r * 37) & 127);
}

// Where the wave passes 0 at row 100, pixel pair 79 of that row shows texel (u, v) whatever the
// angle: the picture turns about that point.
TEST(WobbleZoomer, TheTurnIsAboutTheTexelUV) {
  CreditsPc pc;
  pc.Run([&] {
    FillNamedTexture(pc);
    const std::uint16_t phase = 1024 - 4 * 100;  // table entry 0 at row 100
    struct Case {
      std::uint16_t u, v, angle;
    };
    const Case kCases[] = {{0x8000, 0x8000, 0},
                           {0x1234, 0xABCD, 100},
                           {0x0080, 0xFF00, 511},
                           {0x7F00, 0x0100, 700},
                           {0x5555, 0x2222, 1023}};
    for (const Case& c : kCases) {
      pc.zoomer.RenderRotoZoom(c.u, c.v, c.angle, phase, 4);
      const std::uint8_t* frame = pc.Block(pc.frame);
      const std::uint8_t expected = pc.Block(pc.texture)[(c.v >> 8) * 256 + (c.u >> 8)];
      EXPECT_EQ(frame[100 * kFrameWidth + 158], expected) << "angle " << c.angle;
      EXPECT_EQ(frame[100 * kFrameWidth + 159], expected) << "angle " << c.angle;
    }
  });
}

// At angle 0 each pixel pair steps half a texel to the right. A row where the wave stands at its
// crest (4096, sixteen texels) shows the same texels 32 pairs further right than a row where it
// stands at 0, and rows step half a texel down.
TEST(WobbleZoomer, TheWavePushesRowsSidewaysBySixteenTexels) {
  CreditsPc pc;
  pc.Run([&] {
    std::uint8_t* t = pc.Block(pc.texture);
    for (int i = 0; i < 65536; ++i) t[i] = static_cast<std::uint8_t>((i & 255) >> 1);
    // Row 0 reads table entry 0 (wave 0), row 64 entry 256 (the crest).
    pc.zoomer.RenderRotoZoom(0x8000, 0x8000, 0, 0, 4);
    const std::uint8_t* frame = pc.Block(pc.frame);
    for (int k = 0; k < 120; ++k) {
      EXPECT_EQ(frame[64 * kFrameWidth + 2 * (k + 32)], frame[2 * k]) << "pair " << k;
    }
    EXPECT_EQ(pc.zoomer.row_start_table()[64], static_cast<std::int16_t>(0x8000 - 80 * 128 - 4096));
  });
}

TEST(WobbleZoomer, TextureIsTheStoredHalvesHalved) {
  CreditsPc pc;
  pc.Run([&] {
    pc.zoomer.LoadZoomTexture();
    const std::uint8_t* t = pc.Block(pc.texture);
    int below = 128, above = -1;
    for (int i = 0; i < 65536; ++i)
      below = std::min<int>(below, t[i]), above = std::max<int>(above, t[i]);
    EXPECT_GE(below, 1);  // stored texels 3..248
    EXPECT_LE(above, 124);
    EXPECT_EQ(t[0], credits::ZoomTextureHalf(0)[0] >> 1);
    EXPECT_EQ(t[65535], credits::ZoomTextureHalf(1)[32767] >> 1);
  });
}

// S = 3200 after ten writer calls: the window runs past the ring's end and carries on at 0.
TEST(WobbleZoomer, OverlayWrapsRoundTheRingWithoutASeam) {
  CreditsPc pc;
  pc.Run([&] {
    const auto text = CodedText({});
    pc.zoomer.SetText(text);
    for (int i = 0; i < 10; ++i) pc.zoomer.StepOverlayTextLine();
    ASSERT_EQ(pc.zoomer.writer().ring_offset, 3200);
    std::uint8_t* ring = pc.Block(pc.ring);
    std::uint8_t* frame = pc.Block(pc.frame);
    std::fill(ring, ring + 65536, 0);
    std::fill(frame, frame + 64000, 5);
    ring[65535] = 128;
    ring[0] = 128;
    ring[3199] = 128;  // just before the window: never added
    pc.zoomer.AddTextOverlay();
    EXPECT_EQ(frame[65535 - 3200], 133);
    EXPECT_EQ(frame[65536 - 3200], 133);
    int lifted = 0;
    for (int i = 0; i < 64000; ++i) lifted += frame[i] != 5;
    EXPECT_EQ(lifted, 2);
  });
}

int FirstInk(const std::vector<std::uint8_t>& row) {
  for (int x = 0; x < kFrameWidth; ++x)
    if (row[x] != 0) return x;
  return -1;
}

// A font whose every glyph is solid ink over its width, so a row shows where each glyph lies.
std::vector<std::uint8_t> SolidFont() {
  std::vector<std::uint8_t> glyphs(credits::kOverlayGlyphCount * credits::kOverlayGlyphBytes, 0);
  for (std::size_t k = 0; k < credits::kOverlayGlyphCount; ++k)
    for (std::size_t y = 0; y < credits::kOverlayGlyphRows; ++y)
      for (std::size_t x = 0; x < credits::kOverlayGlyphWidths[k]; ++x)
        glyphs[k * credits::kOverlayGlyphBytes + y * credits::kOverlayGlyphColumns + x] = 128;
  return glyphs;
}

struct WrittenRow {
  int call;
  std::vector<std::uint8_t> ring_row;
};

// Runs the writer over `text`, keeping every row it writes, until it reports the marker.
std::vector<WrittenRow> WriteAll(CreditsPc& pc, const std::vector<std::uint8_t>& text,
                                 int& marker_call) {
  static const std::vector<std::uint8_t> font = SolidFont();
  pc.zoomer.SetFont(font, credits::kOverlayGlyphWidths);
  pc.zoomer.SetText(text);
  pc.zoomer.ResetWriter();
  std::vector<WrittenRow> rows;
  marker_call = -1;
  for (int call = 1; call <= 400 && marker_call < 0; ++call) {
    const auto start = static_cast<std::uint16_t>(pc.zoomer.writer().ring_offset + 64000);
    if (pc.zoomer.StepOverlayTextLine()) marker_call = call;
    const std::uint8_t* ring = pc.Block(pc.ring);
    std::vector<std::uint8_t> row(kFrameWidth);
    for (int x = 0; x < kFrameWidth; ++x) row[x] = ring[static_cast<std::uint16_t>(start + x)];
    rows.push_back({call, row});
  }
  return rows;
}

// Widths: A 12, B 10, dash 8, c 8, d 8. "AB-cd" stands on its dash (columns 155..162) and
// "AB" (W = 13 + 11 + 1 = 25) starts at 159 - 12 = 147. The empty line between them gives 20
// blank rows, the lead-in 20 more, and the call after the last line's 20th row finds the marker.
TEST(OverlayWriter, LinesStandOnTheirDashOrTheirMiddle) {
  CreditsPc pc;
  pc.Run([&] {
    const auto text = CodedText({{'A', 'B', 91, 'c', 'd'}, {}, {'A', 'B'}, {'c', 91, 91, 'A'}});
    int marker = 0;
    const auto rows = WriteAll(pc, text, marker);
    EXPECT_EQ(marker, 20 + 4 * 20);
    for (int call = 1; call <= 20; ++call) EXPECT_EQ(FirstInk(rows[call - 1].ring_row), -1);
    const auto& dash_line = rows[20].ring_row;  // call 21: first row of "AB-cd"
    EXPECT_EQ(FirstInk(dash_line), 155 - 24);
    for (int x = 155; x <= 162; ++x) EXPECT_EQ(dash_line[x], 128) << x;
    EXPECT_EQ(dash_line[154], 0);
    EXPECT_EQ(dash_line[163], 0);
    for (int call = 41; call <= 60; ++call) EXPECT_EQ(FirstInk(rows[call - 1].ring_row), -1);
    const auto& plain = rows[60].ring_row;
    EXPECT_EQ(FirstInk(plain), 147);
    EXPECT_EQ(plain[147 + 12], 0);  // the blank column after A
    EXPECT_EQ(plain[147 + 13 + 9], 128);
    EXPECT_EQ(plain[147 + 23], 0);
    // A second dash does not move the line: the first one still sits on 155..162.
    const auto& two_dashes = rows[80].ring_row;
    for (int x = 155; x <= 162; ++x) EXPECT_EQ(two_dashes[x], 128) << x;
    EXPECT_EQ(FirstInk(two_dashes), 155 - 9);
    // After the marker nothing more is drawn, only cleared and advanced.
    const std::uint16_t s = pc.zoomer.writer().ring_offset;
    EXPECT_FALSE(pc.zoomer.StepOverlayTextLine());
    EXPECT_EQ(pc.zoomer.writer().ring_offset, static_cast<std::uint16_t>(s + 320));
    EXPECT_TRUE(pc.zoomer.writer().finished);
  });
}

// Without a dash a line starts at 159 - (W shr 1), W counting every glyph with its gap and one
// more for the carriage return: "A" (12 + 1 + 1 = 14) at 152, "I" (4 + 1 + 1 = 6) at 156, "AB"
// (13 + 11 + 1 = 25) at 147.
TEST(OverlayWriter, LineWithoutADashStartsLeftOfTheMiddleByHalfItsWidth) {
  struct Case {
    std::vector<std::uint8_t> line;
    int first_column;
  };
  const Case cases[] = {{{'A'}, 152}, {{'I'}, 156}, {{'A', 'B'}, 147}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.first_column);
    CreditsPc pc;
    pc.Run([&] {
      int marker = 0;
      const auto rows = WriteAll(pc, CodedText({k.line}), marker);
      ASSERT_GT(rows.size(), 20u);
      EXPECT_EQ(FirstInk(rows[20].ring_row), k.first_column);  // call 21: the line's first row
    });
  }
}

}  // namespace
