// The window under a virtual X server: it opens, shows frames paced to the wall clock, hands a
// key to the PC's keyboard controller, ends the run when it is closed, and says once, at the
// start, that there is no sound when there is no sound device. The outer test runs
// this binary again under xvfb-run (with a time-out, so it can never hang the suite); the inner
// tests only run there.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/fan_out.h"
#include "host/pacer.h"
#include "host/starter.h"
#include "host/window_sink.h"
#include "platform/machine.h"
#include "support/temp_folder.h"
#include "test_programs.h"

extern char** environ;

namespace host_tests {
namespace {

constexpr const char* kInnerVariable = "HOST_TESTS_UNDER_XVFB";

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders = path;
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Pushes host events into SDL's queue after given numbers of shown frames: what a person at the
// keyboard or at the window's close button does.
class EventsAfterFrames : public vpc::DisplaySink {
 public:
  explicit EventsAfterFrames(std::vector<std::pair<int, SDL_Event>> events)
      : events_(std::move(events)) {}
  bool WantsPixels() const override { return false; }
  void Present(const vpc::VideoFrame&) override {
    ++frames_;
    for (auto& [after, event] : events_) {
      if (after == frames_) SDL_PushEvent(&event);
    }
  }

 private:
  std::vector<std::pair<int, SDL_Event>> events_;
  int frames_ = 0;
};

struct LiveRun {
  host::StarterReport report;
  std::uint64_t frames_shown = 0;
  vpc::Nanos virtual_time = 0;
  vpc::Nanos wall_time = 0;
};

LiveRun RunInWindow(const host::Catalog& catalog, std::vector<std::pair<int, SDL_Event>> events) {
  vpc::MachineConfig config;
  config.time_limit = 10 * vpc::kSecond;  // a backstop: the tests end far sooner
  vpc::Machine machine(config);
  std::string error;
  auto window = host::WindowSink::Open(
      {}, [&machine](std::uint8_t code) { machine.keyboard().Press(code); }, error);
  EXPECT_NE(window, nullptr) << error;
  LiveRun run;
  if (!window) return run;
  EventsAfterFrames poke(std::move(events));
  host::FanOutDisplay display;
  display.Add(window.get());
  display.Add(&poke);
  machine.SetDisplaySink(&display);
  machine.SetAudioSink(window.get());
  const vpc::Nanos start = host::WallClock::Now();
  run.report = host::Starter(machine, catalog).Run({{"live", "f o"}});
  run.wall_time = host::WallClock::Now() - start;
  run.virtual_time = machine.Now();
  run.frames_shown = window->frames_shown();
  window->Silence();
  return run;
}

class LiveWindowInner : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kInnerVariable) == nullptr) GTEST_SKIP() << "runs only under xvfb-run";
  }
};

TEST_F(LiveWindowInner, EscapeReachesTheProgramOnPort60h) {
  std::vector<std::uint8_t> codes;
  host::Catalog catalog;
  catalog.Add(
      "live", 2, Factory([&codes](vpc::Cpu& cpu) {
        SetMode13(cpu);
        for (const std::uint8_t wanted : {0x01, 0x81}) {  // Escape's make code, then its release
          while (cpu.In8(0x60) != wanted) WaitRetrace(cpu);
          codes.push_back(wanted);
        }
      }));
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_Event release = press;
  release.type = SDL_KEYUP;
  const LiveRun run = RunInWindow(catalog, {{20, press}, {30, release}});
  EXPECT_FALSE(run.report.stopped) << run.report.stop_reason;
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x01, 0x81}));
  EXPECT_GE(run.frames_shown, 30u);
}

TEST_F(LiveWindowInner, RunsOnTheWallClockAndEndsWhenTheWindowCloses) {
  host::Catalog catalog;
  catalog.Add("live", 2, Factory([](vpc::Cpu& cpu) {
                SetMode13(cpu);
                for (;;) WaitRetrace(cpu);
              }));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const LiveRun run = RunInWindow(catalog, {{140, quit}});  // two seconds of frames
  EXPECT_TRUE(run.report.stopped);
  EXPECT_EQ(run.report.stop_reason, "window closed");
  EXPECT_GE(run.frames_shown, 140u);
  EXPECT_LT(run.frames_shown, 150u);
  // Paced: two seconds of show take two seconds, give or take the first frame and a wake-up.
  EXPECT_NEAR(static_cast<double>(run.wall_time), static_cast<double>(run.virtual_time),
              0.1 * vpc::kSecond);
}

// A window run with no sound device: one line of its own says so as soon as the device fails to
// open, while the run goes on, and the sound library's own complaints stay off the terminal.
// ALSA with an empty configuration has no device, whatever the machine has.
TEST_F(LiveWindowInner, NoSoundIsSaidOnceAtTheStart) {
  const testing_support::TempFolder folder("host_tests_no_sound");
  std::ofstream(folder / "empty.conf") << "\n";
  std::vector<std::string> arguments = {std::string(PROGRAM_FOLDER) + "/opening",
                                        "--data",
                                        SHOW_DATA_FOLDER,
                                        "--seconds",
                                        "600",
                                        "f",
                                        "o"};
  std::vector<std::string> variables = {"SDL_AUDIODRIVER=alsa",
                                        "ALSA_CONFIG_PATH=" + (folder / "empty.conf").string()};
  for (const char* name : {"DISPLAY", "XAUTHORITY", "PATH"}) {
    if (const char* value = std::getenv(name)) variables.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> argv, env;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  for (std::string& variable : variables) env.push_back(variable.data());
  argv.push_back(nullptr);
  env.push_back(nullptr);
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  posix_spawn_file_actions_addclose(&actions, errors[0]);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(errors[1]);

  // What it says until the notice comes (at most 20 s, so a run that never says it fails).
  std::string said;
  const auto read_some = [&](int wait_ms) {
    pollfd ready{errors[0], POLLIN, 0};
    if (poll(&ready, 1, wait_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(errors[0], buffer, sizeof buffer);
    if (got <= 0) return false;
    said.append(buffer, static_cast<std::size_t>(got));
    return true;
  };
  for (int tick = 0; tick < 200 && said.find("no sound") == std::string::npos; ++tick) {
    read_some(100);
  }
  EXPECT_NE(said.find("opening: no sound ("), std::string::npos) << said;
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the run ended before it was stopped";
  kill(pid, SIGTERM);  // SDL makes it a close of the window
  while (read_some(60'000)) {
  }
  close(errors[0]);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << said;
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
  EXPECT_EQ(said.find("sound"), said.rfind("sound")) << said;
}

TEST(LiveWindow, OpensShowsAndClosesUnderXvfb) {
  if (std::getenv(kInnerVariable) != nullptr) GTEST_SKIP() << "this is the inner run";
  if (!OnPath("xvfb-run") || !OnPath("timeout")) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> arguments = {
      "timeout", "-k", "5", "60", "xvfb-run", "-a", "-s", "-screen 0 1024x768x24",
      // The X client and GL driver libraries keep a few allocations until exit, and dlclose their
      // modules so the leak checker cannot even name them: leaks are checked everywhere else.
      "env", std::string(kInnerVariable) + "=1", "SDL_AUDIODRIVER=dummy",
      "ASAN_OPTIONS=detect_leaks=0", self, "--gtest_filter=LiveWindowInner.*", "--gtest_brief=1"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, "timeout", nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the tests under xvfb-run failed (124: timed out)";
}

}  // namespace
}  // namespace host_tests
