// Records a run instead of showing it: pictures at the VGA's own frame rate and the card's sound,
// as an MP4 through ffmpeg or as a Y4M file with a WAV file beside it. Runs unpaced.
//
// The video is a fixed grid of frames from virtual time 0 at the rate of the first frame the VGA
// delivers; each grid slot shows the last frame finished by then (black before the first one), so
// a change of mode or refresh rate keeps the file in step with the show. A frame of another size
// is scaled to the recording's size, as a monitor fills its screen with every mode. The sound is
// resampled to one fixed rate when the card's output rate differs from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ffmpeg_pipe.h"
#include "host/new_files.h"
#include "host/tracks.h"
#include "host/y4m_file.h"
#include "platform/sinks.h"

namespace host {

enum class RecordFormat {
  kMp4,     // one file through an ffmpeg pipe
  kY4mWav,  // FILE.y4m and FILE.wav
};

struct RecorderSettings {
  std::filesystem::path path;  // the MP4, or the Y4M (the WAV takes its stem)
  RecordFormat format = RecordFormat::kY4mWav;
  std::uint32_t audio_rate_hz = 44100;
  Existing existing = Existing::kRefuse;  // for files already under the recording's names
};

class WavTrack;

class Recorder : public vpc::DisplaySink, public vpc::AudioSink {
 public:
  // Used until a first frame says otherwise (a run that shows nothing still makes a valid file).
  static constexpr int kDefaultWidth = 640;
  static constexpr int kDefaultHeight = 400;
  static constexpr double kDefaultRefreshHz = 70.086;

  explicit Recorder(RecorderSettings settings);
  ~Recorder() override;

  // Creates the recording's files now, under the names outputs() gives afterwards (numbered if
  // the settings say so). False (with error()) if they cannot be had; name_taken() then says
  // whether that is because a file is already there. Done by the first frame if not before.
  bool Create();
  bool name_taken() const { return name_taken_; }
  // A descriptor readable once the run is asked to stop (InterruptWatch::fd()): it ends a wait
  // for the encoder. Before the first frame.
  void WatchStops(int fd) { stop_fd_ = fd; }

  void Present(const vpc::VideoFrame& frame) override;
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override;

  // Ends the recording at virtual time `end`: fills the grid and the sound up to it and closes
  // the files. False (with error()) if anything could not be written. A recording of not a
  // single frame leaves no file behind. A recording cut short by a failure, or by a stop signal
  // while it waited for the encoder, keeps what it had: whole frames and a true WAV header.
  bool Finish(vpc::Nanos end);
  // After a failed or cut Finish: what the files on disk hold ("left on disk: ...").
  std::string LeftOnDisk() const;
  // A stop signal ended the wait for ffmpeg to finish its file: the file is what it left.
  bool unfinished() const { return ffmpeg_ != nullptr && ffmpeg_->stopped(); }

  const std::string& error() const { return error_; }
  std::uint64_t video_frames() const { return video_frames_; }
  std::uint64_t audio_frames() const { return audio_frames_; }
  // The files written (for the message that names them).
  std::vector<std::filesystem::path> outputs() const;

 private:
  bool Open(int width, int height, double refresh_hz);
  vpc::Nanos SlotTime(std::uint64_t slot) const;
  void EmitSlotsBefore(vpc::Nanos time);
  void Hold(const vpc::VideoFrame& frame);
  void WriteAudio(const std::int16_t* stereo, std::size_t frames);
  void Fail(const std::string& message);
  void WriteFailed(const std::string& track_error, const std::filesystem::path& file);
  // Nothing more is written once a write failed or gave way to a stop signal.
  bool writes_stopped() const { return failed_ || cut_; }
  std::filesystem::path wav_path() const;  // the WAV beside a Y4M
  [[noreturn]] void Stop();

  RecorderSettings settings_;
  int stop_fd_ = -1;
  std::vector<FileHandle> created_;  // the Y4M and the WAV until Open writes them
  bool has_files_ = false;
  bool name_taken_ = false;
  bool open_ = false;
  bool failed_ = false;
  bool finished_ = false;
  bool cut_ = false;           // a stop signal came while a write waited for the encoder
  bool encoder_done_ = false;  // ffmpeg finished its file
  std::string error_;
  std::unique_ptr<FfmpegPipe> ffmpeg_;
  std::unique_ptr<Y4mFile> video_file_;
  std::unique_ptr<WavTrack> audio_file_;
  VideoTrack* video_ = nullptr;
  AudioTrack* audio_ = nullptr;

  int width_ = 0, height_ = 0;
  std::uint64_t rate_num_ = 0, rate_den_ = 1;  // grid frames a second
  std::vector<std::uint32_t> held_;            // the picture the next slots show
  std::uint64_t video_frames_ = 0;

  std::vector<std::int16_t> pending_audio_;  // sound that came before the files were open
  std::uint64_t audio_frames_ = 0;
  // Linear resampling state: position between the last two input frames, 32.32 fixed point.
  std::uint64_t resample_phase_ = 0;
  std::int16_t last_left_ = 0, last_right_ = 0;
  std::vector<std::int16_t> scratch_;
};

}  // namespace host
