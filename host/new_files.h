// Files a run writes, created so that no file already there is replaced unless the user asked for
// it. Checking a name and creating the file under it are one step (O_CREAT | O_EXCL), so a file
// that appears in the meantime is refused too, never replaced.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace host {

// What becomes of a file already under a name the run wants to write.
enum class Existing {
  kRefuse,        // nothing is written (a name the user gave)
  kNextFreeName,  // NAME-2.EXT, NAME-3.EXT, ...: the first number free for every file of the set
  kReplace,       // the file is replaced (the user said so)
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct NewFiles {
  std::vector<std::filesystem::path> paths;  // the names created (numbered if taken)
  std::vector<FileHandle> files;             // open for writing, one per path; empty on failure
  std::string error;                         // why not, when `files` is empty
  bool taken = false;                        // the failure is a name already in use (kRefuse)
};

// Creates a file under each of `paths`, all of them or none.
NewFiles CreateNewFiles(const std::vector<std::filesystem::path>& paths, Existing existing);

// Removes files the run created and will not keep (one already gone is no error).
void RemoveFiles(const std::vector<std::filesystem::path>& paths);

// The name a taken `path` moves on to: "dir/show.mp4" numbered 2 is "dir/show-2.mp4".
std::filesystem::path NumberedName(const std::filesystem::path& path, int number);

}  // namespace host
