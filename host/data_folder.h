// Where DOS's current directory is on the host: the folder that holds the show's data file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

inline constexpr const char* kDataFileName = "veldoran.000";

struct DataFolderChoice {
  std::filesystem::path folder;  // the chosen folder (empty if none holds the file)
  std::vector<std::filesystem::path> searched;
};

// `given` (--data) wins as it is; otherwise the current directory if it holds the data file, else
// the executable's own folder and then its parent, so that a build tree runs as it is.
DataFolderChoice ChooseDataFolder(const std::optional<std::filesystem::path>& given);
// Whether DOS in `folder` opens a data file, spelt in any case (vpc::FindDosFile).
bool HoldsDataFile(const std::filesystem::path& folder);

}  // namespace host
