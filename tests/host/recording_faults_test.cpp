// A recording that cannot go on: the real opening executable writing into a file-size limit, or
// into an encoder that stops reading or reads too slowly for the run ever to end by itself. The
// run ends with its reason and a note of what is left, the files hold whole frames and a true
// WAV header, and a signal ends a run that waits on its encoder. Every wait here is bounded, so
// a run that hangs fails the test instead of the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "file_bytes.h"
#include "host/ffmpeg_pipe.h"
#include "host/wav_writer.h"
#include "support/temp_folder.h"

namespace host_tests {
namespace {

// Far longer than any of these runs takes, so only a run that hangs reaches it.
constexpr int kBoundSeconds = 60;

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

struct Child {
  pid_t pid = -1;
  std::filesystem::path errors;
};

struct Ended {
  bool exited = false;  // false: killed by a signal, or by this test after kBoundSeconds
  int status = -1;
  std::string errors;
};

// Runs the opening executable in `folder` (its output goes there), with `path` as PATH and, if
// `file_limit` is not 0, that many bytes as the largest file it may write.
Child StartOpening(const std::filesystem::path& folder, std::vector<std::string> arguments,
                   const std::string& path, rlim_t file_limit) {
  Child child;
  child.errors = folder / "stderr.txt";
  arguments.insert(arguments.begin(),
                   {std::string(PROGRAM_FOLDER) + "/opening", "--data", SHOW_DATA_FOLDER});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::string path_variable = "PATH=" + path;
  std::vector<char*> env = {path_variable.data(), nullptr};
  const int errors = open(child.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  child.pid = fork();
  if (child.pid == 0) {
    // Only calls that are safe between fork and exec from here on.
    const rlimit limit{file_limit, file_limit};
    if ((file_limit == 0 || setrlimit(RLIMIT_FSIZE, &limit) == 0) && chdir(folder.c_str()) == 0 &&
        dup2(errors, 2) == 2) {
      execve(argv[0], argv.data(), env.data());
    }
    _exit(127);
  }
  close(errors);
  return child;
}

Ended WaitBounded(const Child& child) {
  Ended ended;
  int status = 0;
  pid_t done = 0;
  for (int tick = 0; tick < kBoundSeconds * 20 && done == 0; ++tick) {
    done = waitpid(child.pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (done == 0) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &status, 0);
    ADD_FAILURE() << "the run was still going after " << kBoundSeconds << " s";
  }
  ended.exited = done == child.pid && WIFEXITED(status);
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  ended.errors = ReadAll(child.errors);
  return ended;
}

// A folder holding an "ffmpeg" made of a shell script, found first on PATH.
std::string PathWithEncoder(const std::filesystem::path& folder, const std::string& script) {
  const std::filesystem::path bin = folder / "encoder";
  std::filesystem::create_directory(bin);
  std::ofstream(bin / "ffmpeg") << "#!/bin/sh\n" << script;
  std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  return bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

// Without an ffmpeg on PATH the recording is a Y4M and a WAV.
TEST(RecordingFaults, AFileSizeLimitEndsTheRunWithWholeFramesAndATrueWavHeader) {
  const testing_support::TempFolder folder("host_tests_file_limit");
  constexpr rlim_t kLimit = 3'000'000;  // a few frames
  const Ended run = WaitBounded(StartOpening(
      folder.path(), {"--record", "take.y4m", "--seconds", "5", "f", "o"}, folder.path(), kLimit));
  ASSERT_TRUE(run.exited) << "status " << run.status << "\n" << run.errors;
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_NE(run.errors.find("recording failed: writing take.y4m: File too large"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("left on disk: take.y4m ("), std::string::npos) << run.errors;

  const std::string video = ReadAll(folder / "take.y4m");
  const std::size_t header = video.find('\n') + 1;
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(video.c_str(), "YUV4MPEG2 W%d H%d", &width, &height), 2)
      << video.substr(0, 80);
  const std::size_t frame = 6 + static_cast<std::size_t>(width) * height * 3;
  ASSERT_GT(video.size(), header);
  EXPECT_EQ((video.size() - header) % frame, 0u) << video.size() << " bytes";
  const std::size_t frames = (video.size() - header) / frame;
  EXPECT_GE(frames, 1u);
  for (std::size_t i = 0; i < frames; ++i) {
    EXPECT_EQ(video.compare(header + i * frame, 6, "FRAME\n"), 0) << "frame " << i;
  }
  EXPECT_NE(run.errors.find("take.y4m (" + std::to_string(frames) + " whole frames"),
            std::string::npos)
      << run.errors;

  const std::string sound = ReadAll(folder / "take.wav");
  ASSERT_GE(sound.size(), 44u);
  EXPECT_EQ(Le32(sound, 4), sound.size() - 8);
  EXPECT_EQ(Le32(sound, 40), sound.size() - 44);
}

// The WAV itself at the limit, in a child of its own: the block that did not fit goes, and the
// header counts the whole frames that did.
TEST(RecordingFaults, AWavCutByTheFileSizeLimitKeepsATrueHeader) {
  const testing_support::TempFolder folder("host_tests_wav_limit");
  const std::filesystem::path wav = folder / "cut.wav";
  constexpr rlim_t kLimit = 10'002;  // the header, 2489 frames and half of the next
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    host::WavWriter writer(wav);
    const std::vector<std::int16_t> block(2 * 1000, 0x1234);
    for (int i = 0; i < 5; ++i) writer.Play(block.data(), 1000, 44100);
    const bool failed = !writer.Close() && writer.error() == "File too large";
    _exit(failed && writer.frames() == 2489 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer did not see the limit";
  const std::string sound = ReadAll(wav);
  EXPECT_EQ(sound.size(), 44u + 2489 * 4);
  EXPECT_EQ(Le32(sound, 4), sound.size() - 8);
  EXPECT_EQ(Le32(sound, 40), sound.size() - 44);
}

struct EncoderFault {
  const char* name;
  const char* script;  // the "ffmpeg" on PATH, or nullptr for the real one writing to /dev/full
  const char* said;
  const char* relayed = "";  // what the encoder said, passed on
};

void PrintTo(const EncoderFault& fault, std::ostream* out) { *out << fault.name; }

class EncoderFaults : public testing::TestWithParam<EncoderFault> {};

// An encoder that takes nothing more ends the run with its reason, exit status 1.
TEST_P(EncoderFaults, EndTheRunWithTheirReason) {
  const EncoderFault& fault = GetParam();
  const testing_support::TempFolder folder("host_tests_encoder_fault");
  std::string path;
  if (fault.script != nullptr) {
    path = PathWithEncoder(folder.path(), fault.script);
  } else {
    if (!host::FfmpegAvailable()) GTEST_SKIP() << "ffmpeg is not installed";
    path = std::getenv("PATH");
    std::filesystem::create_symlink("/dev/full", folder / "take.mp4");
  }
  const Ended run = WaitBounded(
      StartOpening(folder.path(),
                   {"--record", "take.mp4", "--overwrite", "--seconds", "20", "f", "o"}, path, 0));
  ASSERT_TRUE(run.exited) << "status " << run.status << "\n" << run.errors;
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_NE(run.errors.find(fault.said), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(fault.relayed), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("on disk"), std::string::npos) << run.errors;
}

const EncoderFault kEncoderFaults[] = {
    // Either of the two ways the run can meet it: ffmpeg exits before the show has filled its
    // pipes, or it stops reading and waits for them to close.
    {"RealFfmpegOntoAFullDevice", nullptr, "opening: recording failed: ffmpeg "},
    // As ffmpeg does when its output fails: it says why, and waits for its inputs to end.
    {"ReaderThatStops", "echo 'its disk is full' >&2\nexec sleep 600\n",
     "opening: recording failed: ffmpeg took no pictures for 700 ms after its error; it has "
     "stopped reading",
     "its disk is full\n"},
    {"ReaderThatExits", "exit 0\n", "recording failed: ffmpeg has stopped taking"},
};

INSTANTIATE_TEST_SUITE_P(Faults, EncoderFaults, testing::ValuesIn(kEncoderFaults),
                         [](const testing::TestParamInfo<EncoderFault>& info) {
                           return info.param.name;
                         });

// An encoder that takes a page of pictures every 0.2 s never stops long enough to count as failed,
// and holds a run in its write for as long as that write lasts. SIGTERM ends the run there, and the
// encoder still gets the end of its input (it drains its pictures and exits when its sound ends).
TEST(RecordingFaults, SigtermEndsARunBlockedOnItsEncoder) {
  const testing_support::TempFolder folder("host_tests_encoder_signal");
  const std::string path =
      PathWithEncoder(folder.path(),
                      "touch started\n"
                      "until timeout 0.2 dd bs=4096 count=1 <&3 2>&1 >/dev/null"
                      " | grep -q '^0+0 records in'; do\n"
                      "  dd bs=4096 count=1 of=/dev/null 2>/dev/null\n"
                      "done\n"
                      "exec cat >/dev/null\n");
  const Child child =
      StartOpening(folder.path(), {"--record", "take.mp4", "--seconds", "600", "f", "o"}, path, 0);
  for (int tick = 0; tick < kBoundSeconds * 20 && !std::filesystem::exists(folder / "started");
       ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(std::filesystem::exists(folder / "started"));
  kill(child.pid, SIGTERM);
  const Ended run = WaitBounded(child);
  ASSERT_TRUE(run.exited) << "status " << run.status << "\n" << run.errors;
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.errors;
  EXPECT_NE(run.errors.find("interrupted"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace host_tests
