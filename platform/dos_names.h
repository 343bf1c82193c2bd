// Which host file a DOS file name stands for in a folder. DOS compares names without regard to
// case, and a host folder may hold more than one spelling of a name: the one spelt exactly as
// asked wins, else the first of the others in byte order of their names. Directory order plays
// no part, so every run, and the host when it looks for a file before DOS opens it, picks the
// same file on any file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vpc {

// A regular file (or a link to one) in `folder` whose name matches `name`, a bare file name, in
// DOS's way; nullopt when there is none.
std::optional<std::filesystem::path> FindDosFile(const std::filesystem::path& folder,
                                                 std::string_view name);

}  // namespace vpc
