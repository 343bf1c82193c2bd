#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rotozoom_art {

struct NamedBlob {
  std::string name;  // identifier of a const std::array<uint8_t, N> in rotozoom::data
  std::string comment;
  std::vector<uint8_t> bytes;
};

// Writes `<stem>.h` with the declarations and `<stem>.cpp` with the arrays. Returns false on
// a write error.
bool WriteSources(const std::string& stem, const std::vector<NamedBlob>& blobs);

}  // namespace rotozoom_art
