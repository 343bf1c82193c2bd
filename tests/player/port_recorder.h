// A device that sits in front of another on some ports and keeps a log of every access, so a test
// can check the order in which the player talks to the card and the interrupt controllers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/port_device.h"

namespace player_test {

struct PortAccess {
  std::uint16_t port = 0;
  std::uint8_t value = 0;
  bool write = false;
  bool operator==(const PortAccess&) const = default;
};

class PortRecorder : public vpc::PortDevice {
 public:
  explicit PortRecorder(vpc::PortDevice& inner) : inner_(inner) {}
  // Puts the recorder in front of the inner device on ports [first, last] of `machine`.
  PortRecorder& Cover(vpc::Machine& machine, std::uint16_t first, std::uint16_t last) {
    machine.MapPorts(first, last, this);
    return *this;
  }

  std::uint8_t In(std::uint16_t port) override {
    const std::uint8_t value = inner_.In(port);
    if (recording) log.push_back({port, value, false});
    return value;
  }
  void Out(std::uint16_t port, std::uint8_t value) override {
    if (recording) log.push_back({port, value, true});
    inner_.Out(port, value);
  }
  vpc::Nanos NextChange(std::uint16_t port, vpc::Nanos now) override {
    return inner_.NextChange(port, now);
  }

  bool recording = false;
  std::vector<PortAccess> log;

 private:
  vpc::PortDevice& inner_;
};

// The card accesses of a log as register writes, one text per write: "v0 0D=03" for a byte,
// "v0 07=4E20w" for a word through 3x4/3x5, "delay" for six reads of 2x0 in a row. Voice selects
// and register selects show only in the writes they lead to.
std::vector<std::string> CardWrites(const std::vector<PortAccess>& log, std::uint16_t base);

}  // namespace player_test
