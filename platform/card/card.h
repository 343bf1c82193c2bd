// The sound card's synthesizer (placeholder until the full model lands).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/fault_log.h"
#include "platform/port_device.h"
#include "platform/scheduler.h"
#include "platform/sinks.h"

namespace vpc {

class Card : public PortDevice {
 public:
  using RaiseLine = std::function<void(int line)>;

  Card(Scheduler& scheduler, FaultLog& faults, std::uint16_t base_port, RaiseLine raise_line);

  void SetAudioSink(AudioSink* sink) { sink_ = sink; }
  // Renders every output frame due up to the clock and hands it to the sink.
  void CatchUp();

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

 private:
  Scheduler& scheduler_;
  FaultLog& faults_;
  std::uint16_t base_port_;
  RaiseLine raise_line_;
  AudioSink* sink_ = nullptr;
};

}  // namespace vpc
