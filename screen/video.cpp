// Video mode, retrace wait and the DAC. Nothing here keeps state: every call talks to the ports.
#include <cstdint>

#include "screen/screen_library.h"

namespace screen {

namespace {
constexpr std::uint16_t kDacReadIndex = 0x3C7;
constexpr std::uint16_t kDacWriteIndex = 0x3C8;
constexpr std::uint16_t kDacData = 0x3C9;
constexpr std::uint16_t kInputStatus1 = 0x3DA;
constexpr std::uint8_t kVerticalRetrace = 0x08;

// One ramp term, base + (difference * position) / span, in the 16-bit signed arithmetic of the
// original routines: the product is taken modulo 2^16, the quotient truncates toward zero.
int RampTerm(int base, int difference, int position, int span) {
  const auto product = static_cast<std::int16_t>(difference * position);
  return base + product / span;
}
}  // namespace

void ScreenLibrary::SetVideoMode(std::uint8_t mode) {
  vpc::Registers regs;
  regs.ax = mode;  // AH = 00h: set mode
  cpu_.Int(0x10, regs);
}

void ScreenLibrary::WaitRetrace() {
  // A retrace already under way is let pass, so the call always returns at the start of one.
  cpu_.PollIn8(kInputStatus1, kVerticalRetrace, 0);
  cpu_.PollIn8(kInputStatus1, kVerticalRetrace, kVerticalRetrace);
}

void ScreenLibrary::SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                                std::uint8_t blue) {
  cpu_.Out8(kDacWriteIndex, index);
  cpu_.Out8(kDacData, red);
  cpu_.Out8(kDacData, green);
  cpu_.Out8(kDacData, blue);
}

void ScreenLibrary::GetDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green,
                                std::uint8_t& blue) {
  cpu_.Out8(kDacReadIndex, index);
  red = cpu_.In8(kDacData);
  green = cpu_.In8(kDacData);
  blue = cpu_.In8(kDacData);
}

void ScreenLibrary::SetDacGradient(std::uint8_t first, std::uint8_t last, std::uint8_t r1,
                                   std::uint8_t g1, std::uint8_t b1, std::uint8_t r2,
                                   std::uint8_t g2, std::uint8_t b2) {
  cpu_.Out8(kDacWriteIndex, first);
  if (first > last) return;
  const int from[3] = {r1, g1, b1};
  const int to[3] = {r2, g2, b2};
  const int span = first - last;  // zero or negative
  // The counter is wider than a byte so that a ramp ending at entry 255 stops there.
  for (int i = first; i <= last; ++i) {
    for (int c = 0; c < 3; ++c) {
      // A one-entry ramp gets the second colour and divides by nothing.
      const int value = span == 0 ? to[c] : RampTerm(to[c], from[c] - to[c], i - last, span);
      cpu_.Out8(kDacData, static_cast<std::uint8_t>(value));
    }
  }
}

void ScreenLibrary::SetDacMirrorGradient(std::uint8_t first, std::uint8_t last, std::uint8_t r1,
                                         std::uint8_t g1, std::uint8_t b1, std::uint8_t r2,
                                         std::uint8_t g2, std::uint8_t b2) {
  cpu_.Out8(kDacWriteIndex, first);
  if (first > last) return;  // no caller does this; like SetDacGradient, only the index is written
  const int mid = first + ((last - first) >> 1);
  const int c1[3] = {r1, g1, b1};
  const int c2[3] = {r2, g2, b2};
  if (mid == first) {
    // One or two entries: colour 2 at first, colour 1 at last, no division.
    for (int c = 0; c < 3; ++c) cpu_.Out8(kDacData, static_cast<std::uint8_t>(c2[c]));
    if (last != first) {
      for (int c = 0; c < 3; ++c) cpu_.Out8(kDacData, static_cast<std::uint8_t>(c1[c]));
    }
    return;
  }
  // Out from colour 1 to colour 2 at the middle (values lean toward colour 2), then back to
  // colour 1 at the last entry (values lean toward colour 1); the middle is written once.
  for (int j = first; j <= last; ++j) {
    for (int c = 0; c < 3; ++c) {
      const int value = j <= mid ? RampTerm(c2[c], c2[c] - c1[c], j - mid, mid - first)
                                 : RampTerm(c1[c], c2[c] - c1[c], j - last, mid - last);
      cpu_.Out8(kDacData, static_cast<std::uint8_t>(value));
    }
  }
}

}  // namespace screen
