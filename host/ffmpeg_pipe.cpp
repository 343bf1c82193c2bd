#include "host/ffmpeg_pipe.h"

#include <fcntl.h>
#include <poll.h>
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
// ffmpeg that has reported an error (it says nothing else at its log level) and then takes
// nothing for this long has stopped for good: its output failed, and it waits for its inputs to
// end before it exits.
constexpr int kStallAfterErrorMs = 700;
// One that takes nothing and says nothing is given far longer: on a loaded machine a working
// encoder can go without the processor for most of a second, and its disk can be slow.
constexpr int kSilentStallMs = 30'000;
// After a failed write ffmpeg has nothing left to finish: it gets this long to exit.
constexpr int kExitAfterFailureMs = 2000;
constexpr int kExitPollMs = 10;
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

// ffmpeg's standard error, passed on to ours as it comes; whether it has said anything tells a
// failed encoder from a slow one.
class FfmpegPipe::Voice {
 public:
  explicit Voice(int fd) : fd_(fd) { fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK); }
  ~Voice() { Close(); }
  int fd() const { return fd_; }
  bool spoke() const { return spoke_; }
  // Passes on what has come so far.
  void Relay() {
    char text[4096];
    for (;;) {
      const ssize_t got = fd_ >= 0 ? read(fd_, text, sizeof text) : -1;
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) Close();  // ffmpeg has exited
      if (got <= 0) return;
      spoke_ = true;
      for (ssize_t put = 0; put < got;) {
        const ssize_t done = write(2, text + put, static_cast<std::size_t>(got - put));
        if (done <= 0 && errno != EINTR) break;
        if (done > 0) put += done;
      }
    }
  }

 private:
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd_;
  bool spoke_ = false;
};

// One end of a pipe into ffmpeg, written without blocking. A write that fails (ffmpeg has exited
// or has stopped reading) fails the track for good.
class FfmpegPipe::PipeTrack : public VideoTrack, public AudioTrack {
 public:
  PipeTrack(int fd, std::size_t frame_bytes, int stop_fd, Voice& voice, const char* what)
      : fd_(fd), frame_bytes_(frame_bytes), stop_fd_(stop_fd), voice_(voice), what_(what) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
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
    return error_.empty();
  }
  std::string error() const override { return error_; }
  bool interrupted() const { return interrupted_; }

 private:
  bool WriteBytes(const void* data, std::size_t size) {
    voice_.Relay();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0 && error_.empty() && fd_ >= 0) {
      const ssize_t done = write(fd_, bytes, size);
      if (done > 0) {
        bytes += done;
        size -= static_cast<std::size_t>(done);
      } else if (done < 0 && errno == EAGAIN) {
        WaitUntilWritable();
      } else if (done < 0 && errno == EPIPE) {
        error_ =
            std::string("ffmpeg has stopped taking ") + what_ + " (its end of the pipe is closed)";
      } else if (done < 0 && errno != EINTR) {
        error_ = std::string("writing ") + what_ + " to ffmpeg: " + std::strerror(errno);
      }
    }
    return error_.empty() && fd_ >= 0;
  }

  void WaitUntilWritable() {
    voice_.Relay();
    // poll passes over a negative descriptor: no stop signal, or ffmpeg's error output closed.
    pollfd waits[3] = {{fd_, POLLOUT, 0}, {stop_fd_, POLLIN, 0}, {voice_.fd(), POLLIN, 0}};
    const int stall_ms = voice_.spoke() ? kStallAfterErrorMs : kSilentStallMs;
    const int ready = poll(waits, 3, stall_ms);
    if (ready < 0 && errno == EINTR) return;
    if (ready < 0) {
      error_ = std::string("waiting for ffmpeg: ") + std::strerror(errno);
    } else if (ready == 0) {
      error_ = std::string("ffmpeg took no ") + what_ + " for " + std::to_string(stall_ms) + " ms" +
               (voice_.spoke() ? " after its error" : "") + "; it has stopped reading";
    } else if ((waits[1].revents & POLLIN) != 0) {
      interrupted_ = true;
      error_ = "stopped by a signal";
    }
  }

  int fd_;
  std::size_t frame_bytes_;
  int stop_fd_;
  Voice& voice_;
  const char* what_;
  std::string error_;
  bool interrupted_ = false;
};

