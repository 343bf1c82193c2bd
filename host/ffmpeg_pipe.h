// An ffmpeg process that encodes a recording to MP4 as it is made: pictures arrive raw on its
// standard input, sound raw on a second pipe (its descriptor 3). The command is a fixed argument
// vector started with posix_spawnp, never a shell line, so no file name is ever parsed by a shell.
//
// Nothing here waits for ever. ffmpeg that fails (a full disk under it) reports an error and
// stops reading, and its pipes fill: ffmpeg's messages pass through this class on their way to
// standard error, and a write waits for ffmpeg to take more only briefly once ffmpeg has reported
// an error (far longer when it has not, since a loaded machine can leave it without the processor
// for a while), and only until a stop signal arrives (Settings::stop_fd). Finish waits for ffmpeg
// to finish its file until a stop signal, and after a failed write only briefly, then kills it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/tracks.h"

namespace host {

// Whether an executable `ffmpeg` is on PATH.
bool FfmpegAvailable();

class FfmpegPipe {
 public:
  struct Settings {
    std::filesystem::path output;
    int width = 0, height = 0;
    std::uint64_t rate_num = 0, rate_den = 1;  // frames a second
    std::uint32_t audio_rate_hz = 44100;
    int stop_fd = -1;  // readable once the run is asked to stop (InterruptWatch::fd()); or -1
  };

  // Starts ffmpeg; check ok() (and error()) before use.
  explicit FfmpegPipe(const Settings& settings);
  ~FfmpegPipe();
  FfmpegPipe(const FfmpegPipe&) = delete;
  FfmpegPipe& operator=(const FfmpegPipe&) = delete;

  bool ok() const { return process_ > 0; }
  const std::string& error() const { return error_; }
  VideoTrack& video();
  AudioTrack& audio();
  // Closes both pipes and waits for ffmpeg; true if it exited with status 0 (it finished its
  // file). A stop signal during the wait kills it; stopped() then says so.
  bool Finish();
  bool stopped() const { return stopped_; }
  // A write gave up because a stop signal arrived while it waited (not a failure of ffmpeg).
  bool interrupted() const;

 private:
  class Voice;
  class PipeTrack;

  pid_t process_ = -1;
  std::unique_ptr<Voice> voice_;
  int stop_fd_ = -1;
  bool stopped_ = false;
  std::unique_ptr<PipeTrack> video_, audio_;
  std::string error_;
  int width_ = 0, height_ = 0;
};

}  // namespace host
