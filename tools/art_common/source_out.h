#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct NamedBlob {
  std::string name;  // identifier of a const std::array<uint8_t, N> in the target namespace
  std::string comment;
  std::vector<uint8_t> bytes;
};

// Writes `<stem>.h` with the declarations and `<stem>.cpp` with the arrays, in namespace
// `target_namespace`, marked as made by `generator`. Returns false on a write error.
bool WriteSources(const std::string& stem, const std::string& generator,
                  const std::string& target_namespace, const std::vector<NamedBlob>& blobs);

}  // namespace art
