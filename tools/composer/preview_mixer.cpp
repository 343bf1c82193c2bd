/*
 * Plays a module in software and measures the mix. Render hands this object to a SongTimeline, and
 * OnTick first mixes audio up to the tick's interrupt, then lets RowStep or TickStep change the
 * voices, so that each change is heard from its own tick on. The voices, the sample buffers and
 * the channel maxima are members that Render does not reset, so use a new mixer for each render.
 */
#include "tools/composer/preview_mixer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/composer/score_builder.h"

namespace composer {
namespace {

// Holds half a wave; the vibrato takes the sign from bit 7 of its position.
constexpr int kSine[32] = {0,   25,  50,  74,  98,  120, 142, 162, 180, 197, 212,
                           225, 236, 244, 250, 254, 255, 254, 250, 244, 236, 225,
                           212, 197, 180, 162, 142, 120, 98,  74,  50,  25};

// Returns the last note whose period is no shorter than the given one, or 0 if there is none.
int NoteOf(int period) {
  int best = 0;
  for (int n = 0; n < 60; ++n) {
    if (NotePeriod(n) >= period) best = n;
  }
  return best;
}

}  // namespace

PreviewMixer::PreviewMixer(const modfile::Module& module, int volume_scale, int rate)
    : module_(module),
      rate_(rate),
      voices_(module.channels),
      channel_loudest_(module.channels, 0.0),
      sample_peaks_(modfile::kSampleCount, 0.0),
      gains_(65, 0.0) {
  for (int s = 0; s < modfile::kSampleCount; ++s) {
    for (std::int8_t v : module.samples[s].data) {
      sample_peaks_[s] = std::max(sample_peaks_[s], std::fabs(v / 128.0));
    }
  }
  // The player's table: a curve linear in amplitude, each byte scaled by (scale + 16) / 64; the
  // card reads the top 12 bits as exponent and mantissa.
  const int k = volume_scale + 16;
  // Starts at 1, so gains_[0] stays 0 and volume 0 is silent. For v = 64, e is 15, m is 192 and
  // curve is 0xFC00. Scale 48 makes k 64, which leaves the bytes as they are, and the gain is 448
  // * 2^15 / 2^24 = 0.875. Scale 44 turns 0xFC into 0xEC, which lowers the exponent by one and
  // gives 0.4375.
  for (int v = 1; v <= 64; ++v) {
    const std::int64_t x = 7LL * 32768 * v;
    int e = 0;
    while ((256LL << (e + 1)) <= x) ++e;
    const int m = static_cast<int>(x / (1LL << e) - 256);
    const int curve = 4096 * e + 16 * m;
    const int h = (((curve >> 8) & 0xFF) * k >> 6) & 0xFF;
    const int l = ((curve & 0xFF) * k >> 6) & 0xFF;
    const int card = (h * 256 + l + (((curve & 0xFF) * k) & 0x3F) * 4) & 0xFFFF;
    const int v12 = card >> 4;
    gains_[v] = (256.0 + (v12 & 0xFF)) * std::pow(2.0, v12 >> 8) / 16777216.0;
  }
  static const int kPan[8] = {46, 82, 82, 46, 46, 82, 82, 46};
  for (int c = 0; c < module.channels; ++c) {
    // Integer division gives steps of 0..15: 46 becomes 5 and 82 becomes 9. The square roots make
    // the squares of both sides add up to 1, so power does not depend on the position. The table
    // allows for at most eight channels.
    const double p = kPan[c] * 15 / 128;
    voices_[c].pan_right = std::sqrt(p / 15.0);
    voices_[c].pan_left = std::sqrt((15.0 - p) / 15.0);
  }
}

double PreviewMixer::Gain(int volume) const { return gains_[std::clamp(volume, 0, 64)]; }

// The peak, the clip count and the loudest window build on what stats already holds, so pass a
// fresh one. With audio false no samples are mixed, but the channel maxima and the worst case are
// still found.
std::vector<std::int16_t> PreviewMixer::Render(double seconds, MixStats* stats, bool audio) {
  audio_ = audio;
  const SongTimeline timeline(module_, seconds, this);
  // Fills in the audio between the last tick and the end of the requested time.
  MixUntil(static_cast<std::int64_t>(seconds * kInterruptsPerSecond));
  double left = 0, right = 0;
  for (int c = 0; c < module_.channels; ++c) {
    left += channel_loudest_[c] * voices_[c].pan_left;
    right += channel_loudest_[c] * voices_[c].pan_right;
  }
  // Adds the channels as if they all peaked at the same moment.
  stats->worst_case = std::max(left, right);
  stats->channel_loudest = channel_loudest_;
  std::vector<std::int16_t> out;
  double sum = 0;
  for (std::size_t i = 0; i < left_.size(); ++i) {
    for (double v : {left_[i], right_[i]}) {
      stats->peak = std::max(stats->peak, std::fabs(v));
      sum += v * v;
      if (std::fabs(v) > 1.0) ++stats->clipped;
      // The upper limit is one step below 1.0, because 32768 does not fit in 16 bits.
      out.push_back(
          static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 32767.0 / 32768) * 32768)));
    }
  }
  stats->rms = left_.empty() ? 0 : std::sqrt(sum / (2.0 * left_.size()));
  const std::size_t window = 3 * rate_;
  // Windows of three seconds start every half second. A shorter render has no full window and
  // leaves loudest_rms alone.
  for (std::size_t start = 0; start + window <= left_.size(); start += rate_ / 2) {
    double part = 0;
    for (std::size_t i = start; i < start + window; ++i) {
      part += left_[i] * left_[i] + right_[i] * right_[i];
    }
    stats->loudest_rms = std::max(stats->loudest_rms, std::sqrt(part / (2.0 * window)));
  }
  return out;
}

