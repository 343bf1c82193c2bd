/*
 * Makes the folder with mkdtemp, which fills in a unique name within the string itself, and
 * removes it through the remove_all overload that reports errors without throwing, as suits a
 * destructor.
 */
#include "tools/modplay/temp_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace modplay {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "modplay-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder under " +
                             std::filesystem::temp_directory_path().string());
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace modplay
