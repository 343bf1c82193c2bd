/*
 * Counts each recorded fault by kind and keeps the first ones in full, so that totals come from
 * the counters and the readable listing from the kept entries.
 */
#include "platform/fault_log.h"

#include <cstdio>

namespace vpc {

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kInvalidHandler: return "invalid handler";
    case Fault::kWildAddress: return "wild address";
    case Fault::kUnknownPort: return "unknown port";
    case Fault::kDosError: return "DOS error";
    case Fault::kDeadlock: return "deadlock";
    case Fault::kOutOfRange: return "out of range";
    case Fault::kCount: break;
  }
  return "?";
}

void FaultLog::Record(Nanos time, Fault fault, std::string message) {
  // The counter goes up even when the list is full: after 300 faults the counts add up to 300, but
  // only the first 256 have an entry.
  ++counts_[static_cast<std::size_t>(fault)];
  if (entries_.size() < kMaxEntries) entries_.push_back(Entry{time, fault, std::move(message)});
}

std::size_t FaultLog::SeriousCount() const {
  std::size_t total = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    if (static_cast<Fault>(i) != Fault::kUnknownPort) total += counts_[i];
  }
  return total;
}

std::string FaultLog::Describe() const {
  std::string text;
  char line[96];
  for (const Entry& e : entries_) {
    std::snprintf(line, sizeof line, "%.6f s %s: ", static_cast<double>(e.time) / kSecond,
                  FaultName(e.fault));
    text += line;
    text += e.message;
    text += '\n';
  }
  return text;
}

}  // namespace vpc