void PreviewMixer::MixUntil(std::int64_t interrupt) {
  if (!audio_) return;
  // Computed from the absolute interrupt number and not from a step per tick, so rounding does not
  // drift.
  const std::size_t end = static_cast<std::size_t>(interrupt * rate_ / kInterruptsPerSecond);
  while (left_.size() < end) {
    double l = 0, r = 0;
    for (Voice& voice : voices_) {
      if (!voice.playing || voice.sample == 0 || voice.sounding_period <= 0) continue;
      const modfile::Sample& s = module_.samples[voice.sample - 1];
      const std::size_t size = s.data.size();
      // A loop length of one word or less means the sample plays once and then stops.
      const bool loops = s.loop_length_words > 1;
      const double loop_end = loops ? 2.0 * (s.loop_start_words + s.loop_length_words) : size;
      if (voice.position >= loop_end) {
        if (!loops) {
          voice.playing = false;
          continue;
        }
        // Subtracting the loop length instead of jumping to its start keeps the overshoot and the
        // fraction, so the pitch stays even.
        voice.position -= 2.0 * s.loop_length_words;
      }
      const std::size_t a = static_cast<std::size_t>(voice.position);
      const double f = voice.position - a;
      const double s0 = s.data[a] / 128.0;
      // The last byte is interpolated towards zero.
      const double s1 = (a + 1 < size ? s.data[a + 1] : 0) / 128.0;
      const double value = (s0 + (s1 - s0) * f) * Gain(voice.volume);
      l += value * voice.pan_left;
      r += value * voice.pan_right;
      // Period 428 plays 8363 bytes a second, which at a rate of 44100 is a step of about 0.19
      // bytes.
      voice.position += (3579364.0 / voice.sounding_period) / rate_;
    }
    left_.push_back(l);
    right_.push_back(r);
  }
}

void PreviewMixer::OnTick(std::int64_t interrupt, const modfile::Pattern* pattern, int row,
                          bool repeat) {
  MixUntil(interrupt);
  for (int c = 0; c < module_.channels; ++c) {
    Voice& voice = voices_[c];
    // A pattern comes with a tick that starts a row; without one, the tick continues the row's
    // command.
    if (pattern != nullptr) {
      RowStep(voice, pattern->At(row, c), repeat);
    } else {
      TickStep(voice);
    }
    if (voice.sample != 0 && voice.playing) {
      channel_loudest_[c] =
          std::max(channel_loudest_[c], Gain(voice.volume) * sample_peaks_[voice.sample - 1]);
    }
  }
}

