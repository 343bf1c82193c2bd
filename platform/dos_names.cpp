/*
 * Tries the name exactly as given, then scans the folder for the smallest name that matches
 * without regard to ASCII case. A folder that cannot be opened gives no match.
 */
#include "platform/dos_names.h"

#include <string>
#include <system_error>

namespace vpc {

namespace {
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds only a to z, independent of the locale.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}
}  // namespace

std::optional<std::filesystem::path> FindDosFile(const std::filesystem::path& folder,
                                                 std::string_view name) {
  std::error_code error;
  if (std::filesystem::is_regular_file(folder / name, error)) return folder / name;
  std::optional<std::string> first;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string candidate = entry.path().filename().string();
    // With "Data.bin" and "DATA.BIN" present, "data.bin" picks "DATA.BIN", since capitals sort
    // first.
    if (!SameIgnoringCase(candidate, name) || (first && *first <= candidate)) continue;
    std::error_code type_error;
    if (entry.is_regular_file(type_error)) first = candidate;
  }
  if (!first) return std::nullopt;
  return folder / *first;
}

}  // namespace vpc
