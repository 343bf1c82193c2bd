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
#include "platform/vga/tear_probe.h"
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
  // Display memory was written: the next line cannot reuse the previous row as it is.
  void Invalidate() { reuse_ok_ = false; }
  // A register changed: neither the previous row nor rows kept from earlier lines may fit.
  void RegistersChanged() {
    reuse_ok_ = false;
    config_dirty_ = true;
  }
  // Builds every line from memory and draws it into the frame buffer, keeping nothing: the plain
  // path that the kept rows must match.
  void SetBuildEveryLine(bool on) { build_every_line_ = on; }
  // Tells `probe` (null for none) which display locations every line shows.
  void SetTearProbe(TearProbe* probe) { probe_ = probe; }
  // Lines of the frame after the active area that still show (the bottom border).
  static int ScanLines(const Timing& t) { return t.display_lines + t.BottomBorderLines(); }

 private:
  struct RowKey {
    std::uint32_t row = 0;
    int rs = 0;
    int pan = 0;
    bool operator==(const RowKey&) const = default;
  };
  // Every register bit that a row of DAC indices depends on, besides the address counters.
  struct RowConfig {
    std::array<std::uint8_t, 7> crtc{};  // CR01, the cursor (0A, 0B, 0E, 0F), CR14, CR17
    std::uint8_t gc_mode = 0, gc_misc = 0, clocking = 0, fonts = 0;
    std::array<std::uint8_t, 16> palette{};
    std::uint8_t ac_mode = 0, plane_enable = 0, colour_select = 0, pel_mask = 0;
    std::uint8_t layout = 0, char_dots = 0;
    bool operator==(const RowConfig&) const = default;
  };
  // A row kept for later lines and frames: valid while the registers match and no location it
  // was made from has been written since it was built.
  struct KeptRow {
    bool used = false;
    RowConfig config;
    RowKey key;
    int blink = 0;                       // text: the cursor and blink phases of the frame count
    std::uint64_t built_at = 0;          // memory stamp taken when it was built
    std::uint32_t first = 0, count = 0;  // the locations it was made from
    bool text = false;                   // also made from the two font slots
    std::uint64_t hash = 0;
    int row_count = 0, row_repeat = 1, shift = 0;
    bool has_pixels = false;
    std::vector<std::uint8_t> pixels;
  };
  // What line y of the frame buffer holds, so that a line shown again unchanged is not redrawn.
  struct Shown {
    std::uint64_t row = 0;  // the built row's stamp, or kFilled
    std::uint64_t dac_serial = 0;
    std::uint32_t colour = 0;  // overscan index, or the fill colour
    bool operator==(const Shown&) const = default;
  };
  static constexpr std::uint64_t kFilled = ~0ull;
  static constexpr int kKeptRows = 1024;

  // Plane offsets of the eight 8 KB font slots that SR03 can select in plane 2.
  static std::uint32_t FontBase(int slot) {
    return static_cast<std::uint32_t>((slot & 3) << 14 | (slot & 4) << 11);
  }
  // Makes the row for `key`: kept from before if it still holds, else built (and kept).
  void FetchRow(VgaState& state, const RowKey& key);
  RowConfig ConfigOf(const VgaState& state) const;
  // The locations a row at the current counters reads, from the first one on.
  void Coverage(const VgaState& state, std::uint32_t& first, std::uint32_t& count) const;
  bool StillHolds(const VgaState& state, const KeptRow& kept) const;
  void BuildRow(VgaState& state);
  void Build256(const VgaState& state, int chars, int pan_pixels);
  void BuildPlanar(const VgaState& state, int chars, int pan_dots);
  void BuildText(const VgaState& state, int chars, int pan_dots);
  std::uint32_t Location(const Crtc& crtc, std::uint32_t counter) const;
  void AdvanceRow(const VgaState& state, int line);
  void ReportShown(const VgaState& state, int line, int pan) const;
  void Emit(int line, std::uint32_t* out, VgaState& state, bool same_as_before);
  void FillRow(int y, std::uint32_t rgb);

  // Frame geometry, fixed at BeginFrame.
  bool begun_ = false;
  bool wants_pixels_ = false;
  bool build_every_line_ = false;
  TearProbe* probe_ = nullptr;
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

  std::uint64_t row_id_ = 0;  // stamp of the row in row_pixels_

  RowConfig config_;  // the registers as the rows now see them, rebuilt when dirty
  bool config_dirty_ = true;
  std::vector<KeptRow> kept_;
  std::vector<Shown> shown_;  // per frame-buffer line
  int shown_width_ = -1, shown_height_ = -1, shown_left_ = -1, shown_active_width_ = -1,
      shown_top_ = -1;

  std::array<std::uint64_t, 256> expand_{};  // plane byte -> eight pixel bytes, leftmost first
};

}  // namespace vpc
