#include "host/ffmpeg_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

extern char** environ;

namespace host {

namespace {
constexpr int kPipeBytes = 1 << 20;  // the most an unprivileged process may ask for by default
}  // namespace

bool FfmpegAvailable() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate =
        std::filesystem::path(folder.empty() ? "." : folder) / "ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

// One end of a pipe into ffmpeg. A write that fails (ffmpeg died) fails the track for good.
class FfmpegPipe::PipeTrack : public VideoTrack, public AudioTrack {
 public:
  PipeTrack(int fd, std::size_t frame_bytes) : fd_(fd), frame_bytes_(frame_bytes) {}
  ~PipeTrack() override { Close(); }

  bool Write(const std::uint32_t* pixels) override { return WriteBytes(pixels, frame_bytes_); }
  bool Write(const std::int16_t* stereo, std::size_t frames) override {
    return WriteBytes(stereo, frames * 4);
  }
  bool Close() override {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
    return !failed_;
  }

 private:
  bool WriteBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0 && !failed_ && fd_ >= 0) {
      const ssize_t done = write(fd_, bytes, size);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        failed_ = true;
        break;
      }
      bytes += done;
      size -= static_cast<std::size_t>(done);
    }
    return !failed_ && fd_ >= 0;
  }

  int fd_;
  std::size_t frame_bytes_;
  bool failed_ = false;
};

FfmpegPipe::FfmpegPipe(const Settings& settings)
    : width_(settings.width), height_(settings.height) {
  // A dead encoder must turn into a failed write, not a signal that ends the whole show.
  signal(SIGPIPE, SIG_IGN);
  int video_pipe[2];
  int audio_pipe[2];
  if (pipe2(video_pipe, O_CLOEXEC) != 0) {
    error_ = std::strerror(errno);
    return;
  }
  if (pipe2(audio_pipe, O_CLOEXEC) != 0) {
    error_ = std::strerror(errno);
    close(video_pipe[0]);
    close(video_pipe[1]);
    return;
  }
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", settings.width, settings.height);
  char rate[48];
  std::snprintf(rate, sizeof rate, "%llu/%llu", static_cast<unsigned long long>(settings.rate_num),
                static_cast<unsigned long long>(settings.rate_den));
  // ffmpeg reads its two inputs in its own order. The recorder writes them in step (each frame's
  // sound before the frame), so it is enough that neither input is probed ahead (no analysis
  // of the first seconds) and that each pipe can hold the slack between the two readers.
  for (const int fd : {video_pipe[1], audio_pipe[1]}) fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
  const std::string audio_rate = std::to_string(settings.audio_rate_hz);
  // "file:" keeps a name that starts with '-' or holds a ':' from being read as anything else.
  std::string output = "file:";
  output.append(settings.output.string());
  // Frames arrive as 0x00RRGGBB words, which is B, G, R, 0 in memory: ffmpeg's bgr0.
  std::vector<std::string> arguments = {"ffmpeg",
                                        "-hide_banner",
                                        "-loglevel",
                                        "error",
                                        "-nostdin",
                                        "-y",
                                        "-f",
                                        "rawvideo",
                                        "-pix_fmt",
                                        "bgr0",
                                        "-s",
                                        size,
                                        "-framerate",
                                        rate,
                                        "-probesize",
                                        "32",
                                        "-analyzeduration",
                                        "0",
                                        "-thread_queue_size",
                                        "64",
                                        "-i",
                                        "pipe:0",
                                        "-f",
                                        "s16le",
                                        "-ar",
                                        audio_rate,
                                        "-ac",
                                        "2",
                                        "-probesize",
                                        "32",
                                        "-analyzeduration",
                                        "0",
                                        "-thread_queue_size",
                                        "1024",
                                        "-i",
                                        "pipe:3",
                                        "-map",
                                        "0:v",
                                        "-map",
                                        "1:a",
                                        "-c:v",
                                        "libx264",
                                        "-preset",
                                        "veryfast",
                                        "-crf",
                                        "18",
                                        "-pix_fmt",
                                        "yuv420p",
                                        "-aspect",
                                        "4:3",
                                        "-c:a",
                                        "aac",
                                        "-b:a",
                                        "192k",
                                        "-movflags",
                                        "+faststart",
                                        output};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, video_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, audio_pipe[0], 3);
  // Ctrl-C at the terminal reaches ffmpeg too; it must not end the encoder before the recorder
  // has closed the pipes, so the file is finished either way.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &held);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int status = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(video_pipe[0]);
  close(audio_pipe[0]);
  if (status != 0) {
    error_ = std::string("cannot start ffmpeg: ") + std::strerror(status);
    close(video_pipe[1]);
    close(audio_pipe[1]);
    return;
  }
  process_ = pid;
  const std::size_t frame_bytes =
      static_cast<std::size_t>(settings.width) * static_cast<std::size_t>(settings.height) * 4;
  video_ = std::make_unique<PipeTrack>(video_pipe[1], frame_bytes);
  audio_ = std::make_unique<PipeTrack>(audio_pipe[1], 0);
}

FfmpegPipe::~FfmpegPipe() { Finish(); }

VideoTrack& FfmpegPipe::video() { return *video_; }
AudioTrack& FfmpegPipe::audio() { return *audio_; }

bool FfmpegPipe::Finish() {
  if (process_ <= 0) return false;
  bool tracks_ok = video_->Close();
  tracks_ok = audio_->Close() && tracks_ok;
  int status = 0;
  while (waitpid(process_, &status, 0) < 0 && errno == EINTR) {
  }
  process_ = -1;
  const bool exited_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!exited_ok) {
    char text[64];
    std::snprintf(text, sizeof text, "ffmpeg failed (exit status %d)", WEXITSTATUS(status));
    error_ = text;
  }
  return tracks_ok && exited_ok;
}

}  // namespace host
