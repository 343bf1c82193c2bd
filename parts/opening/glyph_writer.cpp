/*
 * Types two centred texts one glyph at a time, adding one onto the chained screen and storing the
 * other in unchained memory. Init has to run first, since the line starts it computes also tell
 * Step how many lines a text has. Begin then rewinds the pen, and one step call per timer tick
 * moves it on. Both writers share a single state, so only one text can be in progress at a time.
 */
#include "parts/opening/glyph_writer.h"

#include <algorithm>

#include "parts/frame/vga_registers.h"

namespace opening {

namespace {
constexpr int kNoticeTopRow = 19;     // chained screen rows 19 + 18 * line
constexpr int kLogoTextTopRow = 120;  // picture rows 120 + 18 * line, two scan lines each
constexpr int kLineSpacing = 18;
// Seven waiting ticks plus the tick that draws make the period of eight.
constexpr int kGlyphAfterDelay = 7;

// Glyph index of a text code; the texts hold only codes 64..95.
int GlyphIndex(std::uint8_t code) { return (code - kFirstFontCode) & (kGlyphCount - 1); }

// Byte 0 of a slot holds the line's code count; the codes follow from byte 1.
std::uint8_t LineLength(std::span<const std::uint8_t> slots, int line) {
  return slots[static_cast<std::size_t>(line) * kTextSlotBytes];
}
}  // namespace

// The sum counts the gap after the last glyph too: widths 9 and 11 give 10 + 12 = 22, so the line
// starts at 160 - 11 = 149. A line of length 0 would start at 160.
std::vector<std::uint16_t> ComputeLineStartX(std::span<const std::uint8_t> slots,
                                             const std::array<std::uint8_t, kGlyphCount>& widths) {
  std::vector<std::uint16_t> start_x;
  for (std::size_t slot = 0; slot * kTextSlotBytes < slots.size(); ++slot) {
    const std::uint8_t* line = slots.data() + slot * kTextSlotBytes;
    int sum = 0;
    for (int i = 1; i <= line[0]; ++i) sum += widths[GlyphIndex(line[i])] + 1;
    start_x.push_back(static_cast<std::uint16_t>(160 - (sum >> 1)));
  }
  return start_x;
}

void GlyphWriters::Init() {
  const auto font = GlyphFont13x17();
  std::copy(font.begin(), font.end(), font_.begin());
  widths_ = GlyphWidths();
  notice_start_x_ = ComputeLineStartX(TextLines(Text::kNotice), widths_);
  logo_start_x_ = ComputeLineStartX(TextLines(Text::kLogoText), widths_);
}

void GlyphWriters::Begin(Text text, std::int16_t delay) {
  state_.position = 0;
  state_.line = 0;
  state_.x = static_cast<std::int16_t>(line_start_x(text)[0]);
  state_.delay = delay;
}

// A delay of n lets n calls pass and draws on the next one. The draw callback reads the line and x
// from the state, so it must run before either is advanced. Once the last line is done, further
// calls change nothing.
template <typename Draw>
void GlyphWriters::Step(std::span<const std::uint8_t> slots,
                        const std::vector<std::uint16_t>& start_x, Draw draw) {
  if (state_.delay > 0) {
    --state_.delay;
    return;
  }
  const std::size_t lines = start_x.size();
  if (state_.line < 0 || static_cast<std::size_t>(state_.line) >= lines) return;
  ++state_.position;
  const std::uint8_t code = slots[static_cast<std::size_t>(state_.line) * kTextSlotBytes +
                                  static_cast<std::size_t>(state_.position) % kTextSlotBytes];
  const int glyph = GlyphIndex(code);
  const int width = widths_[glyph];
  draw(std::span<const std::uint8_t>(font_.data() + glyph * kGlyphBytes, kGlyphBytes), width);
  state_.delay = kGlyphAfterDelay;
  state_.x = static_cast<std::int16_t>(state_.x + width + 1);
  // Tested right after drawing, so the line number reaches the line count on the tick of the last
  // glyph; the notice scene ends on that.
  if (state_.position == LineLength(slots, state_.line)) {
    ++state_.line;
    // After the last line x is never used.
    if (static_cast<std::size_t>(state_.line) < lines) {
      state_.x = static_cast<std::int16_t>(start_x[state_.line]);
    }
    state_.position = 0;
  }
}

void GlyphWriters::StepGlyphWriter() {
  Step(TextLines(Text::kNotice), notice_start_x_,
       [this](std::span<const std::uint8_t> glyph, int width) {
         // Added onto what is there, with byte wrap: text over a dot lands in the low entries.
         for (int row = 0; row < static_cast<int>(kGlyphRows); ++row) {
           const int base = (kNoticeTopRow + kLineSpacing * state_.line + row) * 320 + state_.x;
           for (int column = 0; column < width; ++column) {
             const std::uint8_t v = glyph[row * kGlyphColumns + column];
             if (v == 0) continue;
             const auto offset = static_cast<std::uint16_t>(base + column);
             // A lone dot's 255 plus text value 16 wraps to 15; when the dot is later raised by
             // one, the pixel becomes 16, the plain text colour.
             cpu_.Write8(frame::kVideoSegment, offset,
                         static_cast<std::uint8_t>(cpu_.Read8(frame::kVideoSegment, offset) + v));
           }
         }
       });
}

void GlyphWriters::StepPlanarGlyphWriter() {
  Step(TextLines(Text::kLogoText), logo_start_x_,
       [this](std::span<const std::uint8_t> glyph, int width) {
         // Column by column, one plane each; every pixel of the box is stored, blanks as 0, on
         // the two scan lines of its picture row.
         for (int column = 0; column < width; ++column) {
           const int x = state_.x + column;
           cpu_.Out8(frame::kSequencerIndex + 1, static_cast<std::uint8_t>(1 << (x & 3)));
           for (int row = 0; row < static_cast<int>(kGlyphRows); ++row) {
             const std::uint8_t v = glyph[row * kGlyphColumns + column];
             const auto offset = static_cast<std::uint16_t>(
                 (kLineSpacing * state_.line + kLogoTextTopRow + row) * 160 + (x >> 2));
             cpu_.Write8(frame::kVideoSegment, offset, v);
             cpu_.Write8(frame::kVideoSegment, static_cast<std::uint16_t>(offset + 80), v);
           }
         }
       });
}

}  // namespace opening
