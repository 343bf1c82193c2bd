// The PC: one clock, the bus, memory, the interrupt controllers and every device, plus the DOS and
// BIOS services that programs reach through software interrupts. Nothing here knows the show.
//
// The CPU is infinitely fast: time moves only when a program touches a port (kPortCost) or reads a
// word that an interrupt handler writes (kSharedReadCost). A program that busy-waits says so
// (PollIn8, SpinUntil); there, and only there, the clock jumps in whole loop turns to the next
// moment an answer could change instead of spinning through it. Reads anywhere else cost exactly
// their time, however often they repeat: straight-line code that reads a word twice is no loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fault_log.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/port_device.h"
#include "platform/program.h"
#include "platform/registers.h"
#include "platform/scheduler.h"
#include "platform/sinks.h"

namespace vpc {

class Vga;
class Card;
class Dos;
class Bios;

struct MachineConfig {
  // Folder that plays DOS's current directory (read only).
  std::filesystem::path dos_folder = ".";
  // Environment block given to every program, as NAME=value strings.
  std::vector<std::string> environment;
  // Paragraphs DOS has free before a program loads; 0 leaves the realistic amount (about 600 KB).
  std::uint32_t free_paragraphs = 0;
  // The sound card's jumpers.
  std::uint16_t card_port = 0x220;
  int card_irq = 11;
  // Virtual time at which the run is stopped (StopRequested); kNever for no limit.
  Nanos time_limit = kNever;
  // Jump over the turns of declared busy-waits (PollIn8, SpinUntil) that cannot see a change; off
  // only to check that skipping changes nothing a program sees.
  bool poll_skipping = true;
  // Build every scan line afresh instead of reusing kept rows and lines the frame buffer already
  // shows (on only to check that keeping them changes no frame).
  bool build_every_line = false;
};

struct RunResult {
  int exit_code = 0;
  std::string console;  // what the program wrote to standard output
};

class Machine {
 public:
  static constexpr Nanos kPortCost = 1 * kMicrosecond;
  static constexpr Nanos kSharedReadCost = 100;  // 0.1 microsecond

  explicit Machine(MachineConfig config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // --- The CPU's view (what Cpu forwards) ---
  std::uint8_t In8(std::uint16_t port);
  std::uint16_t In16(std::uint16_t port);
  void Out8(std::uint16_t port, std::uint8_t value);
  void Out16(std::uint16_t port, std::uint16_t value);
  // Reads `port` until (read & mask) == value and returns that read: the same reads at the same
  // virtual times as `while ((In8(port) & mask) != value) {}`, but the clock jumps straight to
  // the next edge of the tested bits (or the next event) instead of stopping at every edge of the
  // others.
  std::uint8_t PollIn8(std::uint16_t port, std::uint8_t mask, std::uint8_t value);
  // Runs `condition` until it answers true: a busy-wait whose turn only reads ports and shared
  // words. A turn that read, wrote nothing and took no interrupt answers the same until the next
  // event or the next edge of a port it read, so the clock jumps over the turns before that.
  void SpinUntil(const std::function<bool()>& condition);
  void Cli() { interrupt_flag_ = false; }
  void Sti();
  bool InterruptFlag() const { return interrupt_flag_; }
  // False when the vector led nowhere (a counted fault).
  bool SoftwareInterrupt(std::uint8_t vector, Registers& regs);
  // A read of a word that a handler writes: at main level it costs kSharedReadCost (and is a read
  // of the running SpinUntil turn); inside a handler it is free.
  void ObserveShared();

  // --- Entry points: far addresses that lead to host code ---
  using Handler = std::function<void(Registers&)>;
  // Registers a handler owned by the running program (or by the PC itself when none runs).
  FarPtr RegisterHandler(Handler handler);
  // Makes every handler of `owner` invalid; a later interrupt that reaches one is a fault.
  void ReleaseHandlers(std::uint16_t owner);
  FarPtr GetVector(std::uint8_t vector);
  void SetVector(std::uint8_t vector, FarPtr address);

  // --- Programs ---
  // Loads `program` the way DOS does, runs it to its exit and frees what it held.
  RunResult Run(Program& program, std::string_view name, std::string_view arguments);
  std::uint16_t current_owner() const { return current_owner_; }
  void set_current_owner(std::uint16_t owner) { current_owner_ = owner; }

  // --- Devices and services ---
  Scheduler& scheduler() { return scheduler_; }
  Nanos Now() const { return scheduler_.Now(); }
  FaultLog& faults() { return faults_; }
  Memory& memory() { return memory_; }
  Pic& pic() { return pic_; }
  Pit& pit() { return pit_; }
  Keyboard& keyboard() { return keyboard_; }
  Vga& vga() { return *vga_; }
  Card& card() { return *card_; }
  Dos& dos() { return *dos_; }
  const MachineConfig& config() const { return config_; }
  // Moves the time limit (kNever for none), for a run whose limit counts from a later start.
  void SetTimeLimit(Nanos limit) { config_.time_limit = limit; }

  void SetDisplaySink(DisplaySink* sink);
  void SetAudioSink(AudioSink* sink);
  // Console output of programs also goes here (the host prints it).
  void SetConsole(std::function<void(std::string_view)> console) { console_ = std::move(console); }
  void WriteConsole(std::string_view text);

  // Lets virtual time pass with no program running (a test, the gap between two programs).
  void Idle(Nanos duration);

  // Attaches a device to ports [first, last].
  void MapPorts(std::uint16_t first, std::uint16_t last, PortDevice* device);

 private:
  // What the machine learns of one turn of a SpinUntil loop while it runs.
  struct SpinTurn {
    bool active = false;
    bool still = true;           // only reads, no interrupt: the next turn repeats this one
    Nanos cost = 0;              // the turn's reads, end to end
    Nanos port_change = kNever;  // the first moment a port it read could answer differently
  };
  struct EntryPoint {
    std::uint16_t owner;
    Handler handler;
  };

  // Moves the clock by `cost` after an access and delivers what fell due.
  void Step(Nanos cost);
  // A main-level read inside a SpinUntil turn: its cost and when its answer could change.
  void NoteSpinRead(Nanos cost, PortDevice* device, std::uint16_t port);
  // The first moment the answers of a loop could change: the next event or `port_change`. Ends
  // the run if nothing can ever change.
  Nanos LoopChange(Nanos port_change);
  void AdvanceTo(Nanos when);
  void DeliverInterrupts();
  void Dispatch(int vector);
  void FrameReady(const VideoFrame& frame);
  PortDevice* DeviceAt(std::uint16_t port);

  MachineConfig config_;
  Scheduler scheduler_;
  FaultLog faults_;
  Memory memory_;
  Pic pic_;
  Pit pit_;
  Keyboard keyboard_;
  std::unique_ptr<Vga> vga_;
  std::unique_ptr<Card> card_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Bios> bios_;

  std::vector<PortDevice*> ports_;         // 65536 slots
  std::vector<bool> unknown_port_logged_;  // an unmapped port is logged once
  bool interrupt_flag_ = true;
  int handler_depth_ = 0;

  std::unordered_map<std::uint32_t, EntryPoint> entry_points_;   // by linear address
  std::unordered_map<std::uint16_t, std::uint16_t> next_entry_;  // next free offset per owner
  std::uint16_t current_owner_ = 0;

  SpinTurn spin_;

  DisplaySink* display_ = nullptr;
  std::function<void(std::string_view)> console_;
};

}  // namespace vpc
