#include <cstdio>
#include <cstdlib>

#include "art.h"

namespace art::opening {

// Word choice is tuned so that each line's pixel width, with the font's fixed widths, centres
// at the x positions the opening was laid out for.
std::vector<std::string> NoticeLines() {
  return {
      "HELLO, THIS IS MOTHGLASS..",       //
      "THIS DISK IS MADE FOR A DOS",      //
      "PC WITH A SOUND CARD.",            //
      "EVERY LINE WE SHOW",               //
      "IS DRAWN HERE SO",                 //
      "DOUSE THE LAMP AND",               //
      "CRANK THE MUSIC UP, NOW!",         //
      "ENJOY THE LIGHTS.",                //
      "LANTERNFALL, OUR FIRST SHOW....",  //
  };
}

// The eighth slot is a spare line of blanks behind the seven that are typed.
std::vector<std::string> LogoTextLines() {
  return {
      "A TALE IN SOUND",       //
      "DOTS, FROM MOTHGLASS",  //
      "TO THE EYE,",           //
      "WHILE THE LAMPS SINK",  //
      "DOWN TO THE RIVER",     //
      "CARRY OUR LIGHT",       //
      "SEE YA...",             //
      "           ",           //
  };
}

uint8_t FontCode(char c) {
  if (c == ' ') return 64;
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c);
  switch (c) {
    case '.':
      return 91;
    case ',':
      return 92;
    case ':':
      return 93;
    case '!':
      return 94;
    case '\'':
      return 95;
    default:
      return 0;
  }
}

std::vector<uint8_t> EncodeSlots(const std::vector<std::string>& lines, int slots) {
  std::vector<uint8_t> out(static_cast<size_t>(slots) * kTextSlotBytes, 0);
  if (static_cast<int>(lines.size()) > slots) {
    std::fprintf(stderr, "opening_art: %zu lines for %d slots\n", lines.size(), slots);
    std::exit(1);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line.size() > kTextSlotBytes - 1) {
      std::fprintf(stderr, "opening_art: line %zu does not fit a slot\n", i);
      std::exit(1);
    }
    uint8_t* slot = &out[i * kTextSlotBytes];
    slot[0] = static_cast<uint8_t>(line.size());
    for (size_t k = 0; k < line.size(); ++k) {
      const uint8_t code = FontCode(line[k]);
      if (code == 0) {
        std::fprintf(stderr, "opening_art: no glyph for '%c' in line %zu\n", line[k], i);
        std::exit(1);
      }
      slot[1 + k] = code;
    }
  }
  return out;
}

}  // namespace art::opening
