/*
 * Lists the candidate folders first and then takes the first one that holds the data file, so the
 * order of the list is the order of preference.
 */
#include "host/data_folder.h"

#include <system_error>

#include "platform/dos_names.h"

namespace host {

bool HoldsDataFile(const std::filesystem::path& folder) {
  // The file the programs will open, found by DOS's own rule.
  return vpc::FindDosFile(folder, kDataFileName).has_value();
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
  // On success this call clears `error`, so a failed current_path above does not keep the
  // executable's folders out of the search.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    choice.searched.push_back(executable.parent_path());
    // An executable /b/host/show adds /b/host, then /b.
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
