/*
 * Turns display memory, registers and the DAC into a frame of RGB pixels and a hash, one scan line
 * at a time. BeginFrame comes first: it fixes the geometry, loads the address counter and draws
 * the top border. RenderLine then takes the lines in order, since row_, rs_ and split_ carry over
 * from one to the next, and FinishFrame fills the rest and closes the hash. A row of DAC indices
 * is fetched only when its key changes, and Emit turns it into RGB unless shown_ says the buffer
 * already holds that line.
 */
#include "platform/vga/scanout.h"

#include <algorithm>
#include <cstring>

#include "platform/vga/hash.h"

namespace vpc {

namespace {
// Markers folded into the hash for lines that show no memory.
constexpr std::uint64_t kBorderLine = 0xB0'0000'0000ull;
constexpr std::uint64_t kBlankLine = 0xB1'0000'0000ull;
constexpr std::uint64_t kUnscannedLine = 0xB2'0000'0000ull;

// Pixels of a row's first character that the pel panning shifts out of the line, by mode. In
// 8-bit colour the panning moves in whole pixels: 0, 2, 4, 6 shift by 0 to 3; 9-dot text shifts
// by one more than the panning, and 8 means none.
int PanShift256(int pan) { return (pan >> 1) & 3; }
int PanShiftPlanar(int pan) { return pan < 8 ? pan : 0; }
int PanShiftText(int dots, int pan) {
  return dots == 9 ? (pan < 8 ? pan + 1 : 0) : PanShiftPlanar(pan);
}

}  // namespace

ScanOut::ScanOut() : kept_(kKeptRows) {
  for (int b = 0; b < 256; ++b) {
    std::uint64_t pixels = 0;
    // Spreads a plane byte over eight pixel bytes, bit 7 into the lowest: 0x81 gives
    // 0x0100000000000001. The unused upper bits leave room for the other planes.
    for (int i = 0; i < 8; ++i) pixels |= static_cast<std::uint64_t>((b >> (7 - i)) & 1) << (8 * i);
    expand_[b] = pixels;
  }
}

void ScanOut::BeginFrame(const Timing& t, VgaState& state, std::uint16_t start_address,
                         bool wants_pixels, std::uint64_t frame_number) {
  char_dots_ = t.dots_per_char * t.dot_repeat;
  left_ = t.LeftBorderChars() * char_dots_;
  active_width_ = t.display_chars * char_dots_;
  width_ = left_ + active_width_ + t.RightBorderChars() * char_dots_;
  top_ = t.TopBorderLines();
  active_height_ = t.display_lines;
  height_ = top_ + active_height_ + t.BottomBorderLines();
  wants_pixels_ = wants_pixels;
  frame_number_ = frame_number;
  config_dirty_ = true;  // the character width comes from the timing
  if (wants_pixels_) {
    frame_.pixels.resize(static_cast<std::size_t>(width_) * height_);
    // A Shown entry describes a buffer line only under the geometry it was drawn with, and resize
    // keeps old pixels at shifted places, so a new layout forgets the entries.
    if (width_ != shown_width_ || height_ != shown_height_ || left_ != shown_left_ ||
        active_width_ != shown_active_width_ || top_ != shown_top_) {
      shown_.assign(static_cast<std::size_t>(height_), Shown{});
      shown_width_ = width_, shown_height_ = height_, shown_left_ = left_;
      shown_active_width_ = active_width_, shown_top_ = top_;
    }
  } else {
    frame_.pixels.clear();
    shown_.clear();
    // No real width equals -1, so the next frame that wants pixels allocates shown_ again before
    // FillRow or Emit indexes it.
    shown_width_ = -1;
  }
  hash_ = Fnv::kBasis;

  // Byte pan and preset row scan are read only here, so writing them in mid-frame shows from the
  // next frame on.
  row_ = start_address + static_cast<std::uint32_t>(state.crtc.BytePan());
  rs_ = state.crtc.PresetRowScan();
  scan_half_ = 0;
  split_ = false;
  // row_key_ still holds the last frame's key, which says nothing about memory written since; the
  // first row shown must go through FetchRow.
  reuse_ok_ = false;
  last_y_ = -1;
  begun_ = true;

  // The top border is scanned before line 0; it takes the overscan colour of line 0.
  const std::uint8_t border = state.ac.Overscan();
  const bool off = state.seq.ScreenOff();
  for (int y = 0; y < top_; ++y) {
    Fnv fnv;
    fnv.Add(hash_);
    fnv.Add(off ? kBlankLine : kBorderLine | border);
    hash_ = fnv.value();
    if (wants_pixels_) FillRow(y, off ? 0 : state.dac.Rgb(border));
  }
  // The border lines fold only a DAC index; without the palette's hash, a new colour in that entry
  // would leave the frame hash unchanged.
  if (top_ > 0) {
    Fnv fnv;
    fnv.Add(hash_);
    fnv.Add(state.dac.Hash());
    hash_ = fnv.value();
  }
}

// Needs wants_pixels_, as shown_ is empty otherwise. The entry stores the final colour with serial
// 0, so a palette change that leaves this colour alone causes no redraw; kFilled marks the third
// field as RGB, where Emit stores a DAC index.
void ScanOut::FillRow(int y, std::uint32_t rgb) {
  const Shown want{kFilled, 0, rgb};
  if (shown_[static_cast<std::size_t>(y)] == want && !build_every_line_) return;
  shown_[static_cast<std::size_t>(y)] = want;
  std::uint32_t* out = frame_.pixels.data() + static_cast<std::size_t>(y) * width_;
  std::fill(out, out + width_, rgb);
}

std::uint32_t ScanOut::Location(const Crtc& crtc, std::uint32_t counter) const {
  std::uint32_t offset;
  // Counter 0x4001 becomes 0x10004, its bit 14 returns as bit 0, and the final mask leaves 0x0005.
  if (crtc.DoublewordMode()) {
    // The two bits shifted out at the top come back in at the bottom.
    offset = counter << 2 | ((counter >> 14) & 3);
  } else if (!crtc.ByteMode()) {
    // Counter 0x2000 gives 0x4001 when bit 13 wraps, but 0x4000 when bit 15 does.
    offset = counter << 1 | ((counter >> (crtc.WrapBit15() ? 15 : 13)) & 1);
  } else {
    offset = counter;
  }
  // Row scan bits replace address bits, so lines of one row come from different banks: rs_ 1 sets
  // 0x2000 and rs_ 2 sets 0x4000.
  if (!crtc.NoCgaBank13()) offset = (offset & ~0x2000u) | static_cast<std::uint32_t>(rs_ & 1) << 13;
  if (!crtc.NoCgaBank14()) offset = (offset & ~0x4000u) | static_cast<std::uint32_t>(rs_ & 2) << 13;
  return offset & 0xFFFF;
}

void ScanOut::Build256(const VgaState& state, int chars, int pan) {
  const Crtc& crtc = state.crtc;
  const std::uint32_t* memory = state.memory.locations();
  const int n = chars + 1;  // one more for panning
  row_buf_.resize(static_cast<std::size_t>(n) * 4);
  std::uint8_t* buf = row_buf_.data();
  const int step = crtc.CounterStepShift();
  // In the packed chain-4 layout the doubleword counter walks the compacted bytes linearly.
  const bool packed = state.memory.layout() == Chain4Layout::kPacked && crtc.DoublewordMode();
  // The shortcut holds only while the counter's bits 14 and 15 stay constant over the row. From
  // 0x3FFF to 0x4000 the location goes from 0xFFFC to 0x0001, not to 0x0000 as steps of four would
  // give.
  if (step == 0 && !packed && crtc.DoublewordMode() && crtc.NoCgaBank13() && crtc.NoCgaBank14() &&
      (row_ >> 14) == ((row_ + static_cast<std::uint32_t>(n) - 1) >> 14)) {
    // Mode 13h and its kin: consecutive counters are four plane offsets apart.
    const std::uint32_t first = Location(crtc, row_);
    for (int c = 0; c < n; ++c) {
      const std::uint32_t word = memory[(first + 4u * static_cast<std::uint32_t>(c)) & 0xFFFF];
      std::memcpy(buf + 4 * c, &word, 4);
    }
  } else {
    for (int c = 0; c < n; ++c) {
      const std::uint32_t counter = row_ + static_cast<std::uint32_t>(c >> step);
      const std::uint32_t word = memory[packed ? (counter & 0xFFFF) : Location(crtc, counter)];
      std::memcpy(buf + 4 * c, &word, 4);
    }
  }
  if (!state.ac.map256_identity) {
    const auto& map = state.ac.map256;
    for (int i = 0; i < 4 * n; ++i) buf[i] = map[buf[i]];
  }
  // Panning only moves the start pointer. The shift is at most 3 pixels, so the extra four-pixel
  // character fills the right end.
  row_pixels_ = buf + PanShift256(pan);
  row_count_ = chars * 4;
  // Eight dots per character show each of the four pixels twice. The floor of 1 also keeps Emit
  // from dividing by zero.
  row_repeat_ = std::max(1, char_dots_ / 4);
}

void ScanOut::BuildPlanar(const VgaState& state, int chars, int pan) {
  const Crtc& crtc = state.crtc;
  const std::uint32_t* memory = state.memory.locations();
  const int n = chars + 1;
  row_buf_.resize(static_cast<std::size_t>(n) * 8);
  std::uint8_t* buf = row_buf_.data();
  const int step = crtc.CounterStepShift();
  for (int c = 0; c < n; ++c) {
    const std::uint32_t word = memory[Location(crtc, row_ + static_cast<std::uint32_t>(c >> step))];
    // Plane p supplies bit p of each pixel: 0x80 in planes 0 and 2 alone makes the first pixel 5.
    const std::uint64_t pixels = expand_[word & 0xFF] | expand_[(word >> 8) & 0xFF] << 1 |
                                 expand_[(word >> 16) & 0xFF] << 2 | expand_[word >> 24] << 3;
    std::memcpy(buf + 8 * c, &pixels, 8);
  }
  const auto& map = state.ac.map16;
  for (int i = 0; i < 8 * n; ++i) buf[i] = map[buf[i]];
  row_pixels_ = buf + PanShiftPlanar(pan);
  row_count_ = chars * 8;
  row_repeat_ = std::max(1, char_dots_ / 8);
}

void ScanOut::BuildText(const VgaState& state, int chars, int pan) {
  const Crtc& crtc = state.crtc;
  const AttributeController& ac = state.ac;
  const std::uint32_t* memory = state.memory.locations();
  const int dots = state.seq.DotsPerChar();
  const int n = chars + 1;
  row_buf_.resize(static_cast<std::size_t>(n) * dots);
  std::uint8_t* buf = row_buf_.data();
  const int step = crtc.CounterStepShift();
  const std::uint32_t font_a = FontBase(state.seq.FontSlotA());
  const std::uint32_t font_b = FontBase(state.seq.FontSlotB());
  // Blinking runs off the frame count: the cursor every 8 frames, blinking text every 16.
  const bool cursor_on = !crtc.CursorOff() && rs_ >= crtc.CursorStart() &&
                         rs_ <= crtc.CursorEnd() && ((frame_number_ >> 3) & 1) == 0;
  // FetchRow tells kept text rows apart by bits 3 and 4 of the frame number, the two used here;
  // another blink rate has to change there too.
  const bool blink_hidden = ((frame_number_ >> 4) & 1) != 0;
  for (int c = 0; c < n; ++c) {
    const std::uint32_t counter = row_ + static_cast<std::uint32_t>(c >> step);
    const std::uint32_t word = memory[Location(crtc, counter)];
    const int code = static_cast<int>(word & 0xFF);
    const int attr = static_cast<int>((word >> 8) & 0xFF);
    // Attribute bit 3 selects the font and is also the foreground's high bit. Glyphs are 32
    // locations apart, so code 0x41 at row scan 5 reads base + 0x825, in plane 2.
    const std::uint32_t font = ((attr & 0x08) ? font_a : font_b) +
                               static_cast<std::uint32_t>(code) * 32 +
                               static_cast<std::uint32_t>(rs_);
    int glyph = static_cast<int>((memory[font & 0xFFFF] >> 16) & 0xFF);
    const int fg = attr & 0x0F;
    int bg = attr >> 4;
    int shown_fg = fg;
    if (ac.Blink()) {
      bg &= 7;
      if ((attr & 0x80) && blink_hidden) shown_fg = bg;
    }
    // Restoring the foreground keeps the cursor visible over a character that is blinked out.
    if (cursor_on && (counter & 0xFFFF) == crtc.CursorLocation()) glyph = 0xFF, shown_fg = fg;
    const std::uint8_t on = ac.map16[shown_fg];
    const std::uint8_t off = ac.map16[bg];
    std::uint8_t* cell = buf + c * dots;
    for (int d = 0; d < 8; ++d) cell[d] = ((glyph >> (7 - d)) & 1) ? on : off;
    if (dots == 9) {
      // Box-drawing codes continue their last column into the ninth dot.
      const bool extend = ac.LineGraphics9th() && code >= 0xC0 && code <= 0xDF;
      cell[8] = (extend && (glyph & 1)) ? on : off;
    }
  }
  row_pixels_ = buf + PanShiftText(dots, pan);
  row_count_ = chars * dots;
  row_repeat_ = std::max(1, char_dots_ / dots);
}

void ScanOut::BuildRow(VgaState& state) {
  const int chars = std::min(state.crtc.DisplayChars(), 256);
  const int pan = (split_ && state.ac.PanResetAtSplit()) ? 0 : state.ac.PelPan();
  if (!state.gc.Graphics()) {
    BuildText(state, chars, pan);
  } else if (state.gc.Shift256()) {
    Build256(state, chars, pan);
  } else {
    BuildPlanar(state, chars, pan);
  }
  // The repeat count goes into the top byte so that equal indices drawn at another dot width hash
  // differently.
  row_hash_ = Fnv::Row(row_pixels_, static_cast<std::size_t>(row_count_)) ^
              static_cast<std::uint64_t>(row_repeat_) << 56;
}

void ScanOut::AdvanceRow(const VgaState& state, int line) {
  const Crtc& crtc = state.crtc;
  // The matching line itself has already been drawn from the old address. This test precedes
  // double scanning, so the split can fall inside a doubled pair.
  if (line == crtc.LineCompare()) {
    // The split: the lines after this one show memory from offset 0.
    row_ = 0;
    rs_ = 0;
    scan_half_ = 0;
    split_ = true;
    return;
  }
  // Only every second call gets past this, so a maximum scan line of 1 with double scan gives four
  // lines per row.
  if (crtc.DoubleScan()) {
    scan_half_ ^= 1;
    if (scan_half_ != 0) return;
  }
  if (rs_ >= crtc.MaxScanLine()) {
    rs_ = 0;
    // An Offset of 40 moves the counter by 80. row_ may grow past 16 bits; the mask is applied
    // when a location is formed.
    row_ += 2u * static_cast<std::uint32_t>(crtc.Offset());
  } else {
    ++rs_;
  }
}

// Has to run before AdvanceRow, because it reads the row_ and rs_ that the line was built with.
void ScanOut::ReportShown(const VgaState& state, int line, int pan) const {
  // The characters the line shows: as many as the display has, one more when panning shifts the
  // first one partly out, each at the location its build reads.
  const Crtc& crtc = state.crtc;
  const int chars = std::min(crtc.DisplayChars(), 256);
  const int step = crtc.CounterStepShift();
  int shift;
  std::uint8_t planes = 0x0F;
  bool packed = false;
  if (!state.gc.Graphics()) {
    // Characters and attributes; the font is not followed.
    shift = PanShiftText(state.seq.DotsPerChar(), pan);
    planes = 0x03;
  } else if (state.gc.Shift256()) {
    shift = PanShift256(pan);
    packed = state.memory.layout() == Chain4Layout::kPacked && crtc.DoublewordMode();
  } else {
    shift = PanShiftPlanar(pan);
  }
  const int n = chars + (shift > 0 ? 1 : 0);
  for (int c = 0; c < n; ++c) {
    const std::uint32_t counter = row_ + static_cast<std::uint32_t>(c >> step);
    probe_->Shown(packed ? (counter & 0xFFFF) : Location(crtc, counter), planes, line);
  }
}

void ScanOut::Emit(int y, std::uint32_t* out, VgaState& state, bool same_as_before) {
  const auto& rgb = state.dac.RgbTable();
  const std::uint32_t border = state.ac.Overscan();
  const Shown want{row_id_, state.dac.serial(), border};
  Shown& held = shown_[static_cast<std::size_t>(y)];
  // Each build gets a new stamp as row_id_, so the same id, palette serial and border index mean
  // the same pixels.
  if (held == want && !build_every_line_) {
    // The buffer still holds this line from an earlier frame.
  } else if (same_as_before && last_y_ == y - 1 && last_dac_serial_ == state.dac.serial() &&
             last_border_ == border) {
    // Only Emit sets last_y_, so a line drawn by FillRow in between breaks the chain and its
    // pixels are not copied.
    std::memcpy(out, out - width_, static_cast<std::size_t>(width_) * 4);
  } else {
    const std::uint32_t border_rgb = rgb[border];
    std::fill(out, out + left_, border_rgb);
    std::uint32_t* p = out + left_;
    const int shown = std::min(row_count_, active_width_ / row_repeat_);
    if (row_repeat_ == 2) {
      for (int i = 0; i < shown; ++i) p[2 * i] = p[2 * i + 1] = rgb[row_pixels_[i]];
    } else if (row_repeat_ == 1) {
      for (int i = 0; i < shown; ++i) p[i] = rgb[row_pixels_[i]];
    } else {
      for (int i = 0; i < shown; ++i)
        std::fill(p + i * row_repeat_, p + (i + 1) * row_repeat_, rgb[row_pixels_[i]]);
    }
    // The row can be narrower than the active area: 80 planar characters at 9 dots give 640 pixels
    // for 720 dots, and the last 80 turn black.
    std::fill(p + shown * row_repeat_, p + active_width_, 0u);
    std::fill(p + active_width_, out + width_, border_rgb);
  }
  held = want;
  last_dac_serial_ = state.dac.serial();
  last_border_ = border;
  last_y_ = y;
}

void ScanOut::RenderLine(int line, VgaState& state) {
  const int y = top_ + line;
  // Hashing goes on without a pixel buffer, so the frame hash does not depend on whether the sink
  // wants pixels.
  std::uint32_t* out = (wants_pixels_ && y < height_)
                           ? frame_.pixels.data() + static_cast<std::size_t>(y) * width_
                           : nullptr;
  const std::uint8_t border = state.ac.Overscan();
  Fnv fnv;
  fnv.Add(hash_);
  if (state.seq.ScreenOff()) {
    // Screen off blanks the whole line, border included; the counters run on.
    fnv.Add(kBlankLine);
    if (out) FillRow(y, 0);
    if (line < active_height_) AdvanceRow(state, line);
  } else if (line >= active_height_) {
    fnv.Add(kBorderLine | border);
    fnv.Add(state.dac.Hash());
    if (out) FillRow(y, state.dac.Rgb(border));
  } else if (!state.ac.PaletteSource()) {
    // With PAS clear the attribute controller passes only the overscan colour.
    fnv.Add(kBorderLine | border);
    fnv.Add(state.dac.Hash());
    if (out) FillRow(y, state.dac.Rgb(border));
    AdvanceRow(state, line);
  } else {
    const bool text_or_banked =
        !state.gc.Graphics() || !state.crtc.NoCgaBank13() || !state.crtc.NoCgaBank14();
    // Plain graphics ignores the row scan, so it counts as 0 in the key and the repeated lines of
    // a row reuse one build.
    const RowKey key{row_, text_or_banked ? rs_ : 0,
                     (split_ && state.ac.PanResetAtSplit()) ? 0 : state.ac.PelPan()};
    const bool same = reuse_ok_ && key == row_key_ && !build_every_line_;
    if (!same) {
      FetchRow(state, key);
      row_key_ = key;
    }
    reuse_ok_ = true;
    fnv.Add(row_hash_);
    fnv.Add(state.dac.Hash() ^ border);
    if (out) Emit(y, out, state, same);
    // A line that repeats the row above shows the same locations; the first one counts.
    if (probe_ != nullptr && !same) ReportShown(state, line, key.pan);
    // Comes last, since fetching and reporting need this line's counters.
    AdvanceRow(state, line);
  }
  hash_ = fnv.value();
}

VideoFrame& ScanOut::FinishFrame(int lines_done) {
  Fnv fnv;
  fnv.Add(hash_);
  for (int y = top_ + lines_done; y < height_; ++y) {
    fnv.Add(kUnscannedLine);
    if (wants_pixels_) FillRow(y, 0);
  }
  // Folds the size in, so frames with equal lines but another width or height differ.
  fnv.Add(static_cast<std::uint64_t>(width_) << 32 | static_cast<std::uint64_t>(height_));
  frame_.hash = fnv.value();
  frame_.width = width_;
  frame_.height = height_;
  frame_.active_left = left_;
  frame_.active_top = top_;
  frame_.active_width = active_width_;
  frame_.active_height = active_height_;
  begun_ = false;
  // The reference is to the member that the next BeginFrame resizes or clears, so the caller has
  // to use it before then.
  return frame_;
}

}  // namespace vpc
