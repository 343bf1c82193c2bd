/*
 * Builds the data file image and undoes its scrambling. BuildDataFile checks the module count,
 * then the sizes, and only then allocates, copies and masks, so a refusal never yields a partial
 * image. Descramble applies the same XOR, which is its own inverse.
 */
#include "tools/datafile/data_file_writer.h"

#include <algorithm>
#include <cstdio>

#include "player/data_file_layout.h"

namespace datafile {

std::vector<std::uint8_t> BuildDataFile(const std::vector<std::vector<std::uint8_t>>& modules,
                                        std::string* error) {
  if (modules.size() != kModuleOffsets.size()) {
    *error = "expected " + std::to_string(kModuleOffsets.size()) + " modules, got " +
             std::to_string(modules.size());
    return {};
  }
  // The last module has no successor, so no limit applies and its size sets the image's length.
  for (std::size_t i = 0; i + 1 < modules.size(); ++i) {
    // Relies on ascending offsets, since the unsigned difference would wrap otherwise.
    const std::size_t room = kModuleOffsets[i + 1] - kModuleOffsets[i];
    if (modules[i].size() > room) {
      char message[160];
      std::snprintf(message, sizeof message,
                    "module %zu is %zu bytes and overruns the next module's offset %u (room %zu)",
                    i + 1, modules[i].size(), kModuleOffsets[i + 1], room);
      *error = message;
      return {};
    }
  }
  // Gaps between modules stay zero before scrambling, so they read back as zeros too.
  std::vector<std::uint8_t> image(kModuleOffsets.back() + modules.back().size(), 0);
  for (std::size_t i = 0; i < modules.size(); ++i) {
    std::copy(modules[i].begin(), modules[i].end(), image.begin() + kModuleOffsets[i]);
  }
  for (std::uint8_t& byte : image) byte ^= kScrambleMask;
  return image;
}

std::vector<std::uint8_t> Descramble(const std::vector<std::uint8_t>& image, std::size_t offset,
                                     std::size_t size) {
  std::vector<std::uint8_t> plain;
  // Stops at the image's end: 10 bytes asked for at offset 95 of a 100-byte image yield 5.
  for (std::size_t i = offset; i < offset + size && i < image.size(); ++i) {
    plain.push_back(image[i] ^ kScrambleMask);
  }
  return plain;
}

}  // namespace datafile
