/*
 * Plays the whole show into a sound log and works out how each program's sound ends around its
 * exit. While the machine runs, SoundLog::Play gathers peak and energy in 1 ms buckets and notes
 * stretches of exact zeros; the level and quiet queries are then answered from the buckets.
 * MeasureShow sets up the machine, notes when each program starts, closes the log with Finish and
 * only then asks for silences, quiet stretches and levels.
 */
#include "tests/show/show_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/null_sink.h"
#include "host/programs/show_catalog.h"
#include "host/starter.h"
#include "platform/machine.h"

namespace show_sound {
namespace {

constexpr double kBucket = 0.001;  // seconds
constexpr int kWindowBuckets = 10;

// Full scale is 32768, so an amplitude of 16384 gives about -6 dB. Zero has no logarithm, and -200
// stands in for it.
double Dbfs(double amplitude) {
  return amplitude > 0 ? 20 * std::log10(amplitude / 32768.0) : -200;
}

// Hands the sound on to the log and to another sink.
class TwoAudioSinks : public vpc::AudioSink {
 public:
  // `second` may be null, in which case only the first sink hears the sound. Neither is owned, so
  // both must outlive this object.
  TwoAudioSinks(vpc::AudioSink& first, vpc::AudioSink* second) : first_(first), second_(second) {}
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override {
    first_.Play(stereo, frames, rate_hz);
    if (second_ != nullptr) second_->Play(stereo, frames, rate_hz);
  }

 private:
  vpc::AudioSink& first_;
  vpc::AudioSink* second_;
};

// The span that `at` falls in, or that begins within `slack` after it.
const Span* Containing(const std::vector<Span>& spans, double at, double slack = 0) {
  for (const Span& s : spans) {
    if (s.start <= at + slack && at <= s.end()) return &s;
  }
  return nullptr;
}

}  // namespace

void SoundLog::Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) {
  const double step = 1.0 / rate_hz;
  for (std::size_t i = 0; i < frames; ++i) {
    const int left = stereo[2 * i];
    const int right = stereo[2 * i + 1];
    const auto index = static_cast<std::size_t>(seconds_ / kBucket);
    if (index >= buckets_.size()) buckets_.resize(index + 1);
    Bucket& b = buckets_[index];
    b.frames += 1;
    // The samples were widened to int, so the absolute value of -32768 is 32768, which still fits
    // the unsigned 16-bit peak.
    b.peak = static_cast<std::uint16_t>(std::max<int>({b.peak, std::abs(left), std::abs(right)}));
    // The mean of both channels' squares, so that dividing by the frame count in LevelOf gives the
    // mean power.
    b.energy += (static_cast<double>(left) * left + static_cast<double>(right) * right) / 2;
    const bool silent = left == 0 && right == 0;
    // A negative silence_start_ means that no silence is open. Only exact zeros on both sides
    // count, with no threshold.
    if (silent && silence_start_ < 0) silence_start_ = seconds_;
    if (!silent && silence_start_ >= 0) {
      silences_.push_back({silence_start_, seconds_ - silence_start_});
      silence_start_ = -1;
    }
    seconds_ += step;
  }
}

// Records a silence that lasts to the end of the sound, which no later sample would close. Call it
// before Silences.
void SoundLog::Finish() {
  if (silence_start_ < 0) return;
  silences_.push_back({silence_start_, seconds_ - silence_start_});
  silence_start_ = -1;
}

Level SoundLog::LevelOf(double from, double to) const {
  // The bucket that holds `to` counts whole: its samples before `to` are the last ones heard.
  const auto first = static_cast<std::size_t>(std::max(0.0, from) / kBucket);
  // Both ends widen to whole buckets: 0.0125 to 0.0225 s reads buckets 12 to 22. The start is
  // clamped at 0 because a window just before an early event can begin below it.
  const auto last = std::min(buckets_.size(), static_cast<std::size_t>(std::ceil(to / kBucket)));
  double energy = 0;
  std::uint64_t frames = 0;
  int peak = 0;
  for (std::size_t i = first; i < last; ++i) {
    energy += buckets_[i].energy;
    frames += buckets_[i].frames;
    peak = std::max<int>(peak, buckets_[i].peak);
  }
  Level level;
  if (frames > 0) level.rms_dbfs = Dbfs(std::sqrt(energy / static_cast<double>(frames)));
  level.peak_dbfs = Dbfs(peak);
  return level;
}

std::vector<Span> SoundLog::Silences(double min_length) const {
  std::vector<Span> out;
  for (const Span& s : silences_) {
    if (s.length >= min_length) out.push_back(s);
  }
  return out;
}

