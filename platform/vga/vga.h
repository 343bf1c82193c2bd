// The VGA adapter: ports 3C0h-3CFh, 3D4h/3D5h and 3DAh, the display window at A0000h-BFFFFh, and
// the beam that scans display memory out into frames.
//
// Scan-out is lazy and line-exact. Every port write and every display-memory write first lets the
// scan-out catch up to the beam with the old state, so a change made while line n is being drawn
// shows from line n + 1 (a palette change in the horizontal blank lands on the next line, as on the
// card). At the start of each vertical retrace an event latches the start address for the next
// frame, finishes the frame and hands it on. The timing comes from the registers alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/fault_log.h"
#include "platform/port_device.h"
#include "platform/scheduler.h"
#include "platform/sinks.h"
#include "platform/vga/scanout.h"
#include "platform/vga/tear_probe.h"
#include "platform/vga/timing.h"
#include "platform/vga/vga_state.h"
#include "platform/video_window.h"

namespace vpc {

struct ModeTable;

class Vga : public PortDevice, public VideoWindow {
 public:
  using FrameReady = std::function<void(const VideoFrame&)>;

  Vga(Scheduler& scheduler, FaultLog& faults, FrameReady frame_ready);
  ~Vga() override;
  Vga(const Vga&) = delete;
  Vga& operator=(const Vga&) = delete;

  // BIOS INT 10h function 00h: program the standard register tables of `mode` and its default
  // palette; clear display memory unless the caller asked to keep it.
  void SetMode(std::uint8_t mode, bool clear_memory);
  // Whether finished frames need RGB pixels (a sink that only counts frames does not). Takes
  // effect from the next frame.
  void SetWantsPixels(bool wants) { wants_pixels_ = wants; }
  // The plain scan-out: every line built and drawn from memory, nothing kept between lines.
  void SetBuildEveryLine(bool on) { scan_.SetBuildEveryLine(on); }

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;
  Nanos NextChange(std::uint16_t port, Nanos now) override;
  Nanos NextChangeOfBits(std::uint16_t port, Nanos now, std::uint8_t mask) override;
  std::uint8_t Read(std::uint32_t offset) override;
  void Write(std::uint32_t offset, std::uint8_t value) override;
  void WriteBlock(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) override;

  // A diagnostic for torn frames (see tear_probe.h), off unless asked for; turning it on starts
  // a fresh record.
  void SetTearProbe(bool on);
  const TearProbe* tear_probe() const { return probe_.get(); }

  // For tests and tools: the state as the ports would read it, and the beam's timing.
  const VgaState& state() const { return state_; }
  const Timing& timing() const { return beam_.timing(); }
  std::uint64_t frames_presented() const { return frames_; }
  // Chain-4 plane offset model (see video_memory.h); the show runs with the default.
  void SetChain4Layout(Chain4Layout layout) {
    state_.memory.set_layout(layout);
    scan_.RegistersChanged();
  }

 private:
  void LoadMode(const ModeTable& table, bool clear_memory);
  void MaybeCatchUp() {
    if (scheduler_.Now() >= next_scan_time_) CatchUp();
  }
  void CatchUp();
  void UpdateNextScanTime();
  void OnRetrace();
  void ArmRetrace();
  // Re-derives the timing after a register write; the beam keeps its place.
  void Retime();
  void ProbeWrites(std::uint32_t offset, std::size_t count);
  void ProbePalette(std::uint8_t value);
  void Reconfigure() { state_.memory.Configure(state_.seq, state_.gc, state_.misc); }
  bool ColourPorts() const { return (state_.misc & 0x01) != 0; }

  Scheduler& scheduler_;
  FaultLog& faults_;
  FrameReady frame_ready_;
  bool wants_pixels_ = false;  // the machine says so when a sink is attached

  VgaState state_;
  Beam beam_;
  ScanOut scan_;
  std::uint16_t latched_start_ = 0;  // start address taken at the last retrace start
  int scanned_ = 0;                  // lines of the scanned frame already drawn
  Nanos next_scan_time_ = 0;         // when the next undrawn line begins
  Scheduler::EventId retrace_event_ = 0;
  std::uint64_t frames_ = 0;
  Beam::Status status_{0, 0};  // input status 1, valid until status_.until
  std::unique_ptr<TearProbe> probe_;
};

}  // namespace vpc
