// A run whose display does not answer (DISPLAY names no X server, no WAYLAND_DISPLAY): SDL would
// open an invisible window on its offscreen driver and the run would show nothing to nobody.
// It says so and records to a file instead, as with no display at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace host_tests {
namespace {

// A display number no X server on this machine listens on.
std::string UnusedDisplay() {
  for (int number = 7391;; ++number) {
    const std::string digits = std::to_string(number);
    if (!std::filesystem::exists(std::filesystem::path("/tmp/.X11-unix") / ("X" + digits))) {
      std::string display = ":";
      display += digits;
      return display;
    }
  }
}

TEST(NoDisplay, ADisplayThatDoesNotAnswerGivesARecordingNamedOnStderr) {
  const testing_support::TempFolder folder("host_tests_no_display");
  const std::string errors = (folder / "stderr.txt").string();
  const std::string display = UnusedDisplay();
  std::vector<std::string> arguments = {std::string(PROGRAM_FOLDER) + "/opening",
                                        "--data",
                                        SHOW_DATA_FOLDER,
                                        "--seconds",
                                        "0.2",
                                        "f",
                                        "o"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // PATH names a folder without ffmpeg: the recording is a Y4M and a WAV.
  std::string display_variable = "DISPLAY=" + display;
  std::string path_variable = "PATH=" + folder.path().string();
  // In the sanitizer build, SDL's look for a display leaves D-Bus's buffer behind; ours is
  // still checked.
  std::string leaks_variable = "LSAN_OPTIONS=suppressions=" SYSTEM_LIBRARY_LEAKS;
  std::vector<char*> env = {display_variable.data(), path_variable.data(), leaks_variable.data(),
                            nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::ifstream in(errors);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(status)) << said;
  EXPECT_EQ(WEXITSTATUS(status), 0) << said;
  EXPECT_NE(said.find("opening: cannot open a window (no display answers at DISPLAY=" + display +
                      "): recording to opening.y4m and opening.wav instead"),
            std::string::npos)
      << said;
  for (const char* name : {"opening.y4m", "opening.wav"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    EXPECT_GT(std::filesystem::file_size(folder / name), 44u) << name;
  }
}

}  // namespace
}  // namespace host_tests