FfmpegPipe::FfmpegPipe(const Settings& settings)
    : stop_fd_(settings.stop_fd), width_(settings.width), height_(settings.height) {
  // A dead encoder must turn into a failed write, not a signal that ends the whole show.
  signal(SIGPIPE, SIG_IGN);
  int video_pipe[2];
  int audio_pipe[2];
  int error_pipe[2];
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
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    error_ = std::strerror(errno);
    for (const int fd : {video_pipe[0], video_pipe[1], audio_pipe[0], audio_pipe[1]}) close(fd);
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
                                        "-nostats",  // so that anything it says is an error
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
  posix_spawn_file_actions_adddup2(&actions, error_pipe[1], 2);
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
  close(error_pipe[1]);
  voice_ = std::make_unique<Voice>(error_pipe[0]);
  if (status != 0) {
    error_ = std::string("cannot start ffmpeg: ") + std::strerror(status);
    close(video_pipe[1]);
    close(audio_pipe[1]);
    return;
  }
  process_ = pid;
  const std::size_t frame_bytes =
      static_cast<std::size_t>(settings.width) * static_cast<std::size_t>(settings.height) * 4;
  video_ = std::make_unique<PipeTrack>(video_pipe[1], frame_bytes, stop_fd_, *voice_, "pictures");
  audio_ = std::make_unique<PipeTrack>(audio_pipe[1], 0, stop_fd_, *voice_, "sound");
}

FfmpegPipe::~FfmpegPipe() { Finish(); }

VideoTrack& FfmpegPipe::video() { return *video_; }
AudioTrack& FfmpegPipe::audio() { return *audio_; }

bool FfmpegPipe::interrupted() const {
  return (video_ && video_->interrupted()) || (audio_ && audio_->interrupted());
}

bool FfmpegPipe::Finish() {
  if (process_ <= 0) return false;
  // A write cut short by a stop signal is no failure of the encoder.
  const std::string failure = !video_->error().empty() ? video_->error() : audio_->error();
  const bool failed = !failure.empty() && !interrupted();
  // The end of its inputs tells ffmpeg to finish the file (an MP4 gets its index then).
  video_->Close();
  audio_->Close();
  int status = 0;
  bool killed = false;
  for (int waited_ms = 0;;) {
    const pid_t done = waitpid(process_, &status, WNOHANG);
    if (done == process_ || (done < 0 && errno != EINTR)) break;
    voice_->Relay();  // ffmpeg must not block on a full pipe of messages while it finishes
    pollfd signal_wait{stop_fd_, POLLIN, 0};
    const bool stop = poll(&signal_wait, 1, kExitPollMs) > 0 && (signal_wait.revents & POLLIN);
    waited_ms += kExitPollMs;
    if (stop || (failed && waited_ms >= kExitAfterFailureMs)) {
      stopped_ = stop;
      killed = true;
      kill(process_, SIGKILL);  // its SIGINT and SIGTERM are held (see the constructor)
      while (waitpid(process_, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
  }
  process_ = -1;
  voice_->Relay();
  const bool exited_ok = !killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (failed) {
    error_ = failure;
  } else if (killed) {
    error_ = "ffmpeg was stopped before it had finished the file";
  } else if (!exited_ok) {
    char text[64];
    std::snprintf(text, sizeof text, "ffmpeg failed (exit status %d)", WEXITSTATUS(status));
    error_ = text;
  }
  return exited_ok && !failed;
}

}  // namespace host
