/*
 * Carries out block moves and fills through the Cpu's own memory calls.
 */
#include "parts/frame/block_ops.h"

#include <vector>

namespace frame {

void BlockMove(vpc::Cpu& cpu, vpc::FarPtr source, vpc::FarPtr destination, std::size_t count) {
  // The whole source is read before the first write, so overlap in either direction cannot corrupt
  // it.
  std::vector<std::uint8_t> bytes(count);
  cpu.ReadBlock(source.segment, source.offset, bytes.data(), count);
  cpu.WriteBlock(destination.segment, destination.offset, bytes.data(), count);
}

void BlockFill(vpc::Cpu& cpu, vpc::FarPtr destination, std::uint8_t value, std::size_t count) {
  cpu.Fill(destination.segment, destination.offset, value, count);
}

}  // namespace frame
