// asset_checksums --compare TABLE FILE... | --write TABLE FILE...
// One checksum for every asset the makers generate, against the table that pins them. A maker's
// numbers come from floating point and the C library's functions, so another compiler or C
// library could change a height or a colour without anyone asking; the pinned table turns such a
// drift into a failing test, and a deliberate change into a reviewed rewrite of the table.
//
// A generated source (<program>_assets_data.cpp) gives one line per array it defines; any other
// file (a music module, the data file) one line for the whole file. A line is
//   <group> <name> <bytes> <FNV-1a 64 of the bytes, hex>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::size_t bytes = 0;
  std::uint64_t hash = 0;
};
using Table = std::map<std::string, Entry>;  // "<group> <name>"

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001B3ull;
  return hash;
}

std::string ReadAll(const std::filesystem::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The arrays of a source written by the makers: "const std::array<uint8_t, N> kName = {", then
// the N bytes as decimal numbers, then "};".
bool ReadArrays(const std::string& group, const std::string& text, Table& table,
                std::string& error) {
  static const std::string kStart = "const std::array<uint8_t, ";
  std::size_t at = 0;
  while ((at = text.find(kStart, at)) != std::string::npos) {
    at += kStart.size();
    std::size_t declared = 0;
    char name[128] = {};
    int used = 0;
    if (std::sscanf(text.c_str() + at, "%zu> %127s = {%n", &declared, name, &used) != 2 ||
        used == 0) {
      error = group + ": an array declaration it cannot read";
      return false;
    }
    at += static_cast<std::size_t>(used);
    const std::size_t end = text.find("};", at);
    if (end == std::string::npos) {
      error = group + " " + name + ": no end";
      return false;
    }
    std::vector<std::uint8_t> bytes;
    std::istringstream numbers(text.substr(at, end - at));
    for (std::string item; std::getline(numbers, item, ',');) {
      if (item.find_first_not_of(" \n") == std::string::npos) continue;
      const unsigned long value = std::stoul(item);
      if (value > 255) {
        error = group + " " + name + ": a byte of " + std::to_string(value);
        return false;
      }
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
    if (bytes.size() != declared) {
      error = group + " " + name + ": " + std::to_string(bytes.size()) + " bytes for " +
              std::to_string(declared);
      return false;
    }
    table[group + " " + name] = {bytes.size(), Fnv1a(bytes)};
    at = end;
  }
  return true;
}

bool Measure(const std::vector<std::filesystem::path>& files, Table& table, std::string& error) {
  static const std::string kSourceEnd = "_assets_data.cpp";
  for (const std::filesystem::path& file : files) {
    bool ok = false;
    const std::string text = ReadAll(file, ok);
    if (!ok) {
      error = "cannot read " + file.string();
      return false;
    }
    const std::string name = file.filename().string();
    if (name.size() > kSourceEnd.size() &&
        name.compare(name.size() - kSourceEnd.size(), kSourceEnd.size(), kSourceEnd) == 0) {
      if (!ReadArrays(name.substr(0, name.size() - kSourceEnd.size()), text, table, error)) {
        return false;
      }
    } else {
      const std::vector<std::uint8_t> bytes(text.begin(), text.end());
      table["music " + name] = {bytes.size(), Fnv1a(bytes)};
    }
  }
  return true;
}

std::string Line(const std::string& key, const Entry& entry) {
  char tail[64];
  std::snprintf(tail, sizeof tail, " %zu %016" PRIx64, entry.bytes, entry.hash);
  return key + tail;
}

bool ReadTable(const std::filesystem::path& path, Table& table, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path.string();
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string group, name, hash;
    Entry entry;
    if (!(fields >> group >> name >> entry.bytes >> hash) || hash.size() != 16) {
      error = path.string() + ": a line it cannot read: " + line;
      return false;
    }
    entry.hash = std::stoull(hash, nullptr, 16);
    table[group + " " + name] = entry;
  }
  return true;
}

constexpr const char* kHeader =
    "# Checksums of every asset the makers generate (tests/assets/asset_checksums.cpp): group,\n"
    "# name, bytes, FNV-1a 64. Rewrite with tools/rewrite-asset-checksums.sh after a deliberate\n"
    "# change of content, and check in its diff that only the assets you meant to change moved.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (std::string(argv[1]) != "--compare" && std::string(argv[1]) != "--write")) {
    std::fprintf(stderr, "usage: asset_checksums --compare|--write TABLE FILE...\n");
    return 2;
  }
  const bool write = std::string(argv[1]) == "--write";
  const std::filesystem::path table_path = argv[2];
  const std::vector<std::filesystem::path> files(argv + 3, argv + argc);
  Table made;
  std::string error;
  if (!Measure(files, made, error)) {
    std::fprintf(stderr, "asset_checksums: %s\n", error.c_str());
    return 1;
  }
  if (write) {
    std::ofstream out(table_path);
    out << kHeader;
    for (const auto& [key, entry] : made) out << Line(key, entry) << '\n';
    out.close();
    if (!out) {
      std::fprintf(stderr, "asset_checksums: cannot write %s\n", table_path.c_str());
      return 1;
    }
    return 0;
  }
  Table pinned;
  if (!ReadTable(table_path, pinned, error)) {
    std::fprintf(stderr, "asset_checksums: %s\n", error.c_str());
    return 1;
  }
  int differences = 0;
  for (const auto& [key, entry] : made) {
    const auto found = pinned.find(key);
    if (found == pinned.end()) {
      std::printf("not in the table: %s\n", Line(key, entry).c_str());
      ++differences;
    } else if (found->second.bytes != entry.bytes || found->second.hash != entry.hash) {
      std::printf("changed: %s (the table has %s)\n", Line(key, entry).c_str(),
                  Line(key, found->second).c_str());
      ++differences;
    }
  }
  for (const auto& [key, entry] : pinned) {
    if (made.count(key) == 0) {
      std::printf("no longer made: %s\n", Line(key, entry).c_str());
      ++differences;
    }
  }
  if (differences > 0) {
    std::printf(
        "%d asset(s) differ from %s. A change nobody made (another compiler or C library) is a "
        "fault to fix; a deliberate one is pinned with tools/rewrite-asset-checksums.sh.\n",
        differences, table_path.c_str());
    return 1;
  }
  std::printf("%zu assets as pinned\n", made.size());
  return 0;
}
