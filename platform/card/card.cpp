#include "platform/card/card.h"

#include <utility>

namespace vpc {

Card::Card(Scheduler& scheduler, FaultLog& faults, std::uint16_t base_port, RaiseLine raise_line)
    : scheduler_(scheduler), faults_(faults), base_port_(base_port),
      raise_line_(std::move(raise_line)) {}

void Card::CatchUp() {}
std::uint8_t Card::In(std::uint16_t) { return 0xFF; }
void Card::Out(std::uint16_t, std::uint8_t) {}

}  // namespace vpc
