// Rows kept by the scan-out: a row of DAC indices, once built, serves later lines and frames
// that show the same memory row with the same registers, as long as no location it was made from
// has been written since. Display memory stamps its pages on every write (video_memory.h); a row
// remembers the stamp of its making and the run of locations it read.
#include <algorithm>

#include "platform/vga/scanout.h"

namespace vpc {

ScanOut::RowConfig ScanOut::ConfigOf(const VgaState& state) const {
  RowConfig c;
  const auto& cr = state.crtc.reg;
  c.crtc = {cr[0x01], cr[0x0A], cr[0x0B], cr[0x0E], cr[0x0F], cr[0x14], cr[0x17]};
  c.gc_mode = state.gc.reg[5] & 0x40;
  c.gc_misc = state.gc.reg[6] & 0x01;
  c.clocking = state.seq.reg[1] & 0x01;
  c.fonts = state.seq.reg[3];
  std::copy(state.ac.reg.begin(), state.ac.reg.begin() + 16, c.palette.begin());
  c.ac_mode = state.ac.reg[0x10];
  c.plane_enable = state.ac.reg[0x12];
  c.colour_select = state.ac.reg[0x14];
  c.pel_mask = state.ac.pel_mask;
  c.layout = static_cast<std::uint8_t>(state.memory.layout());
  c.char_dots = static_cast<std::uint8_t>(char_dots_);
  return c;
}

void ScanOut::Coverage(const VgaState& state, std::uint32_t& first, std::uint32_t& count) const {
  // The counters run from row_ over one more character than the display shows (for panning),
  // each fetch at a location a fixed shift of its counter (plus low bits that stay inside the
  // shifted step).
  const Crtc& crtc = state.crtc;
  const int chars = std::min(crtc.DisplayChars(), 256);
  const int step = crtc.CounterStepShift();
  const auto counters = static_cast<std::uint32_t>(chars >> step) + 1;
  const bool packed = state.gc.Graphics() && state.gc.Shift256() &&
                      state.memory.layout() == Chain4Layout::kPacked && crtc.DoublewordMode();
  const int shift = packed ? 0 : crtc.DoublewordMode() ? 2 : !crtc.ByteMode() ? 1 : 0;
  first = (row_ << shift) & 0xFFFF;
  count = std::min<std::uint32_t>(counters << shift, VideoMemory::kLocations);
}

bool ScanOut::StillHolds(const VgaState& state, const KeptRow& kept) const {
  const VideoMemory& memory = state.memory;
  if (memory.WrittenSince(kept.first, kept.count, kept.built_at)) return false;
  if (!kept.text) return true;
  constexpr std::uint32_t kSlotLocations = 256 * 32;
  return !memory.WrittenSince(FontBase(state.seq.FontSlotA()), kSlotLocations, kept.built_at) &&
         !memory.WrittenSince(FontBase(state.seq.FontSlotB()), kSlotLocations, kept.built_at);
}

void ScanOut::FetchRow(VgaState& state, const RowKey& key) {
  if (config_dirty_) {
    config_ = ConfigOf(state);
    config_dirty_ = false;
  }
  const bool text = !state.gc.Graphics();
  const int blink = text ? static_cast<int>((frame_number_ >> 3) & 3) : 0;
  // With the CGA banks on, a row's locations are not one run; such rows are always built.
  const bool banked = !state.crtc.NoCgaBank13() || !state.crtc.NoCgaBank14();
  KeptRow* kept = nullptr;
  if (!banked && !build_every_line_) {
    const std::uint32_t mix = key.row * 0x9E3779B1u ^
                              static_cast<std::uint32_t>(key.rs) * 0x85EBCA77u ^
                              static_cast<std::uint32_t>(key.pan) * 0xC2B2AE3Du;
    kept = &kept_[(mix ^ mix >> 15) & (kKeptRows - 1)];
    if (kept->used && kept->key == key && kept->blink == blink && kept->config == config_ &&
        (kept->has_pixels || !wants_pixels_) && StillHolds(state, *kept)) {
      row_hash_ = kept->hash;
      row_count_ = kept->row_count;
      row_repeat_ = kept->row_repeat;
      row_pixels_ = kept->has_pixels ? kept->pixels.data() + kept->shift : nullptr;
      row_id_ = kept->built_at;
      return;
    }
  }
  row_id_ = state.memory.NewStamp();
  BuildRow(state);
  if (kept == nullptr) return;
  kept->used = true;
  kept->config = config_;
  kept->key = key;
  kept->blink = blink;
  kept->built_at = row_id_;
  Coverage(state, kept->first, kept->count);
  kept->text = text;
  kept->hash = row_hash_;
  kept->row_count = row_count_;
  kept->row_repeat = row_repeat_;
  kept->shift = static_cast<int>(row_pixels_ - row_buf_.data());
  kept->has_pixels = wants_pixels_;
  if (wants_pixels_) kept->pixels.assign(row_buf_.begin(), row_buf_.end());
}

}  // namespace vpc
