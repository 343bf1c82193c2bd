// The whole show's output as a record: one line per virtual second with a digest of every RGB
// frame that ended in that second and of every audio sample frame of that second, plus the totals.
// The record is the contract that speed work must keep bit for bit and that content changes
// rewrite on purpose (tools/rewrite-golden.sh).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sinks.h"
#include "platform/time.h"

namespace golden {

struct Second {
  std::uint64_t frames = 0;        // frames whose retrace started in this second
  std::uint64_t video = 0;         // digest of those frames: time, geometry and every RGB pixel
  std::uint64_t audio_frames = 0;  // stereo sample frames of this second (44100 but at the end)
  std::uint64_t audio = 0;         // digest of those samples and their rate
  bool operator==(const Second&) const = default;
};

struct Record {
  std::vector<Second> seconds;  // index = virtual second
  std::uint64_t total_frames = 0;
  std::uint64_t total_audio_frames = 0;
  std::uint64_t audio = 0;  // digest of all audio, in order
  bool operator==(const Record&) const = default;
};

void Write(std::ostream& out, const Record& record);
// Empty if the text is not a record (a message says why in `error`).
std::optional<Record> Read(std::istream& in, std::string* error);

// Seconds whose lines differ, up to `limit_seconds` of both records (all if 0).
std::vector<std::size_t> ChangedSeconds(const Record& expected, const Record& actual,
                                        std::size_t limit_seconds = 0);

// A display and audio sink that builds the record. It wants RGB pixels, so the scan-out does all
// of its work. `on_second` sees the first frame of each completed second with that second's line.
class Recorder : public vpc::DisplaySink, public vpc::AudioSink {
 public:
  using SecondDone =
      std::function<void(std::size_t second, const Second& line, const vpc::VideoFrame& first)>;

  void OnSecond(SecondDone callback) { on_second_ = std::move(callback); }
  void Present(const vpc::VideoFrame& frame) override;
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override;
  // Closes the last second; the record is complete after this.
  const Record& Finish();

 private:
  Second& SecondAt(std::size_t index);
  void CloseVideoSecondsBefore(std::size_t index);
  void CloseAudioSecond();

  Record record_;
  SecondDone on_second_;
  std::size_t open_video_second_ = 0;
  bool video_open_ = false;
  vpc::VideoFrame first_frame_;
  std::vector<std::int16_t> audio_buffer_;  // the open second's samples, left/right
  std::vector<std::pair<std::size_t, std::uint32_t>> rate_changes_;  // (frame, rate) in it
  std::uint32_t audio_rate_hz_ = 0;
  std::size_t audio_seconds_closed_ = 0;
};

struct ShowRun {
  std::filesystem::path data_folder;
  bool skip_end_scroller = false;
  vpc::Nanos time_limit = 20 * 60 * vpc::kSecond;  // the whole show is far shorter
  // Off runs every busy-wait turn for real: the plain path that the skipping must match.
  bool poll_skipping = true;
  // On builds every scan line afresh: the plain path that the kept rows must match.
  bool build_every_line = false;
};

struct ShowResult {
  Record record;
  bool stopped = false;  // the time limit ended it
  std::string problem;   // a program that did not exit 0, a machine fault; empty if none
};

// Runs the six programs in show order on one freshly booted PC into `recorder`.
ShowResult RunShow(const ShowRun& run, Recorder& recorder);

}  // namespace golden
