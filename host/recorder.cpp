#include "host/recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "host/wav_writer.h"
#include "host/y4m_file.h"

namespace host {

namespace {
constexpr std::uint64_t kRateDen = 1'000'000;  // grid rates are kept to a millionth of a hertz
constexpr std::uint64_t kOne = 1ull << 32;     // 1.0 in the resampler's 32.32 fixed point

std::string Seconds(std::uint64_t frames, std::uint64_t rate_num, std::uint64_t rate_den) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s",
                rate_num == 0 ? 0.0
                              : static_cast<double>(frames) * static_cast<double>(rate_den) /
                                    static_cast<double>(rate_num));
  return text;
}
}  // namespace

// The WAV beside a Y4M: the recorder hands it sound at one fixed rate only.
class WavTrack : public AudioTrack {
 public:
  WavTrack(FileHandle file, std::uint32_t rate_hz) : writer_(std::move(file)), rate_hz_(rate_hz) {}
  bool ok() const { return writer_.ok(); }
  bool Write(const std::int16_t* stereo, std::size_t frames) override {
    writer_.Play(stereo, frames, rate_hz_);
    return writer_.ok();
  }
  bool Close() override { return writer_.Close(); }
  std::string error() const override { return writer_.error(); }
  std::uint64_t frames() const { return writer_.frames(); }

 private:
  WavWriter writer_;
  std::uint32_t rate_hz_;
};

Recorder::Recorder(RecorderSettings settings) : settings_(std::move(settings)) {}

Recorder::~Recorder() {
  // Ends the encoder even when the run is left without a call to Finish, for example by an
  // exception.
  if (ffmpeg_) ffmpeg_->Finish();
}

std::filesystem::path Recorder::wav_path() const {
  return std::filesystem::path(settings_.path).replace_extension(".wav");
}

std::vector<std::filesystem::path> Recorder::outputs() const {
  if (settings_.format == RecordFormat::kMp4) return {settings_.path};
  return {settings_.path, wav_path()};
}

bool Recorder::Create() {
  // Open calls this again after an early Create, so a second call must not claim new files.
  if (has_files_) return true;
  if (failed_) return false;
  NewFiles files = CreateNewFiles(outputs(), settings_.existing);
  if (files.files.empty()) {
    name_taken_ = files.taken;
    Fail(files.error);
    return false;
  }
  has_files_ = true;
  // The granted name may differ from the requested one; outputs() derives the WAV's name from it,
  // so the pair keeps one stem.
  settings_.path = files.paths.front();
  created_ = std::move(files.files);
  // ffmpeg writes the MP4 under its name itself; the empty file holds the name until then.
  if (settings_.format == RecordFormat::kMp4) created_.clear();
  return true;
}

void Recorder::Fail(const std::string& message) {
  // The first message is kept, since later failures tend to follow from it.
  if (!failed_) error_ = message;
  failed_ = true;
}

// A track that could not take what it was given: the encoder or the file says why. A write that
// gave way to a stop signal is no failure; the recording just ends there.
void Recorder::WriteFailed(const std::string& track_error, const std::filesystem::path& file) {
  if (ffmpeg_ && ffmpeg_->interrupted()) {
    cut_ = true;
  } else if (ffmpeg_) {
    Fail(track_error);
  } else {
    Fail("writing " + file.string() + ": " + track_error);
  }
}

void Recorder::Stop() {
  if (cut_) throw vpc::StopRequested("interrupted");
  throw vpc::StopRequested("recording failed: " + error_);
}

