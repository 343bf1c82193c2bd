/*
 * Runs the display adapter from two sides: CPU accesses to ports and memory, and one scheduled
 * retrace event. A write first calls MaybeCatchUp, which compares the clock with next_scan_time_
 * and, when a line is due, has CatchUp render the missing lines from state_ before it changes.
 * OnRetrace closes the frame, returns scanned_ to 0 and arms the next event. Whatever changes
 * scanned_ or the timing must be followed by UpdateNextScanTime, or later writes would miss a due
 * catch-up.
 */
#include "platform/vga/vga.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/vga/mode_tables.h"
#include "platform/vga/text_font.h"

namespace vpc {

Vga::Vga(Scheduler& scheduler, FaultLog& faults, FrameReady frame_ready)
    : scheduler_(scheduler), faults_(faults), frame_ready_(std::move(frame_ready)) {
  // Power-on: the BIOS's self test leaves 80 x 25 text.
  LoadMode(*FindModeTable(0x03), true);
  // LoadMode has to come first: the timing is derived from the registers it fills, and the next
  // scan time and the retrace event are worked out from the beam in turn.
  beam_.Start(scheduler_.Now(), DeriveTiming(state_.misc, state_.seq, state_.crtc));
  UpdateNextScanTime();
  ArmRetrace();
}

// The event's callback captures this, so it must not outlive the object.
Vga::~Vga() { scheduler_.Cancel(retrace_event_); }

// Serves both the constructor and SetMode, and leaves the beam alone: the caller starts or retimes
// it afterwards.
void Vga::LoadMode(const ModeTable& table, bool clear_memory) {
  state_.misc = table.misc;
  state_.seq.reg[0] = 0x03;
  // The table's sequencer values begin at register 1, so they are copied one place up.
  std::copy(table.seq.begin(), table.seq.end(), state_.seq.reg.begin() + 1);
  std::copy(table.crtc.begin(), table.crtc.end(), state_.crtc.reg.begin());
  std::copy(table.gc.begin(), table.gc.end(), state_.gc.reg.begin());
  std::copy(table.attr.begin(), table.attr.end(), state_.ac.reg.begin());
  state_.ac.index = 0x20;
  state_.ac.data_state = false;
  state_.ac.Rebuild(0xFF);
  const Palette palette = table.palette256 ? Default256Palette() : EgaPalette();
  for (int i = 0; i < 256; ++i) state_.dac.SetEntry(i, palette[i][0], palette[i][1], palette[i][2]);
  // Must precede the clearing below, which goes through the CPU window and so depends on the
  // window and write path derived here.
  Reconfigure();

  if (table.text) {
    const auto& font = TextFont();
    // Each character owns 32 bytes of plane 2, the 16 font rows followed by zeros, so code 41h
    // starts at location 820h. This happens even when the caller keeps display memory.
    for (int code = 0; code < 256; ++code) {
      for (int row = 0; row < 32; ++row) {
        state_.memory.SetPlaneByte(2, static_cast<std::uint16_t>(code * 32 + row),
                                   row < 16 ? font[code * 16 + row] : 0);
      }
    }
  }
  if (clear_memory) {
    // The BIOS clears through the CPU window with the mode's own addressing: spaces on light grey
    // in text, zero elsewhere. In chained 13h that reaches one location in four.
    if (table.text) {
      std::vector<std::uint8_t> blank(0x8000);
      for (std::size_t i = 0; i < blank.size(); i += 2) blank[i] = 0x20, blank[i + 1] = 0x07;
      state_.memory.WriteBlock(0x18000, blank.data(), blank.size());
    } else {
      const std::vector<std::uint8_t> zero(0x10000, 0);
      state_.memory.WriteBlock(0, zero.data(), zero.size());
    }
  }
  scan_.RegistersChanged();
}

// A mode without a table is only logged; registers, memory and beam stay as they were.
void Vga::SetMode(std::uint8_t mode, bool clear_memory) {
  const ModeTable* table = FindModeTable(mode);
  if (table == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "INT 10h: video mode %02Xh is not provided", mode);
    faults_.Record(scheduler_.Now(), Fault::kDosError, text);
    return;
  }
  // Lines the beam has already reached need the old mode's registers, which LoadMode overwrites.
  CatchUp();
  LoadMode(*table, clear_memory);
  Retime();
}

// Finds when line scanned_, the first one not yet drawn, begins. After the last line this is
// kNever, so further writes in the frame cost one comparison in MaybeCatchUp.
void Vga::UpdateNextScanTime() {
  const int scan_lines = ScanOut::ScanLines(beam_.timing());
  next_scan_time_ = scanned_ < scan_lines ? beam_.TimeOf(beam_.ScanFrame0() + scanned_, 0) : kNever;
}

