// A run whose display does not answer (DISPLAY names no X server, no WAYLAND_DISPLAY): SDL would
// open an invisible window on its offscreen driver and the run would show nothing to nobody.
// It says so and records to a file instead, as with no display at all.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace host_tests {
namespace {

// A display over the loopback that nothing answers: display N is TCP port 6000 + N, and X servers
// here listen on no TCP port at all, but a port that takes a connection is passed over anyway.
std::string UnusedDisplay() {
  for (int number = 7391;; ++number) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool answered =
        connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    if (!answered) return "127.0.0.1:" + std::to_string(number);
  }
}

struct Case {
  const char* name;
  const char* in_the_way;  // a folder already under the default name, or ""
  const char* stem;        // the recording's name
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class NoDisplay : public ::testing::TestWithParam<Case> {};

TEST_P(NoDisplay, ADisplayThatDoesNotAnswerGivesARecordingNamedOnStderr) {
  const Case& c = GetParam();
  const testing_support::TempFolder folder("host_tests_no_display");
  if (*c.in_the_way != '\0') std::filesystem::create_directory(folder / c.in_the_way);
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
  const std::string stem = c.stem;
  EXPECT_NE(said.find("opening: cannot open a window (no display answers at DISPLAY=" + display +
                      "): recording to " + stem + ".y4m and " + stem + ".wav instead"),
            std::string::npos)
      << said;
  for (const std::string& name : {stem + ".y4m", stem + ".wav"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    EXPECT_GT(std::filesystem::file_size(folder / name), 44u) << name;
  }
}

// A folder under the default name is in the way like a file: the run moves on to the next number.
INSTANTIATE_TEST_SUITE_P(Names, NoDisplay,
                         ::testing::Values(Case{"Default", "", "opening"},
                                           Case{"FolderInTheWay", "opening.y4m", "opening-2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_tests
