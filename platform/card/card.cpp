#include "platform/card/card.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/card/irq_forecast.h"

namespace vpc {

namespace {
// PC line of each interrupt-latch code; code 0 routes nowhere.
constexpr int kLineOfCode[8] = {-1, 2, 5, 3, 7, 11, 12, 15};
}  // namespace

Card::Card(Scheduler& scheduler, FaultLog& faults, std::uint16_t base_port, RaiseLine raise_line)
    : scheduler_(scheduler),
      faults_(faults),
      base_port_(base_port),
      raise_line_(std::move(raise_line)),
      output_(kMinActiveVoices),
      timers_(scheduler, [this](int timer) { TimerOverflow(timer); }) {}

Card::~Card() {
  if (irq_event_ != 0) scheduler_.Cancel(irq_event_);
}

void Card::SetAudioSink(AudioSink* sink) {
  // What was due until now still goes to the old sink.
  Render();
  output_.SetSink(sink);
}

void Card::CatchUp() {
  Render();
  output_.Flush();
}

bool Card::Audible() const {
  return (reset_ & kRun) != 0 && (reset_ & kDacEnable) != 0 && (mix_control_ & kLineOutOff) == 0;
}

bool Card::RenderDue() {
  std::int64_t due = output_.FramesDue(scheduler_.Now());
  if (due == 0) return false;
  const bool running = (reset_ & kRun) != 0;
  const bool audible = Audible();
  int events = 0;
  while (due > 0) {
    std::size_t frames = 0;
    std::int16_t* out = output_.Claim(
        static_cast<std::size_t>(std::min<std::int64_t>(due, Mixer::kBlockFrames)), frames);
    if (running) {
      events |= mixer_.Mix(voices_.data(), output_.active_voices(), memory_, audible, out,
                           static_cast<int>(frames));
    } else {
      // Held in reset, nothing moves and nothing sounds.
      std::fill_n(out, 2 * frames, std::int16_t{0});
    }
    output_.Commit(frames);
    due -= static_cast<std::int64_t>(frames);
  }
  if (events == 0) return false;
  GatherVoiceIrqs();
  ForecastVoiceIrqs();
  UpdateIrq();
  return true;
}

void Card::ForecastVoiceIrqs() {
  // Far enough that giving up costs nothing: the event then only looks again.
  constexpr std::int64_t kHorizonFrames = std::int64_t{1} << 22;
  std::int64_t wave = kNoIrq;
  std::int64_t ramp = kNoIrq;
  if ((reset_ & kRun) != 0) {
    for (int v = 0; v < output_.active_voices(); ++v) {
      if ((irq_voices_ >> v & 1) == 0) continue;
      wave = std::min(wave, FramesToWavetableIrq(voices_[v], kHorizonFrames));
      ramp = std::min(ramp, FramesToRampIrq(voices_[v]));
    }
  }
  // A frame shows from just after its own time, when a render then includes it.
  const auto shows = [this](std::int64_t frames) {
    return frames == kNoIrq ? kNever : output_.FrameTimeAhead(frames - 1) + 1;
  };
  next_wave_irq_ = shows(wave);
  next_ramp_irq_ = shows(ramp);
  const Nanos when = std::min(next_wave_irq_, next_ramp_irq_);
  if (when == irq_event_time_) return;
  if (irq_event_ != 0) scheduler_.Cancel(irq_event_);
  irq_event_ = 0;
  irq_event_time_ = when;
  if (when == kNever) return;
  irq_event_ = scheduler_.At(when, [this] {
    irq_event_ = 0;
    irq_event_time_ = kNever;
    // The frames up to this one raise the interrupt as a render at any later access would; a
    // render that raised one has already looked ahead to the next.
    if (!RenderDue()) ForecastVoiceIrqs();
  });
}

std::uint8_t Card::In(std::uint16_t port) {
  Render();
  switch (port - base_port_) {
    case 0x000:
      // Write-only on the card; reading gives back what was written and has no side effect, so
      // the player's delay reads and its save-and-restore both work.
      return mix_control_;
    case 0x006:
      return IrqStatus();
    case 0x008:
      return timers_.Status();
    case 0x102:
      return voice_select_;
    case 0x103:
      return register_select_;
    case 0x104:
      return ReadData(false);
    case 0x105:
      return ReadData(true);
    case 0x107:
      // No auto-increment: every byte needs its address set again.
      return memory_.Read(dram_address_);
    case 0x009:
    case 0x00B:
    case 0x00F:
      return 0xFF;  // write-only latches: the bus floats
    default:
      NotModelled(port);
      return 0xFF;  // MIDI, mixer, board revision registers: not fitted
  }
}

void Card::Out(std::uint16_t port, std::uint8_t value) {
  Render();
  // The 2xB latches take only the write that directly follows a mix-control write.
  const bool latch_write_open = latch_write_open_;
  latch_write_open_ = false;
  switch (port - base_port_) {
    case 0x000:
      mix_control_ = value;
      latch_write_open_ = true;
      UpdateIrq();
      break;
    case 0x008:
      timers_.WriteIndex(value);
      break;
    case 0x009:
      timers_.WriteData(value);
      break;
    case 0x00B:
      if (!latch_write_open) break;
      if ((mix_control_ & kIrqLatchSelect) != 0) {
        irq_latch_ = value;
        UpdateIrq();
      } else {
        dma_latch_ = value;
      }
      break;
    case 0x102:
      voice_select_ = value;
      break;
    case 0x103:
      register_select_ = value;
      break;
    case 0x104:
      WriteData(false, value);
      break;
    case 0x105:
      WriteData(true, value);
      break;
    case 0x107:
      memory_.Write(dram_address_, value);
      break;
    case 0x00F:  // board-revision register select: only later boards have it, nothing needs it
      break;
    default:
      NotModelled(port);
      break;
  }
}

void Card::NotModelled(std::uint16_t port) {
  const auto offset = static_cast<std::size_t>(port - base_port_);
  if (offset >= logged_.size() || logged_[offset]) return;
  logged_[offset] = true;
  char text[64];
  std::snprintf(text, sizeof text, "port %04Xh (sound card: not modelled)", port);
  faults_.Record(scheduler_.Now(), Fault::kUnknownPort, text);
}

Nanos Card::NextChange(std::uint16_t port, Nanos now) { return NextChangeOfBits(port, now, 0xFF); }

Nanos Card::NextChangeOfBits(std::uint16_t port, Nanos now, std::uint8_t mask) {
  if ((reset_ & kRun) == 0) return kNever;
  switch (port - base_port_) {
    case 0x006: {
      // Each status bit changes by itself only when its source raises: a voice or ramp
      // interrupt, or an overflow of a timer whose interrupt 45h enables.
      Nanos next = kNever;
      if ((mask & 0x20) != 0) next = std::min(next, next_wave_irq_);
      if ((mask & 0x40) != 0) next = std::min(next, next_ramp_irq_);
      for (int t = 0; t < 2; ++t) {
        if ((mask & kTimerStatus[t]) != 0 && (timer_control_ & kTimerStatus[t]) != 0) {
          next = std::min(next, timers_.NextOverflow(t));
        }
      }
      return next;
    }
    case 0x008:
      return timers_.NextStatusChange();
    case 0x104:
    case 0x105: {
      const std::uint8_t index = register_select_;
      // An 8-bit register reads as 00h at 3x4.
      if (port - base_port_ == 0x104 && !IsWordRegister(index)) return kNever;
      if (index >= 0x80 && index <= 0x8D) {
        // Voice registers move with every frame (position, volume, stop bits); a frame shows at
        // any time after its own, once rendered.
        return std::max(now, output_.NextFrameTime()) + 1;
      }
      if (index == 0x8F) {
        // A read takes the voice it reports off, so after one the next read may differ at once.
        if (source_reported_ || voice_irqs_ != 0) return now + 1;
        return std::min(next_wave_irq_, next_ramp_irq_);
      }
      return kNever;  // the other global registers change only when written
    }
    default:
      return kNever;  // 2x0 and the select latches read back what was written
  }
}

int Card::routed_line() const { return kLineOfCode[irq_latch_ & 7]; }

void Card::GatherVoiceIrqs() {
  std::uint8_t status = 0;
  for (const Voice& voice : voices_) {
    if ((voice.control & voice_control::kIrqPending) != 0) status |= 0x20;
    if ((voice.ramp_control & ramp_control::kIrqPending) != 0) status |= 0x40;
  }
  voice_irqs_ = status;
}

void Card::TimerOverflow(int timer) {
  if ((timer_control_ & kTimerStatus[timer]) == 0) return;
  timer_pending_ |= kTimerStatus[timer];
  UpdateIrq();
}

void Card::UpdateIrq() {
  // The chip drives the OR of its pending, enabled sources onto the routed ISA line, which is
  // edge-triggered: a second source while one is pending makes no new edge.
  const bool pending = (IrqStatus() & 0x6C) != 0;
  const int line = routed_line();
  const bool output = pending && (reset_ & kRun) != 0 && (reset_ & kIrqEnable) != 0 &&
                      (mix_control_ & kLatchesOn) != 0 && line >= 0;
  if (output && !irq_output_) raise_line_(line);
  irq_output_ = output;
}

}  // namespace vpc
