// The course of a song as the reference replayer (libopenmpt) plays it: the order position and row
// it reports, sampled between small blocks of rendering.
#pragma once

#include <cstdint>
#include <vector>

namespace tools_test {

struct RowEntry {
  int position = 0;
  int row = 0;
  double seconds = 0;  // when the row began (to one rendering block)
  bool operator==(const RowEntry& other) const {
    return position == other.position && row == other.row;
  }
};

struct ReferenceTimeline {
  std::vector<RowEntry> rows;  // one entry per change of (position, row)
  double block_seconds = 0;    // resolution of the times
};

// Renders `seconds` of `module` (a plain image) at `rate_hz`, looping the song for ever.
ReferenceTimeline RenderReference(const std::vector<std::uint8_t>& module, double seconds,
                                  int rate_hz = 48000, int block_frames = 8);

}  // namespace tools_test
