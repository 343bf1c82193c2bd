#include "platform/machine.h"

#include <algorithm>
#include <cstdio>

#include "platform/bios.h"
#include "platform/card/card.h"
#include "platform/dos.h"
#include "platform/vga/vga.h"

namespace vpc {

namespace {
// Entry points of the PC's own handlers (BIOS, DOS) live in the ROM segment.
constexpr std::uint16_t kSystemOwner = 0;
constexpr std::uint16_t kSystemCodeSegment = 0xF000;
constexpr std::uint16_t kFirstEntryOffset = 0x0100;
constexpr std::uint16_t kEntryStride = 4;
// Programs' entry points sit in their image, just past the 256-byte program segment prefix.
std::uint16_t CodeSegmentOf(std::uint16_t owner) {
  return owner == kSystemOwner ? kSystemCodeSegment : static_cast<std::uint16_t>(owner + 0x10);
}
// The controller input a card's bus line arrives at. The AT took the master's input 2 for the
// cascade and wired the bus's line 2 to the slave's input 1 (IRQ 9) instead.
int ControllerInputOf(int bus_line) { return bus_line == 2 ? 9 : bus_line; }
}  // namespace

Machine::Machine(MachineConfig config)
    : config_(std::move(config)),
      memory_(scheduler_, faults_),
      pit_(scheduler_, [this] { pic_.Raise(0); }),
      keyboard_(scheduler_, [this] { pic_.Raise(1); }),
      ports_(0x10000, nullptr),
      unknown_port_logged_(0x10000, false) {
  MapPorts(0x20, 0x21, &pic_);
  MapPorts(0xA0, 0xA1, &pic_);
  MapPorts(0x40, 0x40, &pit_);
  MapPorts(0x43, 0x43, &pit_);
  MapPorts(0x60, 0x60, &keyboard_);
  MapPorts(0x64, 0x64, &keyboard_);

  vga_ = std::make_unique<Vga>(scheduler_, faults_,
                               [this](const VideoFrame& frame) { FrameReady(frame); });
  MapPorts(0x3C0, 0x3CF, vga_.get());
  MapPorts(0x3D4, 0x3D5, vga_.get());
  MapPorts(0x3DA, 0x3DA, vga_.get());
  memory_.AttachVideo(vga_.get());
  vga_->SetBuildEveryLine(config_.build_every_line);

  card_ = std::make_unique<Card>(scheduler_, faults_, config_.card_port,
                                 [this](int line) { pic_.Raise(ControllerInputOf(line)); });
  MapPorts(config_.card_port, static_cast<std::uint16_t>(config_.card_port + 0xF), card_.get());
  MapPorts(static_cast<std::uint16_t>(config_.card_port + 0x100),
           static_cast<std::uint16_t>(config_.card_port + 0x107), card_.get());

  bios_ = std::make_unique<Bios>(*this);
  dos_ = std::make_unique<Dos>(*this);
}

Machine::~Machine() = default;

void Machine::MapPorts(std::uint16_t first, std::uint16_t last, PortDevice* device) {
  for (std::uint32_t port = first; port <= last; ++port) ports_[port] = device;
}

PortDevice* Machine::DeviceAt(std::uint16_t port) {
  PortDevice* device = ports_[port];
  if (device == nullptr && !unknown_port_logged_[port]) {
    unknown_port_logged_[port] = true;
    char text[48];
    std::snprintf(text, sizeof text, "port %04Xh", port);
    faults_.Record(Now(), Fault::kUnknownPort, text);
  }
  return device;
}

std::uint8_t Machine::In8(std::uint16_t port) {
  PortDevice* device = DeviceAt(port);
  const std::uint8_t value = device ? device->In(port) : 0xFF;
  if (spin_.active) NoteSpinRead(kPortCost, device, port);
  Step(kPortCost);
  return value;
}

std::uint16_t Machine::In16(std::uint16_t port) {
  // The ISA bus splits a word access into two byte accesses at port and port + 1.
  PortDevice* low_device = DeviceAt(port);
  const std::uint16_t high_port = static_cast<std::uint16_t>(port + 1);
  PortDevice* high_device = DeviceAt(high_port);
  const std::uint8_t low = low_device ? low_device->In(port) : 0xFF;
  const std::uint8_t high = high_device ? high_device->In(high_port) : 0xFF;
  if (spin_.active) {
    NoteSpinRead(0, low_device, port);
    NoteSpinRead(kPortCost, high_device, high_port);
  }
  Step(kPortCost);
  return static_cast<std::uint16_t>(low | high << 8);
}

void Machine::Out8(std::uint16_t port, std::uint8_t value) {
  if (PortDevice* device = DeviceAt(port)) device->Out(port, value);
  spin_.still = false;
  Step(kPortCost);
}

void Machine::Out16(std::uint16_t port, std::uint16_t value) {
  const std::uint16_t high_port = static_cast<std::uint16_t>(port + 1);
  if (PortDevice* device = DeviceAt(port)) device->Out(port, static_cast<std::uint8_t>(value));
  if (PortDevice* device = DeviceAt(high_port)) {
    device->Out(high_port, static_cast<std::uint8_t>(value >> 8));
  }
  spin_.still = false;
  Step(kPortCost);
}

void Machine::ObserveShared() {
  if (handler_depth_ > 0) return;
  // A shared word changes only inside a handler, and a handler runs only after an event, so the
  // read itself never bounds a wait's jump.
  if (spin_.active) NoteSpinRead(kSharedReadCost, nullptr, 0);
  Step(kSharedReadCost);
}

void Machine::NoteSpinRead(Nanos cost, PortDevice* device, std::uint16_t port) {
  // A handler's reads may land here too; the interrupt has already made the turn not still.
  spin_.cost += cost;
  if (device != nullptr) {
    spin_.port_change = std::min(spin_.port_change, device->NextChange(port, Now()));
  }
}

Nanos Machine::LoopChange(Nanos port_change) {
  const Nanos change = std::min(scheduler_.NextEventTime(), port_change);
  if (change != kNever) return change;
  if (config_.time_limit == kNever) {
    faults_.Record(Now(), Fault::kDeadlock, "the program polls for something that cannot change");
    throw StopRequested("deadlock: the program waits for something that can never happen");
  }
  return config_.time_limit + 1;
}

void Machine::Step(Nanos cost) {
  AdvanceTo(Now() + cost);
  DeliverInterrupts();
}

void Machine::SpinUntil(const std::function<bool()>& condition) {
  if (!config_.poll_skipping || handler_depth_ > 0 || spin_.active) {
    // A wait inside a handler or inside another wait's turn spins for real.
    if (spin_.active) spin_.still = false;
    while (!condition()) {
    }
    return;
  }
  for (;;) {
    spin_ = SpinTurn{.active = true};
    bool done = false;
    try {
      done = condition();
    } catch (...) {
      spin_.active = false;
      throw;
    }
    spin_.active = false;
    if (done) return;
    if (!spin_.still || spin_.cost == 0) continue;
    // The turn just ended; the next one would start now and read at the same offsets. Every turn
    // that ends by the first moment an answer could change reads what this one read, so jump
    // over those turns whole: the first turn that runs again starts no later than that moment.
    const Nanos change = LoopChange(spin_.port_change);
    if (change > Now()) {
      const Nanos turns = (change - Now()) / spin_.cost;
      if (turns > 0) {
        AdvanceTo(Now() + turns * spin_.cost);
        DeliverInterrupts();
      }
    }
  }
}

std::uint8_t Machine::PollIn8(std::uint16_t port, std::uint8_t mask, std::uint8_t value) {
  PortDevice* device = ports_[port];
  if (device == nullptr || handler_depth_ > 0 || !config_.poll_skipping || spin_.active) {
    for (;;) {
      const std::uint8_t read = In8(port);
      if ((read & mask) == value) return read;
    }
  }
  for (;;) {
    const std::uint8_t read = device->In(port);
    Nanos target = Now() + kPortCost;
    if ((read & mask) != value) {
      // Every read before the tested bits can change (or an event fires) misses in those bits
      // too: the next read that runs is the first one at or after that moment.
      const Nanos change = LoopChange(device->NextChangeOfBits(port, Now(), mask));
      if (change > target) {
        target += (change - target + kPortCost - 1) / kPortCost * kPortCost;
      }
    }
    AdvanceTo(target);
    DeliverInterrupts();
    if ((read & mask) == value) return read;
  }
}

void Machine::AdvanceTo(Nanos when) {
  if (when > config_.time_limit) {
    scheduler_.RunUntil(config_.time_limit);
    throw StopRequested("time limit reached");
  }
  scheduler_.RunUntil(when);
}

void Machine::Idle(Nanos duration) {
  const Nanos end = Now() + duration;
  while (Now() < end) {
    AdvanceTo(std::min(end, scheduler_.NextEventTime()));
    DeliverInterrupts();
  }
}

void Machine::Sti() {
  interrupt_flag_ = true;
  DeliverInterrupts();
}

void Machine::DeliverInterrupts() {
  while (interrupt_flag_) {
    const int vector = pic_.Acknowledge();
    if (vector < 0) return;
    spin_.still = false;
    Dispatch(vector);
  }
}

void Machine::Dispatch(int vector) {
  const FarPtr address = GetVector(static_cast<std::uint8_t>(vector));
  auto it = entry_points_.find(address.Linear());
  if (it == entry_points_.end()) {
    char text[80];
    std::snprintf(text, sizeof text, "interrupt %02Xh reached %04X:%04X, where no handler is",
                  vector, address.segment, address.offset);
    faults_.Record(Now(), Fault::kInvalidHandler, text);
    pic_.Dismiss(vector);
    return;
  }
  // The CPU clears IF on entry; IRET restores the flags of the interrupted code.
  const bool saved_flag = interrupt_flag_;
  interrupt_flag_ = false;
  ++handler_depth_;
  Registers regs;
  Handler handler = it->second.handler;  // a handler may re-register entry points
  try {
    handler(regs);
  } catch (...) {
    --handler_depth_;
    interrupt_flag_ = saved_flag;
    throw;
  }
  --handler_depth_;
  interrupt_flag_ = saved_flag;
}

bool Machine::SoftwareInterrupt(std::uint8_t vector, Registers& regs) {
  spin_.still = false;
  const FarPtr address = GetVector(vector);
  auto it = entry_points_.find(address.Linear());
  if (it == entry_points_.end()) {
    char text[80];
    std::snprintf(text, sizeof text, "INT %02Xh went to %04X:%04X, where no handler is", vector,
                  address.segment, address.offset);
    faults_.Record(Now(), Fault::kInvalidHandler, text);
    return false;
  }
  Handler handler = it->second.handler;
  handler(regs);
  return true;
}

FarPtr Machine::RegisterHandler(Handler handler) {
  std::uint16_t& next = next_entry_[current_owner_];
  if (next == 0) next = kFirstEntryOffset;
  const FarPtr address{CodeSegmentOf(current_owner_), next};
  next = static_cast<std::uint16_t>(next + kEntryStride);
  entry_points_[address.Linear()] = EntryPoint{current_owner_, std::move(handler)};
  return address;
}

void Machine::ReleaseHandlers(std::uint16_t owner) {
  std::erase_if(entry_points_, [owner](const auto& entry) { return entry.second.owner == owner; });
  next_entry_.erase(owner);
}

FarPtr Machine::GetVector(std::uint8_t vector) {
  const std::uint32_t at = vector * 4u;
  const auto word = [this](std::uint32_t linear) {
    return static_cast<std::uint16_t>(memory_.Read8(linear) | memory_.Read8(linear + 1) << 8);
  };
  return FarPtr{word(at + 2), word(at)};
}

void Machine::SetVector(std::uint8_t vector, FarPtr address) {
  const std::uint32_t at = vector * 4u;
  memory_.Write8(at, static_cast<std::uint8_t>(address.offset));
  memory_.Write8(at + 1, static_cast<std::uint8_t>(address.offset >> 8));
  memory_.Write8(at + 2, static_cast<std::uint8_t>(address.segment));
  memory_.Write8(at + 3, static_cast<std::uint8_t>(address.segment >> 8));
}

void Machine::SetAudioSink(AudioSink* sink) { card_->SetAudioSink(sink); }

void Machine::SetDisplaySink(DisplaySink* sink) {
  display_ = sink;
  vga_->SetWantsPixels(sink != nullptr && sink->WantsPixels());
}

void Machine::WriteConsole(std::string_view text) {
  if (console_) console_(text);
}

void Machine::FrameReady(const VideoFrame& frame) {
  // Sound first: a live sink paces itself on frames, and the audio up to the frame must be queued
  // before it sleeps.
  card_->CatchUp();
  if (display_ != nullptr) display_->Present(frame);
}

RunResult Machine::Run(Program& program, std::string_view name, std::string_view arguments) {
  return dos_->Run(program, name, arguments);
}

}  // namespace vpc
