// The show's data file as a user may hand it over: spelt in capitals, or inside a file far larger
// than 4 GiB. The host finds it by DOS's own rule, and the programs read it where they read, so the
// memory a run takes does not grow with the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "support/temp_folder.h"

extern char** environ;

namespace host_tests {
namespace {

struct Exit {
  int status = -1;
  long peak_kib = 0;  // the run's largest resident memory
  std::string errors;
};

// Runs `rotozoom --seconds 1 f o` on `folder`: it catches up through the opening first, and each
// loads its module from its own place in the file.
Exit RunRotozoom(const std::filesystem::path& folder) {
  const std::string program = std::string(PROGRAM_FOLDER) + "/rotozoom";
  const std::string errors = (folder / "err.txt").string();
  std::vector<std::string> words = {"timeout",
                                    "-k",
                                    "10",
                                    "240",
                                    program,
                                    "--data",
                                    folder.string(),
                                    "--record",
                                    (folder / "run.y4m").string(),
                                    "--seconds",
                                    "1",
                                    "f",
                                    "o"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Exit exit;
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return exit;
  int status = 0;
  rusage usage{};
  // wait4's figures take in the children its child waited for, here the program under timeout.
  if (wait4(pid, &status, 0, &usage) != pid) return exit;
  exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  exit.peak_kib = usage.ru_maxrss;
  exit.errors = ReadAll(errors);
  return exit;
}

TEST(DataFileAsGiven, IsFoundInAnyCaseAndReadWhereTheProgramsReadWhateverItsSize) {
  struct Case {
    const char* name;
    const char* file_name;
    std::uintmax_t size;  // the show's data first, then a hole up to this size
  };
  const Case cases[] = {
      {"spelt in capitals", "VELDORAN.000", 0},
      {"4 GiB and 1000 bytes", "veldoran.000", (std::uintmax_t{1} << 32) + 1000},
      {"6 GB", "veldoran.000", 6'000'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing_support::TempFolder folder("host_tests_data_file");
    const std::filesystem::path data = folder / c.file_name;
    std::filesystem::copy_file(SHOW_DATA_FOLDER "/veldoran.000", data);
    if (c.size != 0) std::filesystem::resize_file(data, c.size);  // sparse: no room taken

    const Exit exit = RunRotozoom(folder.path());
    EXPECT_EQ(exit.status, 0) << exit.errors;
    EXPECT_NE(exit.errors.find("rotozoom: recorded 1.0 s"), std::string::npos) << exit.errors;
    // A copy of the file in memory would take gigabytes; a run takes some tens of megabytes, also
    // with sanitizers.
    EXPECT_LT(exit.peak_kib, 1024 * 1024) << "KiB";
  }
}

}  // namespace
}  // namespace host_tests
