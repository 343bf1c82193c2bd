// The sound card: an UltraSound-type synthesizer with 32 voices playing from 1 MB of on-board
// sample memory, two timers and an interrupt latch that routes its interrupt to one of the PC's
// lines. Ports: 2x0 mix control, 2x6 interrupt status, 2x8/2x9 timers, 2xB interrupt/DMA latch,
// 3x2 voice select, 3x3 register select, 3x4/3x5 data low/high, 3x7 sample memory data.
//
// Synthesis runs lazily on the machine's clock: before every access to a card port, and whenever
// the host takes audio, the frames that are due are rendered with the registers as they were.
// Frame k falls at exactly k / rate seconds after the last change of the active voice count. The
// one exception is a voice or ramp interrupt: an event renders up to the frame that raises it, so
// the line rises on time whether or not the program touches the card meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/card/mixer.h"
#include "platform/card/output_stream.h"
#include "platform/card/sample_memory.h"
#include "platform/card/timers.h"
#include "platform/card/voice.h"
#include "platform/fault_log.h"
#include "platform/port_device.h"
#include "platform/scheduler.h"
#include "platform/sinks.h"

namespace vpc {

class Card : public PortDevice {
 public:
  using RaiseLine = std::function<void(int line)>;

  Card(Scheduler& scheduler, FaultLog& faults, std::uint16_t base_port, RaiseLine raise_line);
  ~Card() override;
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;

  void SetAudioSink(AudioSink* sink);
  // Renders every output frame due up to the clock and hands it to the sink.
  void CatchUp();

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;
  Nanos NextChange(std::uint16_t port, Nanos now) override;
  Nanos NextChangeOfBits(std::uint16_t port, Nanos now, std::uint8_t mask) override;

  // State for tests and tools (the CPU sees it only through the ports).
  const Voice& voice(int index) const { return voices_[index]; }
  int active_voices() const { return output_.active_voices(); }
  std::uint32_t rate_hz() const { return output_.rate_hz(); }
  std::uint64_t frames_rendered() const { return output_.total_frames(); }
  // The PC line the interrupt latch routes to, or -1 for none.
  int routed_line() const;

 private:
  // Global register 4Ch.
  static constexpr std::uint8_t kRun = 0x01;
  static constexpr std::uint8_t kDacEnable = 0x02;
  static constexpr std::uint8_t kIrqEnable = 0x04;
  // Mix control 2x0.
  static constexpr std::uint8_t kLineOutOff = 0x02;
  static constexpr std::uint8_t kLatchesOn = 0x08;
  static constexpr std::uint8_t kIrqLatchSelect = 0x40;
  // Interrupt status 2x6 and the enables of 45h.
  static constexpr std::uint8_t kTimerStatus[2] = {0x04, 0x08};

  // Logs the first access to a port of the card's range that the model does not fit.
  void NotModelled(std::uint16_t port);
  // Renders the due frames into the output stream without handing them over. Most port accesses
  // fall between two frames, so that check stays inline.
  void Render() {
    if (scheduler_.Now() > output_.NextFrameTime()) RenderDue();
  }
  // Returns whether the frames raised a voice or ramp interrupt (and the next was forecast).
  bool RenderDue();
  // Arms the event for the next frame that raises a voice or ramp interrupt. Called whenever
  // that frame may have moved: a voice register, the voice count or reset written, or an
  // interrupt raised. Nearly always no voice has an interrupt enabled, and that check is inline.
  void VoiceIrqsMayMove() {
    if (irq_voices_ != 0 || irq_event_ != 0) ForecastVoiceIrqs();
  }
  void ForecastVoiceIrqs();
  bool Audible() const;

  std::uint8_t ReadData(bool high);
  void WriteData(bool high, std::uint8_t value);
  // Register-file access through the select latches (voice_registers.cpp, global_registers.cpp).
  bool IsWordRegister(std::uint8_t index) const;
  std::uint16_t ReadRegister(std::uint8_t index);
  void WriteRegister(std::uint8_t index, std::uint16_t value);
  std::uint16_t ReadVoiceRegister(Voice& voice, std::uint8_t index) const;
  void WriteVoiceRegister(Voice& voice, std::uint8_t index, std::uint16_t value);
  // Keeps irq_voices_ in step with a voice's control registers.
  void NoteIrqEnables(const Voice& voice);
  std::uint16_t ReadGlobalRegister(std::uint8_t index);
  void WriteGlobalRegister(std::uint8_t index, std::uint8_t value);
  void WriteReset(std::uint8_t value);
  void WriteTimerControl(std::uint8_t value);
  std::uint8_t ReadIrqSource();

  std::uint8_t IrqStatus() const { return timer_pending_ | voice_irqs_; }
  // Recomputes voice_irqs_ after the voices' pending bits changed.
  void GatherVoiceIrqs();
  void TimerOverflow(int timer);
  // Recomputes the interrupt output and raises the routed line on a rising edge.
  void UpdateIrq();

  Scheduler& scheduler_;
  FaultLog& faults_;
  std::uint16_t base_port_;
  RaiseLine raise_line_;

  SampleMemory memory_;
  std::array<Voice, kMaxVoices> voices_{};
  Mixer mixer_;
  OutputStream output_;
  CardTimers timers_;

  // Latches of the port interface; they persist across any number of data accesses.
  std::uint8_t voice_select_ = 0;     // 3x2
  std::uint8_t register_select_ = 0;  // 3x3
  std::uint8_t data_low_ = 0;         // 3x4 byte held until the high byte arrives at 3x5
  std::uint8_t mix_control_ = 0x0B;   // 2x0: line in and out off, latches on (as set up)
  bool latch_write_open_ = false;     // the next write may reach 2xB's latches
  std::uint8_t irq_latch_ = 0;        // 2xB with mix-control bit 6 set
  std::uint8_t dma_latch_ = 0;        // 2xB with it clear

  // Global registers.
  std::uint8_t dma_control_ = 0;                         // 41h
  std::uint16_t dma_address_ = 0;                        // 42h
  std::uint32_t dram_address_ = 0;                       // 43h/44h, 20 bits
  std::uint8_t timer_control_ = 0;                       // 45h
  std::uint8_t sample_rate_ = 0;                         // 48h
  std::uint8_t sampling_control_ = 0;                    // 49h
  std::uint8_t joystick_trim_ = 0;                       // 4Bh
  std::uint8_t reset_ = kRun | kDacEnable | kIrqEnable;  // 4Ch, running as set up
  std::uint8_t timer_pending_ = 0;                       // 2x6 bits 2 and 3
  std::uint8_t voice_irqs_ = 0;   // 2x6 bits 5 and 6: the OR of the voices' pending bits
  bool source_reported_ = false;  // the last 8Fh read reported a voice (and took it off)

  // Voices with a wavetable or ramp interrupt enabled, one bit each; the chip never changes
  // those enable bits itself.
  std::uint32_t irq_voices_ = 0;
  // Times at which the next wavetable and ramp interrupt show (kNever for none), and the event
  // armed for the earlier of the two.
  Nanos next_wave_irq_ = kNever;
  Nanos next_ramp_irq_ = kNever;
  Nanos irq_event_time_ = kNever;
  Scheduler::EventId irq_event_ = 0;

  bool irq_output_ = false;           // level of the chip's interrupt output
  std::array<bool, 0x108> logged_{};  // ports of the range already reported by NotModelled
};

}  // namespace vpc
