// A device on the I/O bus. The machine calls it at the current virtual time, after the scheduler
// has fired every event up to that time; a device with output that runs on its own (the beam, the
// synthesizer) brings that output up to the clock first.
#pragma once

#include <cstdint>

#include "platform/time.h"

namespace vpc {

class PortDevice {
 public:
  virtual ~PortDevice() = default;

  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;

  // Earliest time after `now` at which In(port) could answer differently although nobody writes
  // to the device meanwhile (a beam edge, a countdown). Changes caused by the device's own armed
  // events need not be reported: the machine never skips past an armed event.
  virtual Nanos NextChange(std::uint16_t /*port*/, Nanos /*now*/) { return kNever; }
  // The same for the bits of `mask` alone: a device whose other bits move faster (a status port)
  // can answer later than NextChange, so a wait for those bits skips the other bits' edges.
  virtual Nanos NextChangeOfBits(std::uint16_t port, Nanos now, std::uint8_t /*mask*/) {
    return NextChange(port, now);
  }
};

}  // namespace vpc