// Starts a row. On a repeat the note and instrument are not taken again, but the command below
// still is, so a fine slide acts once more.
void PreviewMixer::RowStep(Voice& voice, const modfile::Cell& cell, bool repeat) {
  voice.command = cell.command;
  voice.parameter = cell.parameter;
  voice.tick = 0;
  // Drops the offset that arpeggio or vibrato left on the previous row.
  voice.sounding_period = voice.period;
  const int x = cell.parameter >> 4, y = cell.parameter & 0x0F;
  if (!repeat) {
    if (cell.instrument != 0) {
      voice.volume = std::min(module_.samples[cell.instrument - 1].volume, 64);
      // A new instrument without a note starts its sample from the beginning at the current pitch;
      // the same instrument just resets the volume.
      if (cell.instrument != voice.sample && cell.period == 0) voice.position = 0;
      voice.sample = cell.instrument;
    }
    if (cell.period != 0) {
      const int note_period = NotePeriod(NoteOf(cell.period));
      // For these commands the note is a goal to slide to, and the sounding sample is not
      // restarted.
      if (cell.command == 3 || cell.command == 5) {
        voice.target = note_period;
      } else if (!(cell.command == 0xE && x == 0xD && y != 0)) {
        voice.period = voice.sounding_period = note_period;
        // Command 9 with parameter 3 starts 768 bytes into the sample.
        voice.position = cell.command == 9 ? cell.parameter * 256.0 : 0;
        voice.playing = true;
        voice.vibrato_position = 0;
      } else {
        voice.pending_note = note_period;
      }
    }
  }
  switch (cell.command) {
    case 0: {
      const int n = NoteOf(voice.period);
      voice.arpeggio[0] = voice.period;
      voice.arpeggio[1] = NotePeriod(std::min(n + x, 59));
      voice.arpeggio[2] = NotePeriod(std::min(n + y, 59));
      break;
    }
    case 3:
      // A zero parameter keeps the earlier speed; vibrato does the same for speed and depth
      // separately.
      if (cell.parameter != 0) voice.porta_speed = cell.parameter;
      break;
    case 4:
      if (x != 0) voice.vibrato_speed = x;
      if (y != 0) voice.vibrato_depth = y;
      break;
    case 0xC:
      voice.volume = std::min(cell.parameter, 64);
      break;
    case 0xE:
      if (x == 1) voice.period = voice.sounding_period = std::max(voice.period - y, 54);
      if (x == 2) voice.period = voice.sounding_period = std::min(voice.period + y, 1814);
      if (x == 0xA) voice.volume = std::min(voice.volume + y, 64);
      if (x == 0xB) voice.volume = std::max(voice.volume - y, 0);
      break;
    default:
      break;
  }
}

void PreviewMixer::TickStep(Voice& voice) {
  ++voice.tick;
  const int x = voice.parameter >> 4, y = voice.parameter & 0x0F;
  // Up wins if both nibbles are set: 0x52 adds 5. Commands 5 and 6 use the difference instead,
  // here 3.
  auto slide = [&]() { voice.volume = std::clamp(voice.volume + x - (x ? 0 : y), 0, 64); };
  // Stops exactly at the target: from 400 to 390 at speed 8 gives 392, then 390.
  auto porta = [&]() {
    if (voice.period < voice.target)
      voice.period = std::min(voice.period + voice.porta_speed, voice.target);
    if (voice.period > voice.target)
      voice.period = std::max(voice.period - voice.porta_speed, voice.target);
    voice.sounding_period = voice.period;
  };
  // Changes sounding_period and leaves period as the centre. From position 0, speed 8 and depth 4
  // lead to position 32 and table entry 180, so delta is 720 >> 7 = 5, negated because bit 7 is
  // clear.
  auto vibrato = [&]() {
    voice.vibrato_position = (voice.vibrato_position + 4 * voice.vibrato_speed) & 0xFF;
    int delta = (kSine[(voice.vibrato_position >> 2) & 31] * voice.vibrato_depth) >> 7;
    if ((voice.vibrato_position & 0x80) == 0) delta = -delta;
    voice.sounding_period = std::clamp(voice.period + delta, 54, 1814);
  };
  switch (voice.command) {
    case 0:
      if (voice.parameter != 0) voice.sounding_period = voice.arpeggio[voice.tick % 3];
      break;
    case 1:
      voice.period = voice.sounding_period = std::max(voice.period - voice.parameter, 54);
      break;
    case 2:
      voice.period = voice.sounding_period = std::min(voice.period + voice.parameter, 1814);
      break;
    case 3:
      porta();
      break;
    case 4:
      vibrato();
      break;
    case 5:
      voice.volume = std::clamp(voice.volume + x - y, 0, 64);
      porta();
      break;
    case 6:
      voice.volume = std::clamp(voice.volume + x - y, 0, 64);
      vibrato();
      break;
    case 0xA:
      slide();
      break;
    case 0xE:
      if (x == 0xC && voice.tick == y) voice.volume = 0;
      if (x == 0xD && voice.tick == y && voice.pending_note != 0) {
        voice.period = voice.sounding_period = voice.pending_note;
        voice.pending_note = 0;
        voice.position = 0;
        voice.playing = true;
      }
      // The test for y comes first because it guards the modulo.
      if (x == 9 && y != 0 && voice.tick % y == 0) voice.position = 0;
      break;
    default:
      break;
  }
}

// Expects interleaved left and right samples. Numbers are written in the host's byte order, so the
// host must be little-endian to match the format.
bool WriteWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus the data.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(2);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 4));
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
  return static_cast<bool>(out);
}

}  // namespace composer
