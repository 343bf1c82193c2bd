// Nearest-neighbour scaling of a frame into a rectangle of a 32-bit pixel buffer, for window
// back ends without a GPU to do it: a row that repeats the one above is a plain copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The largest 4:3 rectangle centred in a `width` by `height` area.
Rect FourByThree(int width, int height);

class NearestScaler {
 public:
  // Scales `source` (source_width by source_height, row-major) into `target` at `area`;
  // `pitch_bytes` is the distance between target rows.
  void Scale(const std::uint32_t* source, int source_width, int source_height, std::uint8_t* target,
             std::size_t pitch_bytes, const Rect& area);

 private:
  std::vector<int> columns_;  // source column of each target column, cached per geometry
  int cached_source_width_ = -1, cached_target_width_ = -1;
};

}  // namespace host
