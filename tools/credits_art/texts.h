#pragma once

#include <string>
#include <vector>

namespace credits_art {

// The two texts line by line, before any storage encoding: the credits that roll over the
// zoomer, and the end scroller's long text.
const std::vector<std::string>& OverlayLines();
const std::vector<std::string>& ScrollerLines();

}  // namespace credits_art
