#include "host/card_letters.h"

#include <algorithm>
#include <array>

namespace host {

namespace {
constexpr std::uint16_t kFirstPort = 0x210;
constexpr std::uint16_t kLastPort = 0x260;
constexpr char kFirstPortLetter = 'e';
constexpr int kIrqLetterBase = 100;
constexpr std::array<int, 7> kCardIrqs = {2, 3, 5, 7, 11, 12, 15};
}  // namespace

bool IsCardPort(std::uint16_t port) {
  return port >= kFirstPort && port <= kLastPort && (port & 0xF) == 0;
}

bool IsCardIrq(int irq) {
  return std::find(kCardIrqs.begin(), kCardIrqs.end(), irq) != kCardIrqs.end();
}

std::optional<char> PortLetter(std::uint16_t port) {
  if (!IsCardPort(port)) return std::nullopt;
  return static_cast<char>(kFirstPortLetter + (port - kFirstPort) / 0x10);
}

std::optional<char> IrqLetter(int irq) {
  if (!IsCardIrq(irq)) return std::nullopt;
  return static_cast<char>(kIrqLetterBase + irq);
}

std::optional<CardJumpers> DecodeCardLetters(std::string_view port_argument,
                                             std::string_view irq_argument) {
  if (port_argument.empty() || irq_argument.empty()) return std::nullopt;
  const int port_index = port_argument[0] - kFirstPortLetter;
  const int irq = static_cast<unsigned char>(irq_argument[0]) - kIrqLetterBase;
  const auto port = static_cast<std::uint16_t>(kFirstPort + 0x10 * port_index);
  if (port_index < 0 || !IsCardPort(port) || !IsCardIrq(irq)) return std::nullopt;
  return CardJumpers{port, irq};
}

}  // namespace host
