/*
 * Rewrites ASCII text in place through one shared loop; the two entry points differ only in the
 * code column they pick and in whether lower case is raised. Each text must be converted once
 * only, since a scroller dash becomes 97, which a second pass would raise to 65.
 */
#include "parts/credits/credits_texts.h"

#include <array>

#include "font_widths.h"

namespace credits {

namespace {

struct Mapping {
  std::uint8_t ascii;
  std::uint8_t overlay;   // 0: unchanged
  std::uint8_t scroller;  // 0: unchanged
};

constexpr std::array<Mapping, 8> kPunctuation = {{
    {' ', 64, 64},
    {'-', 91, 97},
    {':', 92, 93},
    {'.', 93, 91},
    {',', 94, 92},
    {'/', 95, 96},
    {'!', 96, 94},
    {'\'', 0, 95},
}};

template <typename Pick>
void Convert(std::span<std::uint8_t> text, Pick pick, bool raise_lower_case) {
  for (std::uint8_t& byte : text) {
    const std::uint8_t ascii = byte;
    for (const Mapping& m : kPunctuation) {
      const std::uint8_t code = pick(m);
      if (m.ascii == ascii && code != 0) byte = code;
    }
    // Tests the saved character, not the byte just written: a dash now stored as 97 equals 'a'.
    if (raise_lower_case && ascii >= 'a' && ascii <= 'z')
      byte = static_cast<std::uint8_t>(ascii - 0x20);
    if (ascii == kEndMarker) return;
  }
}

}  // namespace

void ConvertOverlayText(std::span<std::uint8_t> text) {
  Convert(
      text, [](const Mapping& m) { return m.overlay; }, false);
}

void ConvertScrollerText(std::span<std::uint8_t> text) {
  Convert(
      text, [](const Mapping& m) { return m.scroller; }, true);
}

}  // namespace credits
