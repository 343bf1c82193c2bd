/*
 * Boils the show's output down to one digest line per virtual second, and writes, reads and
 * compares such records as text. RunShow attaches a Recorder to a machine as both display and
 * audio sink; frames reach Present, samples reach Play, and both fill lines of the same record.
 * Video lines are picked by frame time and audio lines by a running count of samples, so the two
 * halves of a line can be completed at different moments. Finish has to come last, because it
 * closes the video second still open and digests the samples still buffered.
 */
#include "tests/show/golden_record.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <istream>
#include <ostream>
#include <sstream>

#include "host/programs/show_catalog.h"
#include "host/starter.h"
#include "platform/machine.h"

namespace golden {
namespace {

constexpr std::size_t kAudioFramesPerSecond = 44100;

// A digest fast enough for 768 KB frames at hundreds of frames a second: four independent
// multiply-rotate lanes over 64-bit words (so the multiplies overlap), folded at the end. It only
// has to tell outputs apart, not resist an adversary.
class Digest {
 public:
  void Add(std::uint64_t word) { Mix(lane_[0], word); }
  // Whole 32-byte blocks feed the four lanes, and the rest goes to lane 0 in 8-byte words, the
  // last one padded with zeros: 44 bytes make one block, one full word and one word holding 4
  // bytes. memcpy keeps the reads valid at any alignment.
  void AddBytes(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
      for (int k = 0; k < 4; ++k) {
        std::uint64_t w;
        std::memcpy(&w, bytes + i + 8 * k, 8);
        Mix(lane_[k], w);
      }
    }
    for (; i < count; i += 8) {
      std::uint64_t w = 0;
      std::memcpy(&w, bytes + i, count - i < 8 ? count - i : 8);
      Mix(lane_[0], w);
    }
    // The length tells apart inputs that the padding makes alike, such as 4 bytes and the same 4
    // bytes followed by four zeros.
    Mix(lane_[1], count);
  }
  std::uint64_t value() const {
    std::uint64_t h = 0x27d4eb2f165667c5ull;
    for (std::uint64_t l : lane_) {
      h ^= l;
      h = Rotate(h, 27) * kPrime1 + kPrime2;
    }
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
  }

 private:
  static constexpr std::uint64_t kPrime1 = 0x9e3779b185ebca87ull;
  static constexpr std::uint64_t kPrime2 = 0xc2b2ae3d27d4eb4full;
  // `bits` must stay within 1 to 63, as a shift by 64 is undefined.
  static std::uint64_t Rotate(std::uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }
  // Both constants are odd, so each step can be undone modulo 2^64: from the same lane value, two
  // different words never give the same result.
  static void Mix(std::uint64_t& lane, std::uint64_t word) {
    lane = Rotate(lane + word * kPrime2, 31) * kPrime1;
  }
  std::uint64_t lane_[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
};

std::uint64_t FrameDigest(const vpc::VideoFrame& frame) {
  Digest d;
  d.Add(static_cast<std::uint64_t>(frame.time));
  d.Add(frame.number);
  d.Add((static_cast<std::uint64_t>(frame.width) << 32) | static_cast<std::uint32_t>(frame.height));
  d.Add((static_cast<std::uint64_t>(frame.active_left) << 48) ^
        (static_cast<std::uint64_t>(frame.active_top) << 32) ^
        (static_cast<std::uint64_t>(frame.active_width) << 16) ^
        static_cast<std::uint64_t>(frame.active_height));
  d.AddBytes(frame.pixels.data(), frame.pixels.size() * sizeof(std::uint32_t));
  return d.value();
}

// Order counts: the digest so far goes in first, so swapping two frames or two audio seconds
// changes the result.
std::uint64_t Chain(std::uint64_t so_far, std::uint64_t next) {
  Digest d;
  d.Add(so_far);
  d.Add(next);
  return d.value();
}

}  // namespace

void Write(std::ostream& out, const Record& record) {
  out << "# whole-show golden: second frames video audio_frames audio (hex digests)\n";
  out << std::hex << std::setfill('0');
  for (std::size_t s = 0; s < record.seconds.size(); ++s) {
    const Second& line = record.seconds[s];
    // setw holds for one field only and is repeated before each digest, while the zero fill stays
    // set. A line looks like `0 70 0123456789abcdef 44100 fedcba9876543210`.
    out << std::dec << s << ' ' << line.frames << ' ' << std::hex << std::setw(16) << line.video
        << ' ' << std::dec << line.audio_frames << ' ' << std::hex << std::setw(16) << line.audio
        << '\n';
  }
  out << std::dec << "total " << record.total_frames << ' ' << record.total_audio_frames << ' '
      << std::hex << std::setw(16) << record.audio << '\n';
}

std::optional<Record> Read(std::istream& in, std::string* error) {
  Record record;
  std::string text;
  std::size_t line_number = 0;
  bool total_seen = false;
  while (std::getline(in, text)) {
    ++line_number;
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    auto fail = [&](const char* what) {
      if (error) *error = "line " + std::to_string(line_number) + ": " + what;
      return std::nullopt;
    };
    if (text.rfind("total ", 0) == 0) {
      std::string word;
      fields >> word >> std::dec >> record.total_frames >> record.total_audio_frames >> std::hex >>
          record.audio;
      if (!fields) return fail("a malformed total");
      total_seen = true;
      continue;
    }
    std::size_t second = 0;
    Second line;
    fields >> std::dec >> second >> line.frames >> std::hex >> line.video >> std::dec >>
        line.audio_frames >> std::hex >> line.audio;
    // A failed extraction leaves the stream failed, so one check after the last field covers them
    // all.
    if (!fields) return fail("a malformed second");
    // The vector index is the second, so the numbers must run from 0 without a gap: 0 followed by
    // 2 is refused.
    if (second != record.seconds.size()) return fail("seconds out of order");
    record.seconds.push_back(line);
  }
  // The total is written last, so a record cut short before it is refused instead of passing for a
  // shorter show.
  if (!total_seen) {
    if (error) *error = "no total line";
    return std::nullopt;
  }
  return record;
}

// A second that only one record has counts as changed: 3 lines against 5 that begin alike give 3
// and 4, and a limit of 4 leaves just 3. The totals are not compared.
std::vector<std::size_t> ChangedSeconds(const Record& expected, const Record& actual,
                                        std::size_t limit_seconds) {
  std::size_t count = std::max(expected.seconds.size(), actual.seconds.size());
  if (limit_seconds != 0) count = std::min(count, limit_seconds);
  std::vector<std::size_t> changed;
  for (std::size_t s = 0; s < count; ++s) {
    const bool both = s < expected.seconds.size() && s < actual.seconds.size();
    if (!both || !(expected.seconds[s] == actual.seconds[s])) changed.push_back(s);
  }
  return changed;
}

// Leaves zeroed lines for seconds skipped over. The reference holds only until the record grows
// again.
Second& Recorder::SecondAt(std::size_t index) {
  if (record_.seconds.size() <= index) record_.seconds.resize(index + 1);
  return record_.seconds[index];
}

// Reports the open second once a later one begins. The line's audio fields may still be zero then,
// as sound is closed by its own count.
void Recorder::CloseVideoSecondsBefore(std::size_t index) {
  if (!video_open_ || open_video_second_ >= index) return;
  if (on_second_) on_second_(open_video_second_, SecondAt(open_video_second_), first_frame_);
  video_open_ = false;
}

void Recorder::Present(const vpc::VideoFrame& frame) {
  const auto second = static_cast<std::size_t>(frame.time / vpc::kSecond);
  CloseVideoSecondsBefore(second);
  Second& line = SecondAt(second);
  if (!video_open_) {
    video_open_ = true;
    open_video_second_ = second;
    first_frame_ = frame;
  }
  line.frames += 1;
  line.video = Chain(line.video, FrameDigest(frame));
  record_.total_frames += 1;
}

void Recorder::Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) {
  // A second's line holds exactly the samples a listener hears in it, digested whole, so the
  // record does not depend on how the card cuts its output into blocks.
  std::size_t done = 0;
  while (done < frames) {
    // The remembered rate starts at 0, so the first samples note theirs. Positions count from the
    // start of the open second.
    if (rate_hz != audio_rate_hz_) {
      rate_changes_.emplace_back(audio_buffer_.size() / 2, rate_hz);
      audio_rate_hz_ = rate_hz;
    }
    // Never zero, because a full buffer is closed at once below, so each turn makes progress. A
    // first call with 50000 frames closes second 0 with 44100 and leaves 5900 buffered for second
    // 1.
    const std::size_t room = kAudioFramesPerSecond - audio_buffer_.size() / 2;
    const std::size_t take = std::min(room, frames - done);
    audio_buffer_.insert(audio_buffer_.end(), stereo + 2 * done, stereo + 2 * (done + take));
    done += take;
    if (audio_buffer_.size() / 2 == kAudioFramesPerSecond) CloseAudioSecond();
  }
}

