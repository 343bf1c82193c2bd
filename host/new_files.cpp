/*
 * Tries a whole set of names under one number at a time: the first name that fails undoes the
 * files made before it in that round. Only a taken name under kNextFreeName leads to another
 * round, with the next number.
 */
#include "host/new_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace host {

namespace {
constexpr int kLastNumber = 9999;

// Removes what one attempt created before a later name of its set failed.
void GiveBack(NewFiles& attempt) {
  // Closes the files before removing them; the emptied lists leave a failed attempt naming no
  // file.
  attempt.files.clear();
  RemoveFiles(attempt.paths);
  attempt.paths.clear();
}
}  // namespace

void RemoveFiles(const std::vector<std::filesystem::path>& paths) {
  for (const std::filesystem::path& path : paths) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
}

std::filesystem::path NumberedName(const std::filesystem::path& path, int number) {
  if (number <= 1) return path;
  std::filesystem::path numbered = path;
  // Only the last extension is split off: show.tar.gz numbered 2 becomes show.tar-2.gz.
  numbered.replace_filename(path.stem().string() + "-" + std::to_string(number) +
                            path.extension().string());
  return numbered;
}

NewFiles CreateNewFiles(const std::vector<std::filesystem::path>& paths, Existing existing) {
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | (existing == Existing::kReplace ? O_TRUNC : O_EXCL);
  for (int number = 1; number <= kLastNumber; ++number) {
    NewFiles attempt;
    bool taken = false;
    for (const std::filesystem::path& wanted : paths) {
      const std::filesystem::path path = NumberedName(wanted, number);
      const int fd = open(path.c_str(), flags, 0666);
      if (fd < 0) {
        // Saved first, since closing and removing files in GiveBack can change errno.
        const int error = errno;
        GiveBack(attempt);
        if (error == EEXIST) {
          taken = true;
          attempt.taken = existing == Existing::kRefuse;
          attempt.error = path.string() + " already exists";
        } else {
          attempt.error = "cannot create " + path.string() + ": " + std::strerror(error);
        }
        break;
      }
      std::FILE* file = fdopen(fd, "wb");
      if (file == nullptr) {
        close(fd);
        attempt.paths.push_back(path);
        GiveBack(attempt);
        attempt.error = "cannot create " + path.string() + ": " + std::strerror(errno);
        break;
      }
      attempt.paths.push_back(path);
      attempt.files.emplace_back(file);
    }
    // With a.mp4 free and a.png taken, round 1 creates and removes a.mp4, then round 2 tries
    // a-2.mp4 and a-2.png. An empty `paths` returns here in round 1, so paths.front() below has a
    // name to report.
    if (!attempt.files.empty() || !taken || existing != Existing::kNextFreeName) return attempt;
  }
  NewFiles none;
  none.error =
      "no free name for " + paths.front().string() + " up to number " + std::to_string(kLastNumber);
  return none;
}

}  // namespace host
