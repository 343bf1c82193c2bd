// Scan-out: turns display memory into one frame, line by line, with the register state of the
// moment each line is drawn. The beam logic (vga.cpp) decides when a line is due; this file only
// knows how a line looks.
//
// A line first becomes a row of DAC indices (CRTC address generation, GC shift mode, attribute
// mapping, pel panning). The frame hash folds that row and the palette, so it is the same whether
// or not RGB pixels are made, and RGB comes from the row through the DAC's ready table only when a
// sink wants pixels. Lines that repeat a memory row (200-line modes) reuse the row already built.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/sinks.h"
#include "platform/vga/timing.h"
#include "platform/vga/vga_state.h"

namespace vpc {

class ScanOut {
 public:
  ScanOut();

  // Fixes the frame's geometry from the timing and resets the address counters at line 0.
  void BeginFrame(const Timing& timing, VgaState& state, std::uint16_t start_address,
                  bool wants_pixels, std::uint64_t frame_number);
  // Draws frame line `line` (0 = first active line) with the state as it is now.
  void RenderLine(int line, VgaState& state);
  // Completes a frame after `lines_done` lines (the rest show black) and finishes the hash.
  VideoFrame& FinishFrame(int lines_done);
  bool begun() const { return begun_; }
  // Something that lines are made of changed: the next line cannot reuse the previous row.
  void Invalidate() { reuse_ok_ = false; }
  // Lines of the frame after the active area that still show (the bottom border).
  static int ScanLines(const Timing& t) { return t.display_lines + t.BottomBorderLines(); }

 private:
  struct RowKey {
    std::uint32_t row = 0;
    int rs = 0;
    int pan = 0;
    bool operator==(const RowKey&) const = default;
  };

  void BuildRow(VgaState& state);
  void Build256(const VgaState& state, int chars, int pan_pixels);
  void BuildPlanar(const VgaState& state, int chars, int pan_dots);
  void BuildText(const VgaState& state, int chars, int pan_dots);
  std::uint32_t Location(const Crtc& crtc, std::uint32_t counter) const;
  void AdvanceRow(const VgaState& state, int line);
  void Emit(int line, std::uint32_t* out, VgaState& state, bool same_as_before);
  void FillRow(int y, std::uint32_t rgb);

  // Frame geometry, fixed at BeginFrame.
  bool begun_ = false;
  bool wants_pixels_ = false;
  int width_ = 0, height_ = 0, left_ = 0, top_ = 0, active_width_ = 0, active_height_ = 0;
  int char_dots_ = 8;
  std::uint64_t frame_number_ = 0;
  VideoFrame frame_;
  std::uint64_t hash_ = 0;

  // CRTC address counters of the line being drawn.
  std::uint32_t row_ = 0;  // counter at the start of the memory row
  int rs_ = 0;             // row scan
  int scan_half_ = 0;      // double scan: second showing of the same row scan
  bool split_ = false;     // below the line compare: panning may be off

  // The row of DAC indices, as built for the last line.
  std::vector<std::uint8_t> row_buf_;
  const std::uint8_t* row_pixels_ = nullptr;  // first visible index (after panning)
  int row_count_ = 0;                         // visible indices
  int row_repeat_ = 1;                        // dots per index
  std::uint64_t row_hash_ = 0;
  RowKey row_key_;
  bool reuse_ok_ = false;
  std::uint64_t last_dac_serial_ = 0;
  std::uint32_t last_border_ = 0;
  int last_y_ = -1;

  std::array<std::uint64_t, 256> expand_{};  // plane byte -> eight pixel bytes, leftmost first
};

}  // namespace vpc