void Vga::CatchUp() {
  const Beam::Position p = beam_.Locate(scheduler_.Now());
  const std::int64_t due = p.abs_line - beam_.ScanFrame0();
  if (due >= 0) {
    const int scan_lines = ScanOut::ScanLines(beam_.timing());
    const int last = static_cast<int>(std::min<std::int64_t>(due, scan_lines - 1));
    for (; scanned_ <= last; ++scanned_) {
      if (!scan_.begun()) {
        scan_.BeginFrame(beam_.timing(), state_, latched_start_, wants_pixels_, frames_);
      }
      scan_.RenderLine(scanned_, state_);
    }
  }
  UpdateNextScanTime();
}

void Vga::ArmRetrace() {
  // If the retrace time has already gone by, the event is set for now rather than for the past.
  const Nanos when = std::max(scheduler_.Now(), beam_.RetraceTime());
  retrace_event_ = scheduler_.At(when, [this] { OnRetrace(); });
}

// Remaining lines are drawn before latched_start_ is replaced, so the whole frame keeps the start
// address it began with.
void Vga::OnRetrace() {
  retrace_event_ = 0;
  CatchUp();
  // If no line was drawn, the frame is opened here so that FinishFrame has one to close.
  if (!scan_.begun()) {
    scan_.BeginFrame(beam_.timing(), state_, latched_start_, wants_pixels_, frames_);
  }
  VideoFrame& frame = scan_.FinishFrame(scanned_);
  frame.time = scheduler_.Now();
  // Frames are numbered from 0, and after the increment frames_ is the number of the frame now
  // beginning.
  frame.number = frames_++;
  frame.refresh_hz = beam_.timing().RefreshHz();
  // The CRTC takes the start address once a frame, here; a later write waits for the next retrace.
  latched_start_ = state_.crtc.StartAddress();
  beam_.RetraceDone();
  scanned_ = 0;
  if (probe_) probe_->BeginFrame(frames_);
  UpdateNextScanTime();
  // Armed before the hand-over: the receiver may end the run by throwing.
  ArmRetrace();
  frame_ready_(frame);
}

// An unchanged timing keeps the pending event. Otherwise the beam is retimed before ArmRetrace,
// which asks it for the new time, and the old event is cancelled so that only one is pending.
void Vga::Retime() {
  const Timing timing = DeriveTiming(state_.misc, state_.seq, state_.crtc);
  if (timing == beam_.timing()) return;
  beam_.Retime(scheduler_.Now(), timing);
  scheduler_.Cancel(retrace_event_);
  ArmRetrace();
  // The cached status belongs to the old timing; 0 makes the next read of 3DAh work it out again.
  status_.until = 0;
  UpdateNextScanTime();
}

std::uint8_t Vga::In(std::uint16_t port) {
  switch (port) {
    case 0x3C0:
      return state_.ac.index;
    case 0x3C1:
      return state_.ac.reg[state_.ac.index & 0x1F];
    case 0x3C2:
      return 0x00;  // input status 0: no switch sense, no vertical interrupt
    case 0x3C4:
      return state_.seq.index;
    case 0x3C5:
      return state_.seq.reg[state_.seq.index & 0x07];
    case 0x3C6:
      return state_.ac.pel_mask;
    case 0x3C7:
      return state_.dac.State();
    case 0x3C8:
      return state_.dac.write_index();
    case 0x3C9:
      return state_.dac.ReadData();
    case 0x3CA:
      return 0x00;  // feature control
    case 0x3CC:
      return state_.misc;
    case 0x3CE:
      return state_.gc.index;
    case 0x3CF:
      return state_.gc.reg[state_.gc.index & 0x0F];
    case 0x3D4:
      return ColourPorts() ? state_.crtc.index : 0xFF;
    case 0x3D5:
      return ColourPorts() ? state_.crtc.Read() : 0xFF;
    case 0x3DA: {
      if (!ColourPorts()) return 0xFF;
      const Nanos now = scheduler_.Now();
      // The status comes with the time until which it holds, so a polling loop reuses it between
      // edges.
      if (now >= status_.until) status_ = beam_.StatusAt(now);
      // As on the card, reading this port makes the next write to 3C0h an index again.
      state_.ac.data_state = false;
      if (probe_ && (status_.value & 0x08) != 0) {
        // The retrace event may not have run yet at its very first moment.
        probe_->RetraceSeen(beam_.retrace_pending() ? frames_ + 1 : frames_);
      }
      return status_.value;
    }
    default:
      return 0xFF;
  }
}