bool Recorder::Open(int width, int height, double refresh_hz) {
  open_ = true;
  width_ = width;
  height_ = height;
  rate_num_ = static_cast<std::uint64_t>(std::llround(refresh_hz * kRateDen));
  rate_den_ = kRateDen;
  const std::uint64_t common = std::gcd(rate_num_, rate_den_);
  rate_num_ /= common;
  rate_den_ /= common;
  held_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);

  if (!Create()) return false;
  if (settings_.format == RecordFormat::kMp4) {
    ffmpeg_ = std::make_unique<FfmpegPipe>(FfmpegPipe::Settings{
        settings_.path, width, height, rate_num_, rate_den_, settings_.audio_rate_hz, stop_fd_});
    if (!ffmpeg_->ok()) {
      Fail(ffmpeg_->error());
      return false;
    }
    video_ = &ffmpeg_->video();
    audio_ = &ffmpeg_->audio();
  } else {
    auto y4m =
        std::make_unique<Y4mFile>(std::move(created_[0]), width, height, rate_num_, rate_den_);
    auto wav = std::make_unique<WavTrack>(std::move(created_[1]), settings_.audio_rate_hz);
    created_.clear();
    if (!y4m->ok()) {
      WriteFailed(y4m->error(), settings_.path);
      return false;
    }
    if (!wav->ok()) {
      WriteFailed(wav->error(), wav_path());
      return false;
    }
    video_file_ = std::move(y4m);
    audio_file_ = std::move(wav);
    video_ = video_file_.get();
    audio_ = audio_file_.get();
  }
  if (!pending_audio_.empty()) {
    if (!audio_->Write(pending_audio_.data(), pending_audio_.size() / 2)) {
      WriteFailed(audio_->error(), wav_path());
    }
    pending_audio_.clear();
  }
  return !writes_stopped();
}

vpc::Nanos Recorder::SlotTime(std::uint64_t slot) const {
  // Worked out from the slot number rather than by adding up a rounded period, so rounding errors
  // do not build up over a long recording.
  return vpc::PeriodTime(0, static_cast<std::int64_t>(slot),
                         static_cast<std::int64_t>(rate_den_ * 1'000'000'000ull),
                         static_cast<std::int64_t>(rate_num_));
}

void Recorder::EmitSlotsBefore(vpc::Nanos time) {
  // A slot shows the last frame finished within half a grid period after it, so frames that
  // arrive on the grid (give or take a nanosecond of rounding) each fill exactly one slot.
  while (!writes_stopped()) {
    const vpc::Nanos slot = SlotTime(video_frames_);
    const vpc::Nanos half = (SlotTime(video_frames_ + 1) - slot) / 2;
    if (slot + half >= time) break;
    if (!video_->Write(held_.data())) {
      WriteFailed(video_->error(), settings_.path);
      break;
    }
    ++video_frames_;
  }
}

void Recorder::Hold(const vpc::VideoFrame& frame) {
  if (frame.pixels.empty() || frame.width <= 0 || frame.height <= 0) {
    std::fill(held_.begin(), held_.end(), 0);
    return;
  }
  if (frame.width == width_ && frame.height == height_) {
    std::copy(frame.pixels.begin(), frame.pixels.end(), held_.begin());
    return;
  }
  for (int y = 0; y < height_; ++y) {
    // Nearest-pixel scaling: with a 320x200 frame in a 640x400 recording, output rows 0 and 1 both
    // read source row 0, and columns pair up the same way.
    const std::size_t row = static_cast<std::size_t>(y * frame.height / height_) *
                            static_cast<std::size_t>(frame.width);
    for (int x = 0; x < width_; ++x) {
      held_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] =
          frame.pixels[row + static_cast<std::size_t>(x * frame.width / width_)];
    }
  }
}

void Recorder::Present(const vpc::VideoFrame& frame) {
  if (finished_) return;
  if (writes_stopped()) Stop();  // the sound failed since the last frame
  if (!open_ && !Open(frame.width > 0 ? frame.width : kDefaultWidth,
                      frame.height > 0 ? frame.height : kDefaultHeight,
                      frame.refresh_hz > 0 ? frame.refresh_hz : kDefaultRefreshHz)) {
    Stop();
  }
  EmitSlotsBefore(frame.time);
  Hold(frame);
  if (writes_stopped()) Stop();
}

void Recorder::WriteAudio(const std::int16_t* stereo, std::size_t frames) {
  audio_frames_ += frames;
  if (!open_) {
    pending_audio_.insert(pending_audio_.end(), stereo, stereo + 2 * frames);
    return;
  }
  if (!writes_stopped() && !audio_->Write(stereo, frames)) {
    WriteFailed(audio_->error(), wav_path());
  }
}

