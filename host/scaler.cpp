/*
 * Fits a 4:3 picture into a larger pixel buffer on the CPU. The rectangle arithmetic decides where
 * the picture goes, and the scaler fills such a rectangle line by line, taking the nearest source
 * pixel at or before each target position. The table of source columns survives between calls,
 * while the source row is worked out afresh for each line.
 */
#include "host/scaler.h"

#include <cstring>

namespace host {

Rect FourByThree(int width, int height) {
  Rect rect;
  if (width * 3 > height * 4) {  // wider than 4:3: bars left and right
    rect.height = height;
    rect.width = height * 4 / 3;
  } else {
    rect.width = width;
    rect.height = width * 3 / 4;
  }
  // 1920 by 1080 gives 1440 by 1080 at x 240, and 800 by 800 gives 800 by 600 at y 100. An odd
  // remainder leaves its extra pixel on the right or at the bottom.
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

void NearestScaler::Scale(const std::uint32_t* source, int source_width, int source_height,
                          std::uint8_t* target, std::size_t pitch_bytes, const Rect& area) {
  if (area.width <= 0 || area.height <= 0 || source_width <= 0 || source_height <= 0) return;
  // Only the two widths key the table, because the heights play no part in it.
  if (cached_source_width_ != source_width || cached_target_width_ != area.width) {
    columns_.resize(static_cast<std::size_t>(area.width));
    for (int x = 0; x < area.width; ++x) {
      // The 64-bit product cannot overflow, and x below area.width keeps the result below
      // source_width: going from 320 to 960 columns, x 959 reads column 319.
      columns_[static_cast<std::size_t>(x)] =
          static_cast<int>(static_cast<std::int64_t>(x) * source_width / area.width);
    }
    cached_source_width_ = source_width;
    cached_target_width_ = area.width;
  }
  const std::size_t row_bytes = static_cast<std::size_t>(area.width) * sizeof(std::uint32_t);
  const std::size_t source_row_bytes =
      static_cast<std::size_t>(source_width) * sizeof(std::uint32_t);
  // No real row is -1, so the first line is scaled and previous_target is set before it is read.
  int previous_row = -1;
  const std::uint32_t* previous_from = nullptr;
  std::uint8_t* previous_target = nullptr;
  for (int y = 0; y < area.height; ++y) {
    const int row = static_cast<int>(static_cast<std::int64_t>(y) * source_height / area.height);
    std::uint8_t* line = target + static_cast<std::size_t>(area.y + y) * pitch_bytes +
                         static_cast<std::size_t>(area.x) * sizeof(std::uint32_t);
    const std::uint32_t* from =
        source + static_cast<std::size_t>(row) * static_cast<std::size_t>(source_width);
    // Doubled scan lines repeat the source row above them: comparing is far cheaper than
    // scaling again.
    if (row == previous_row ||
        (previous_from != nullptr && std::memcmp(from, previous_from, source_row_bytes) == 0)) {
      std::memcpy(line, previous_target, row_bytes);
    } else {
      // Locals: the target's bytes could alias the area and the table as far as the compiler knows.
      auto* to = reinterpret_cast<std::uint32_t*>(line);
      const int* const columns = columns_.data();
      const int width = area.width;
      int x = 0;
      for (; x + 4 <= width; x += 4) {
        to[x] = from[columns[x]];
        to[x + 1] = from[columns[x + 1]];
        to[x + 2] = from[columns[x + 2]];
        to[x + 3] = from[columns[x + 3]];
      }
      for (; x < width; ++x) to[x] = from[columns[x]];
    }
    previous_row = row;
    previous_from = from;
    previous_target = line;
  }
}

}  // namespace host
