// What a run left in a file, byte for byte, for the tests that look inside it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace host_tests {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace host_tests
