// The letters a starter puts on a part program's command line for the sound card's jumpers. A
// program takes only the first character of each: the port letter indexes a table of base ports
// from 'e' (210h) to 'j' (260h), and the interrupt letter is 100 plus the line ('o' is line 11).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct CardJumpers {
  std::uint16_t port = 0x220;
  int irq = 11;
};

// The base ports the card's jumpers offer: 210h to 260h in steps of 10h.
bool IsCardPort(std::uint16_t port);
// The interrupt lines the card can be jumpered to.
bool IsCardIrq(int irq);

std::optional<char> PortLetter(std::uint16_t port);
std::optional<char> IrqLetter(int irq);
// Reads the jumpers back from a command line's first two arguments, if they name a valid setting.
std::optional<CardJumpers> DecodeCardLetters(std::string_view port_argument,
                                             std::string_view irq_argument);

// When a program's command line (`argument_count` arguments) is one it accepts but its interrupt
// letter asks for a line the card cannot raise (0, 1, 4, 6, 8, 9, 10, 13, 14), the one-line
// notice a user needs: the program will wait for music that never comes.
std::optional<std::string> UnraisableLineNotice(const std::vector<std::string>& arguments,
                                                int argument_count);

// When a command line the program accepts names a port or a line other than the card's jumpers
// (--card-port, --card-irq), the one-line notice a user needs: at another port the program
// drives a card that is not there and waits for music that never comes; another line it sets
// on the card itself.
std::optional<std::string> CardMismatchNotice(const std::vector<std::string>& arguments,
                                              int argument_count, const CardJumpers& card);

}  // namespace host
