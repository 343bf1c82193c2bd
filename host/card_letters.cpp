/*
 * Translates between the sound card's jumper settings and the letters on a program's command line,
 * and words the notices for letters that do not suit the card. The same port and line tests serve
 * both directions, so a letter made here also reads back. The notice functions first check that
 * the program would read the letters at all, and return nothing when there is nothing to tell.
 */
#include "host/card_letters.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace host {

namespace {
constexpr std::uint16_t kFirstPort = 0x210;
constexpr std::uint16_t kLastPort = 0x260;
constexpr char kFirstPortLetter = 'e';
constexpr int kIrqLetterBase = 100;
// The notice lists the usable lines and their letters in this order.
constexpr std::array<int, 7> kCardIrqs = {2, 3, 5, 7, 11, 12, 15};
constexpr int kProgramLines = 16;  // the letters a program takes: 'd' to 's'

// This and LineOf read the first character unchecked, so callers must rule out empty arguments
// first.
int PortIndexOf(std::string_view port_argument) { return port_argument[0] - kFirstPortLetter; }
int LineOf(std::string_view irq_argument) {
  return static_cast<unsigned char>(irq_argument[0]) - kIrqLetterBase;
}

// The card port a port letter names, if it names one.
std::optional<std::uint16_t> PortNamed(std::string_view port_argument) {
  // 'g' is index 2 and gives 230h; 'k' is index 6 and gives 270h, past the last port, so it names
  // none.
  const int index = PortIndexOf(port_argument);
  const auto port = static_cast<std::uint16_t>(kFirstPort + 0x10 * index);
  if (index < 0 || !IsCardPort(port)) return std::nullopt;
  return port;
}

// A command line the program reads the letters of: any other it refuses before it touches the
// card.
bool ReadsLetters(const std::vector<std::string>& arguments, int argument_count) {
  // The test for two arguments stands apart from the count because a program may take fewer, and
  // it must come before the two are indexed.
  return static_cast<int>(arguments.size()) == argument_count && arguments.size() >= 2 &&
         !arguments[0].empty() && !arguments[1].empty();
}

std::string Hex(std::uint16_t port) {
  char text[8];
  std::snprintf(text, sizeof text, "%Xh", port);
  return text;
}
}  // namespace

bool IsCardPort(std::uint16_t port) {
  // The low four bits must be zero: 225h is in range but is no base port.
  return port >= kFirstPort && port <= kLastPort && (port & 0xF) == 0;
}

bool IsCardIrq(int irq) {
  return std::find(kCardIrqs.begin(), kCardIrqs.end(), irq) != kCardIrqs.end();
}

std::optional<char> PortLetter(std::uint16_t port) {
  if (!IsCardPort(port)) return std::nullopt;
  // 230h is two steps above 210h, which gives 'g'.
  return static_cast<char>(kFirstPortLetter + (port - kFirstPort) / 0x10);
}

std::optional<char> IrqLetter(int irq) {
  if (!IsCardIrq(irq)) return std::nullopt;
  return static_cast<char>(kIrqLetterBase + irq);
}

std::optional<CardJumpers> DecodeCardLetters(std::string_view port_argument,
                                             std::string_view irq_argument) {
  // Must precede the two reads below, which take the first character of each.
  if (port_argument.empty() || irq_argument.empty()) return std::nullopt;
  const auto port = PortNamed(port_argument);
  const int irq = LineOf(irq_argument);
  if (!port || !IsCardIrq(irq)) return std::nullopt;
  return CardJumpers{*port, irq};
}

std::optional<std::string> UnraisableLineNotice(const std::vector<std::string>& arguments,
                                                int argument_count) {
  // A port letter that names no card port ends it here, whatever the interrupt letter is.
  if (!ReadsLetters(arguments, argument_count) || !PortNamed(arguments[0])) return std::nullopt;
  const int line = LineOf(arguments[1]);
  if (line < 0 || line >= kProgramLines || IsCardIrq(line)) return std::nullopt;
  std::string lines;
  std::string letters;
  for (const int usable : kCardIrqs) {
    if (!lines.empty()) {
      lines += ' ';
      letters += ' ';
    }
    lines += std::to_string(usable);
    // The optional always holds a letter here, since the line comes from the same table IrqLetter
    // checks.
    letters += *IrqLetter(usable);
  }
  std::string notice = "interrupt letter '";
  notice += arguments[1][0];
  notice += "' asks for line " + std::to_string(line);
  notice += ", which the card cannot raise (it can use lines " + lines + ", letters " + letters;
  notice += "): the music never starts and the program waits for it until the window is closed, ";
  notice += "Ctrl-C or --seconds ends the run";
  return notice;
}

std::optional<std::string> CardMismatchNotice(const std::vector<std::string>& arguments,
                                              int argument_count, const CardJumpers& card) {
  if (!ReadsLetters(arguments, argument_count)) return std::nullopt;
  // Letters the program refuses, or a line the card cannot raise, have notices of their own.
  const auto port = PortNamed(arguments[0]);
  const int line = LineOf(arguments[1]);
  std::string notice;
  if (port && *port != card.port) {
    notice = "port letter '" + arguments[0].substr(0, 1) + "' asks for " + Hex(*port) +
             ", but the card is at " + Hex(card.port) +
             " (--card-port places the card, not the letter): the programs will not find it and "
             "their music never starts";
  }
  // The card's line is chosen by the program through a register, so the letter wins.
  if (IsCardIrq(line) && line != card.irq) {
    // The separator is added only when the port half is already there.
    notice += notice.empty() ? "" : "; ";
    notice += "interrupt letter '" + arguments[1].substr(0, 1) + "' asks for line " +
              std::to_string(line) + ", not line " + std::to_string(card.irq) +
              " (--card-irq): the programs set the card to the line their letter names";
  }
  // Empty when each letter either matches the card or names no setting it has.
  if (notice.empty()) return std::nullopt;
  return notice;
}

}  // namespace host