void Recorder::Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) {
  if (finished_ || writes_stopped() || frames == 0) return;
  if (rate_hz == settings_.audio_rate_hz && resample_phase_ == 0) {
    WriteAudio(stereo, frames);
    last_left_ = stereo[2 * frames - 2];
    last_right_ = stereo[2 * frames - 1];
    return;
  }
  // Linear interpolation between the last input frame and the next: one output frame every
  // rate_hz / audio_rate_hz input frames.
  const std::uint64_t step = (static_cast<std::uint64_t>(rate_hz) << 32) / settings_.audio_rate_hz;
  scratch_.clear();
  for (std::size_t i = 0; i < frames; ++i) {
    const std::int16_t left = stereo[2 * i];
    const std::int16_t right = stereo[2 * i + 1];
    while (resample_phase_ < kOne) {
      const auto mix = [this](std::int16_t from, std::int16_t to) {
        const std::int64_t delta = static_cast<std::int64_t>(to) - from;
        return static_cast<std::int16_t>(
            from + ((delta * static_cast<std::int64_t>(resample_phase_)) >> 32));
      };
      scratch_.push_back(mix(last_left_, left));
      scratch_.push_back(mix(last_right_, right));
      resample_phase_ += step;
    }
    resample_phase_ -= kOne;
    last_left_ = left;
    last_right_ = right;
  }
  if (resample_phase_ == 0) resample_phase_ = kOne;  // stay on the resampling path once on it
  WriteAudio(scratch_.data(), scratch_.size() / 2);
}

std::string Recorder::LeftOnDisk() const {
  std::string note;
  for (const std::filesystem::path& path : outputs()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;  // gone, or a device
    std::string what;
    if (std::filesystem::file_size(path, error) == 0) {
      what = "empty";
    } else if (ffmpeg_) {
      what = encoder_done_ ? "finished by ffmpeg" : "unfinished by ffmpeg: it may not play";
    } else if (path == settings_.path && video_file_) {
      what = std::to_string(video_file_->frames()) + " whole frames, " +
             Seconds(video_file_->frames(), rate_num_, rate_den_);
    } else if (audio_file_) {
      what = Seconds(audio_file_->frames(), settings_.audio_rate_hz, 1) + " of sound";
    }
    note += (note.empty() ? "" : " and ") + path.string() + (what.empty() ? "" : " (" + what + ")");
  }
  return note.empty() ? "nothing is left on disk" : "left on disk: " + note;
}

bool Recorder::Finish(vpc::Nanos end) {
  if (finished_) return !failed_;
  // A run that ends before the grid's first slot records nothing and starts no encoder.
  if (!open_ && end > 0) Open(kDefaultWidth, kDefaultHeight, kDefaultRefreshHz);
  finished_ = true;
  if (open_ && !writes_stopped()) {
    // The grid's slots up to the end, then the sound up to the same moment.
    while (!writes_stopped() && SlotTime(video_frames_) < end) {
      if (!video_->Write(held_.data())) {
        WriteFailed(video_->error(), settings_.path);
        break;
      }
      ++video_frames_;
    }
    const auto due = static_cast<std::uint64_t>(static_cast<vpc::Wide>(end) *
                                                settings_.audio_rate_hz / vpc::kSecond);
    if (audio_frames_ < due) {
      std::vector<std::int16_t> silence(2 * 4096, 0);
      while (!writes_stopped() && audio_frames_ < due) {
        const std::size_t count = std::min<std::uint64_t>(4096, due - audio_frames_);
        WriteAudio(silence.data(), count);
      }
    }
  }
  if (ffmpeg_) {
    encoder_done_ = ffmpeg_->Finish();
    if (ffmpeg_->stopped()) {
      cut_ = true;  // a second signal while ffmpeg finished the file: the user wants out now
    } else if (!encoder_done_) {
      Fail(ffmpeg_->error());
    }
  } else if (video_file_) {
    const bool video_closed = video_file_->Close();
    const bool audio_closed = audio_file_->Close();
    if (!video_closed) WriteFailed(video_file_->error(), settings_.path);
    if (!audio_closed) WriteFailed(audio_file_->error(), wav_path());
  }
  created_.clear();
  if (video_frames_ == 0 && has_files_) {
    // Nothing to watch (a program that refused its command line): the files made for it go.
    RemoveFiles(outputs());
  }
  return !failed_;
}

}  // namespace host
