/*
 * Finds the data file's folder by listing candidates in order and taking the first that holds it;
 * a given folder is the sole candidate, even when it fails.
 */
#include "host/data_folder.h"

#include <system_error>

namespace host {

bool HoldsDataFile(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_regular_file(folder / kDataFileName, error);
}

DataFolderChoice ChooseDataFolder(const std::optional<std::filesystem::path>& given) {
  DataFolderChoice choice;
  if (given) {
    choice.searched.push_back(*given);
    if (HoldsDataFile(*given)) choice.folder = *given;
    return choice;
  }
  std::error_code error;
  choice.searched.push_back(std::filesystem::current_path(error));
  // A successful call clears the error, so a failed current_path does not drop the executable's
  // folders.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    choice.searched.push_back(executable.parent_path());
    choice.searched.push_back(executable.parent_path().parent_path());
  }
  for (const std::filesystem::path& folder : choice.searched) {
    if (HoldsDataFile(folder)) {
      choice.folder = folder;
      break;
    }
  }
  return choice;
}

}  // namespace host
