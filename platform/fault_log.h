// What went wrong inside the PC, for tests and for the person watching: a program's bug must show up
// here, never as a crash of the host.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/time.h"

namespace vpc {

enum class Fault {
  kInvalidHandler,  // an interrupt reached a vector whose handler no longer exists
  kWildAddress,     // a memory access outside the megabyte
  kUnknownPort,     // a port no device answers (logged once per port)
  kDosError,        // a DOS call the PC does not provide
  kDeadlock,        // the program waits for something that can never change
  kOutOfRange,      // show code was handed values outside its limits and clipped or refused them
  kCount
};

const char* FaultName(Fault fault);

class FaultLog {
 public:
  struct Entry {
    Nanos time;
    Fault fault;
    std::string message;
  };

  void Record(Nanos time, Fault fault, std::string message);

  std::size_t Count(Fault fault) const { return counts_[static_cast<std::size_t>(fault)]; }
  // Every fault except unknown ports, which are worth a look but are not a program crash.
  std::size_t SeriousCount() const;
  const std::vector<Entry>& Entries() const { return entries_; }
  std::string Describe() const;

 private:
  static constexpr std::size_t kMaxEntries = 256;  // later faults are only counted
  std::array<std::size_t, static_cast<std::size_t>(Fault::kCount)> counts_{};
  std::vector<Entry> entries_;
};

}  // namespace vpc