void Recorder::CloseAudioSecond() {
  // Without this, sound that ends exactly on a second boundary would add an empty line.
  if (audio_buffer_.empty()) return;
  Digest d;
  for (const auto& [at, rate] : rate_changes_) d.Add((static_cast<std::uint64_t>(at) << 32) | rate);
  d.AddBytes(audio_buffer_.data(), audio_buffer_.size() * sizeof(std::int16_t));
  const std::uint64_t frames = audio_buffer_.size() / 2;
  Second& line = SecondAt(audio_seconds_closed_);
  line.audio = d.value();
  line.audio_frames = frames;
  record_.audio = Chain(record_.audio, line.audio);
  record_.total_audio_frames += frames;
  ++audio_seconds_closed_;
  audio_buffer_.clear();
  rate_changes_.clear();
}

const Record& Recorder::Finish() {
  // The largest index lies beyond any open second. A repeated Finish changes nothing, since no
  // second is open and the buffer is empty.
  CloseVideoSecondsBefore(static_cast<std::size_t>(-1));
  CloseAudioSecond();
  return record_;
}

ShowResult RunShow(const ShowRun& run, Recorder& recorder) {
  vpc::MachineConfig config;
  config.dos_folder = run.data_folder;
  config.time_limit = run.time_limit;
  config.poll_skipping = run.poll_skipping;
  config.build_every_line = run.build_every_line;
  vpc::Machine machine(config);
  machine.SetDisplaySink(&recorder);
  machine.SetAudioSink(&recorder);
  const host::Catalog catalog = host::ShowCatalog();
  host::Starter starter(machine, catalog);
  const host::StarterReport report =
      starter.Run(host::ShowPlan(catalog, config, run.skip_end_scroller));

  ShowResult result;
  result.stopped = report.stopped;
  // A program that did not finish adds no problem here, so a run ended by the time limit can still
  // yield a record to compare; `stopped` tells that case.
  for (const host::ProgramOutcome& outcome : report.outcomes) {
    if (!outcome.built) {
      result.problem += outcome.name + " is not in this build; ";
    } else if (outcome.finished && outcome.result.exit_code != 0) {
      result.problem += outcome.name + " exited " + std::to_string(outcome.result.exit_code) + "; ";
    }
  }
  if (machine.faults().SeriousCount() != 0) result.problem += machine.faults().Describe();
  result.record = recorder.Finish();
  return result;
}

}  // namespace golden