std::vector<Span> SoundLog::QuietStretches(double dbfs, double min_length) const {
  std::vector<Span> out;
  double start = -1;
  // Only whole 10 ms windows are judged: 1234 buckets give 123 windows, and the last 4 buckets are
  // left out.
  const std::size_t windows = buckets_.size() / kWindowBuckets;
  // The extra turn at w == windows is never quiet, which closes a stretch that runs to the end.
  for (std::size_t w = 0; w <= windows; ++w) {
    const double at = static_cast<double>(w * kWindowBuckets) * kBucket;
    const bool quiet = w < windows && LevelOf(at, at + kWindowBuckets * kBucket).rms_dbfs < dbfs;
    if (quiet && start < 0) start = at;
    if (!quiet && start >= 0) {
      if (at - start >= min_length) out.push_back({start, at - start});
      start = -1;
    }
  }
  return out;
}

ShowSound MeasureShow(const std::filesystem::path& data_folder, bool skip_end_scroller,
                      vpc::AudioSink* also, const ProgramMade& made) {
  vpc::MachineConfig config;
  config.dos_folder = data_folder;
  config.time_limit = 20 * 60 * vpc::kSecond;
  vpc::Machine machine(config);
  host::NullDisplay display;
  SoundLog log;
  TwoAudioSinks audio(log, also);
  machine.SetDisplaySink(&display);
  machine.SetAudioSink(&audio);

  host::Catalog catalog = host::ShowCatalog();
  if (made) {
    // A copy, because Add changes the catalog during the loop.
    const std::vector<host::CatalogEntry> entries = catalog.entries();
    for (const host::CatalogEntry& entry : entries) {
      if (!entry.factory) continue;
      // Puts a wrapper in place of the entry, so that `made` sees each program before the starter
      // gets it. The factory is captured by value because `entries` is gone by the time the show
      // runs.
      catalog.Add(entry.name, entry.argument_count,
                  [factory = entry.factory, &made, &machine](vpc::Cpu& cpu) {
                    std::unique_ptr<vpc::Program> program = factory(cpu);
                    made(*program, machine);
                    return program;
                  });
    }
  }
  host::Starter starter(machine, catalog);
  std::vector<std::pair<std::string, double>> starts;
  starter.OnStart([&](const host::ProgramOutcome& next) {
    starts.emplace_back(next.name, static_cast<double>(machine.Now()) / vpc::kSecond);
  });
  const host::StarterReport report =
      starter.Run(host::ShowPlan(catalog, config, skip_end_scroller));
  log.Finish();

  ShowSound sound;
  if (report.stopped) sound.problem = report.stop_reason;
  for (const host::ProgramOutcome& outcome : report.outcomes) {
    if (!outcome.built) sound.problem += outcome.name + " is not in this build; ";
    if (outcome.finished && outcome.result.exit_code != 0) {
      sound.problem += outcome.name + " exited " + std::to_string(outcome.result.exit_code) + "; ";
    }
  }

  const std::vector<Span> silences = log.Silences(0);
  const std::vector<Span> quiet = log.QuietStretches(kQuietDbfs, 0);
  // A program's exit is taken as the start of the next one, so the last program gets no entry:
  // starts at 0, 95.5 and 180 s give exits at 95.5 and 180.
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    ProgramEnd end;
    end.name = starts[i].first;
    end.exit = starts[i + 1].second;
    end.silence_start = end.exit;
    if (const Span* s = Containing(silences, end.exit)) {
      end.silence_start = s->start;
      end.silent_for = s->length;
    }
    end.quiet = {end.exit, 0};
    // The exit may fall in the last window that still sounds.
    if (const Span* q = Containing(quiet, end.exit, kWindowBuckets * kBucket)) end.quiet = *q;
    end.into_quiet = log.LevelOf(end.quiet.start - kClickWindow, end.quiet.start);
    end.before = log.LevelOf(end.silence_start - kClickWindow, end.silence_start);
    sound.ends.push_back(end);
  }
  // Inside the show: from the first 10 ms that are not quiet to the last.
  sound.first_sound = quiet.empty() || quiet.front().start > 0 ? 0 : quiet.front().end();
  // The last quiet stretch can end a little before the log does, since an incomplete window is not
  // judged; the 11 ms allow for that.
  sound.last_sound = !quiet.empty() && quiet.back().end() >= log.seconds() - 0.011
                         ? quiet.back().start
                         : log.seconds();
  // Quiet before the first sound starts too early and quiet after the last sound ends too late, so
  // both drop out, as do pauses under 0.3 s.
  for (const Span& q : quiet) {
    if (q.length >= 0.3 && q.start >= sound.first_sound && q.end() <= sound.last_sound) {
      sound.quiet.push_back(q);
    }
  }
  return sound;
}

}  // namespace show_sound