// Tells a caller that polls a port how long the answer will stay the same if nothing is written.
// kNever covers registers that time alone does not change.
Nanos Vga::NextChange(std::uint16_t port, Nanos now) {
  if (port == 0x3DA) {
    if (now >= status_.until) status_ = beam_.StatusAt(now);
    return status_.until;
  }
  // Reading the DAC data port steps through the table: two equal answers are not a poll.
  if (port == 0x3C9) return now;
  return kNever;
}

// Lets a wait for vertical retrace skip the horizontal edges: mask 08h yields the next retrace
// edge, while mask 09h includes bit 0 and falls back to NextChange.
Nanos Vga::NextChangeOfBits(std::uint16_t port, Nanos now, std::uint8_t mask) {
  // Bit 0 moves twice a line, bit 3 twice a frame; the other bits of input status 1 read 0.
  if (port != 0x3DA || !ColourPorts() || (mask & 0x01) != 0) return NextChange(port, now);
  if ((mask & 0x08) != 0) return beam_.RetraceEdgeAfter(now);
  return kNever;
}

void Vga::Out(std::uint16_t port, std::uint8_t value) {
  MaybeCatchUp();
  switch (port) {
    case 0x3C0:
      state_.ac.Write(value);
      scan_.RegistersChanged();
      return;
    case 0x3C2:
      state_.misc = value;
      Reconfigure();
      scan_.RegistersChanged();
      Retime();
      return;
    case 0x3C4:
      state_.seq.index = value;
      return;
    case 0x3C5:
      state_.seq.reg[state_.seq.index & 0x07] = value;
      Reconfigure();
      scan_.RegistersChanged();
      // Of the sequencer registers only number 1 leads to a new timing. The index is masked to
      // three bits, so 09h selects it too.
      if ((state_.seq.index & 0x07) == 0x01) Retime();
      return;
    case 0x3C6:
      state_.ac.Rebuild(value);
      scan_.RegistersChanged();
      return;
    case 0x3C7:
      state_.dac.SetReadIndex(value);
      return;
    case 0x3C8:
      state_.dac.SetWriteIndex(value);
      return;
    case 0x3C9:
      if (probe_) {
        ProbePalette(value);
      } else {
        state_.dac.WriteData(value);
      }
      return;
    case 0x3CE:
      state_.gc.index = value;
      return;
    case 0x3CF:
      state_.gc.reg[state_.gc.index & 0x0F] = value;
      Reconfigure();
      scan_.RegistersChanged();
      return;
    case 0x3D4:
      if (ColourPorts()) state_.crtc.index = value;
      return;
    case 0x3D5:
      if (ColourPorts() && state_.crtc.Write(value)) {
        scan_.RegistersChanged();
        Retime();
      }
      return;
    default:
      return;  // 3DAh write is feature control; the rest decode nothing here
  }
}

std::uint8_t Vga::Read(std::uint32_t offset) { return state_.memory.Read(offset); }

void Vga::Write(std::uint32_t offset, std::uint8_t value) {
  // Due lines are rendered from memory before the byte changes.
  MaybeCatchUp();
  scan_.Invalidate();
  if (probe_) ProbeWrites(offset, 1);
  state_.memory.Write(offset, value);
}

void Vga::WriteBlock(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) {
  MaybeCatchUp();
  scan_.Invalidate();
  if (probe_) ProbeWrites(offset, count);
  state_.memory.WriteBlock(offset, bytes, count);
}

void Vga::SetTearProbe(bool on) {
  probe_ = on ? std::make_unique<TearProbe>() : nullptr;
  if (probe_) probe_->BeginFrame(frames_);
  // The scan-out receives a raw pointer, null when the probe is off, so it has to be told whenever
  // probe_ is replaced.
  scan_.SetTearProbe(probe_.get());
}

void Vga::ProbeWrites(std::uint32_t offset, std::size_t count) {
  // The beam has drawn every line up to now; whatever those lines showed, a write changes too late.
  if (!probe_->AnyShown()) return;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t location;
    std::uint8_t planes;
    // WriteTarget applies the window, the chaining and the map mask, so bytes that change no plane
    // are not reported.
    if (state_.memory.WriteTarget(offset + static_cast<std::uint32_t>(i), location, planes)) {
      probe_->Written(location, planes, scheduler_.Now());
    }
  }
}

// The index and the old entry are taken before WriteData, which may move the index on. Only a
// write that alters the entry is reported, with scanned_, the first line not yet drawn, as the
// place where the new colour starts.
void Vga::ProbePalette(std::uint8_t value) {
  const std::uint8_t index = state_.dac.write_index();
  const auto before = state_.dac.Entry(index);
  state_.dac.WriteData(value);
  if (state_.dac.Entry(index) != before) {
    probe_->PaletteChanged(std::min(scanned_, beam_.timing().display_lines), scheduler_.Now());
  }
}

}  // namespace vpc
