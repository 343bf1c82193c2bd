// The credits program keeps its two texts in ASCII and turns them into font codes in place when
// it starts, byte by byte up to and including the end marker. Each font has its own order for
// the punctuation; the overlay font has lower-case glyphs at the ASCII codes, the end scroller's
// has none, so its text is raised to capitals. Bytes without an entry (capitals, carriage return,
// line feed, the marker) stay as they are.
#pragma once

#include <cstdint>
#include <span>

namespace credits {

void ConvertOverlayText(std::span<std::uint8_t> text);
void ConvertScrollerText(std::span<std::uint8_t> text);

}  // namespace credits
