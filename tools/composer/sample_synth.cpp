#include "tools/composer/sample_synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

namespace composer {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 112.0;  // 7/8 of the 8-bit range

struct Shape {
  std::vector<double> wave;
  int loop_start = 0;  // samples; loop_length 0 = one-shot
  int loop_length = 0;
};

// A one-shot fades over its last few milliseconds so that it ends on 0.
void FadeOutTail(std::vector<double>& wave) {
  const int n = static_cast<int>(wave.size());
  const int fade = std::min(256, n / 8);
  for (int i = 0; i < fade; ++i) {
    wave[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / fade);
  }
}

// Turns a sustained sound into a one-shot for a last note that dies away by itself: its loop
// runs on while it falls 60 dB in `tail` samples, far below the 8-bit floor, so that no volume
// step is left to hear where it ends.
void DieAway(Shape& shape, int tail) {
  const int start = shape.loop_start;
  const std::vector<double> loop(shape.wave.begin() + start,
                                 shape.wave.begin() + start + shape.loop_length);
  shape.wave.resize(start);
  for (int i = 0; i < tail; ++i) {
    shape.wave.push_back(loop[i % loop.size()] * std::pow(10.0, -3.0 * i / tail));
  }
  shape.loop_start = 0;
  shape.loop_length = 0;
}

// Scales to the common peak (times `level`) and rounds into signed bytes; the length is made even
// because the format counts words.
//
// Every sample begins on 0 and every one-shot ends on 0: a voice at rest goes on sounding the
// byte it rests on, a played-out one its sample's last byte and an idle one the first byte of
// the card's memory, which is some sample's first byte.
//
// A loop always runs to the sample's end, from an even start other than 0: the loader puts a
// copy of the loop-start byte after such a sample, so the card's interpolation across the wrap
// meets the byte the loop goes back to. (For a loop from byte 0 it copies the last byte instead,
// and the wrap would jump.) A loop from 0 is therefore moved two bytes on, behind a 0 and a step
// halfway to its first byte.
modfile::Sample ToSample(Shape shape, double level) {
  const bool looped = shape.loop_length > 0;
  if (looped) {
    shape.wave.resize(shape.loop_start + shape.loop_length);
  } else {
    FadeOutTail(shape.wave);
  }
  double peak = 1e-9;
  for (double v : shape.wave) peak = std::max(peak, std::fabs(v));
  std::vector<std::int8_t> bytes;
  for (double v : shape.wave)
    bytes.push_back(static_cast<std::int8_t>(std::lround(v / peak * kPeak * level)));

  int loop_start = shape.loop_start;
  if (looped && loop_start % 2 != 0) {
    bytes.erase(bytes.begin());
    --loop_start;
  }
  if (looped && (loop_start == 0 || bytes[0] != 0)) {
    bytes.insert(bytes.begin(), {0, static_cast<std::int8_t>(bytes[0] / 2)});
    loop_start += 2;
  } else if (!looped && bytes[0] != 0) {
    bytes.insert(bytes.begin(), 0);
  }
  if (bytes.size() % 2 != 0) bytes.push_back(0);

  modfile::Sample sample;
  sample.data = std::move(bytes);
  if (looped) {
    sample.loop_start_words = loop_start / 2;
    sample.loop_length_words = shape.loop_length / 2;
  }
  return sample;
}

// Sum of harmonics 1..n of a 64-sample cycle with amplitude gain(h), `voices` copies detuned by
// whole cycles over a loop of `cycles` base cycles.
double Partials(int n, double cycles_in_loop, double x, const std::function<double(int)>& gain) {
  double sum = 0;
  for (int h = 1; h <= n; ++h) sum += gain(h) * std::sin(2 * kPi * h * cycles_in_loop * x);
  return sum;
}

double Param(const std::map<std::string, double>& params, const std::string& key, double fallback) {
  const auto it = params.find(key);
  return it == params.end() ? fallback : it->second;
}

}  // namespace

double SampleSynth::Noise() {
  seed_ = seed_ * 1664525u + 1013904223u;
  return static_cast<double>(seed_ >> 8) / static_cast<double>(1 << 23) - 1.0;
}

bool SampleSynth::Make(const std::string& kind, const std::map<std::string, double>& params,
                       modfile::Sample* sample, std::string* error) {
  static const std::set<std::string> kKeys = {"bright", "decay",   "length", "detune",
                                              "tone",   "release", "level"};
  for (const auto& [key, value] : params) {
    if (kKeys.count(key) == 0) {
      *error = "unknown instrument parameter '" + key + "'";
      return false;
    }
  }
  const double rate = kSampleRateAtC3;
  const double bright = Param(params, "bright", 1.0);
  const double decay = Param(params, "decay", 1.0);
  Shape shape;
  auto seconds = [&](double s) { return static_cast<int>(s * rate); };
  // A one-shot's length: the kind's own, unless the score lets it ring longer (or cuts it short).
  auto one_shot = [&](double own) { return seconds(Param(params, "length", own * decay)); };

  if (kind == "kick") {
    // A falling sine: the pitch drop is the punch, the slow tail the body.
    const int n = one_shot(0.32);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
      const double t = i / rate;
      const double f = 44.0 + 120.0 * std::exp(-t / 0.028) * Param(params, "tone", 1.0);
      phase += 2 * kPi * f / rate;
      const double click = i < 40 ? Noise() * 0.3 * (1.0 - i / 40.0) : 0.0;
      shape.wave.push_back(std::sin(phase) * std::exp(-t / (0.13 * decay)) + click);
    }
  } else if (kind == "snare" || kind == "clap") {
    const bool clap = kind == "clap";
    const int n = one_shot(0.26);
    double low = 0, band = 0;
    for (int i = 0; i < n; ++i) {
      const double t = i / rate;
      // State-variable filter centred near 2.5 kHz gives the noise its crack.
      const double f = 2 * std::sin(kPi * 2500.0 * bright / rate);
      const double x = Noise();
      const double high = x - low - 0.6 * band;
      band += f * high;
      low += f * band;
      double env = std::exp(-t / (0.065 * decay));
      if (clap) {
        const double burst = std::fmod(t, 0.011);
        env = t < 0.033 ? std::exp(-burst / 0.004) : std::exp(-(t - 0.033) / (0.08 * decay));
      }
      const double tone = clap ? 0.0 : 0.55 * std::sin(2 * kPi * 185.0 * t) * std::exp(-t / 0.045);
      shape.wave.push_back((band * 0.9 + high * 0.25) * env + tone);
    }
  } else if (kind == "hat" || kind == "openhat" || kind == "crash") {
    const double length = kind == "hat" ? 0.07 : (kind == "openhat" ? 0.32 : 1.1);
    const double tau = kind == "hat" ? 0.018 : (kind == "openhat" ? 0.09 : 0.38);
    const int n = one_shot(length);
    double previous = 0, previous2 = 0;
    for (int i = 0; i < n; ++i) {
      const double t = i / rate;
      const double x = Noise();
      // Second difference: a steep high-pass that leaves only the sizzle.
      const double high = x - 2 * previous + previous2;
      previous2 = previous;
      previous = x;
      shape.wave.push_back(high * std::exp(-t / (tau * decay)));
    }
  } else if (kind == "noise") {
    // A looped wash for risers and sweeps, shaped by volume slides in the score.
    const int n = 8192;
    const int fade = 512;
    std::vector<double> raw;
    double low = 0;
    for (int i = 0; i < n + fade; ++i) {
      low += 0.35 * bright * (Noise() - low);
      raw.push_back(low);
    }
    // Crossfade the stretch past the end into the start, so the loop's last sample runs on into
    // its first as the unbroken noise did.
    for (int i = 0; i < n; ++i) {
      const double w = i < fade ? static_cast<double>(i) / fade : 1.0;
      shape.wave.push_back(raw[i] * w + (i < fade ? raw[n + i] * (1.0 - w) : 0.0));
    }
    shape.loop_length = n;
  } else if (kind == "bass" || kind == "subbass") {
    // Sixteen cycles whose brightness falls like a closing filter, then a looped dark cycle.
    const bool sub = kind == "subbass";
    const int attack_cycles = 16;
    for (int c = 0; c < attack_cycles + 4; ++c) {
      const double open = sub ? 0.0 : std::exp(-c / (4.0 * decay)) * bright;
      for (int i = 0; i < kCycleSamples; ++i) {
        const double x = static_cast<double>(i) / kCycleSamples;
        shape.wave.push_back(Partials(sub ? 3 : 14, 1.0, x, [&](int h) {
          if (sub) return h == 1 ? 1.0 : (h == 2 ? 0.25 : 0.08);
          const double cut = 2.5 + 10.0 * open;
          return (1.0 / h) / (1.0 + std::pow(h / cut, 4.0));
        }));
      }
    }
    shape.loop_start = attack_cycles * kCycleSamples;
    shape.loop_length = 4 * kCycleSamples;
  } else if (kind == "pad" || kind == "choir" || kind == "lead") {
    // Three voices detuned by one cycle over a 128-cycle loop (about 13 cents, a slow chorus).
    const int loop_cycles = 128;
    const int loop = loop_cycles * kCycleSamples;
    const int attack = kind == "lead" ? 0 : static_cast<int>(2048 * decay);
    const double detune = Param(params, "detune", 1.0);
    std::function<double(int)> gain;
    if (kind == "pad") {
      gain = [&](int h) { return (1.0 / h) / (1.0 + std::pow(h / (3.0 * bright), 3.0)); };
    } else if (kind == "choir") {
      // Formant peaks near 700 Hz and 1150 Hz make an "ah".
      gain = [&](int h) {
        const double f = 261.0 * h;
        return 0.3 / h + std::exp(-std::pow((f - 700) / 180, 2)) +
               0.6 * std::exp(-std::pow((f - 1150) / 220, 2));
      };
    } else {
      // Odd-heavy: a hollow square with a little saw.
      gain = [&](int h) {
        return ((h % 2 == 1) ? 1.0 : 0.35) / h / (1.0 + std::pow(h / (9.0 * bright), 2.0));
      };
    }
    const int partials = kind == "lead" ? 20 : 14;
    for (int i = 0; i < attack + loop; ++i) {
      const double x = static_cast<double>(i) / loop;
      double v = Partials(partials, loop_cycles, x, gain);
      if (detune > 0) {
        v += 0.7 * Partials(partials, loop_cycles + 1, x, gain);
        v += 0.7 * Partials(partials, loop_cycles - 1, x, gain);
      }
      const double env = i < attack ? static_cast<double>(i) / attack : 1.0;
      shape.wave.push_back(v * env);
    }
    shape.loop_start = attack;
    shape.loop_length = loop;
  } else if (kind == "pluck") {
    // Each partial dies away faster the higher it is: a plucked string's darkening.
    const int n = one_shot(0.5);
    for (int i = 0; i < n; ++i) {
      const double t = i / rate;
      const double x = static_cast<double>(i) / kCycleSamples;
      double v = 0;
      for (int h = 1; h <= 16; ++h) {
        v += std::sin(2 * kPi * h * x) / h * std::exp(-t * (3.0 + h * h * 1.2 / bright) / decay);
      }
      shape.wave.push_back(v * std::min(1.0, i / 24.0));
    }
  } else if (kind == "bell") {
    // Two-operator FM with a 7:2 ratio: inharmonic, glassy, fading.
    const int n = one_shot(0.9);
    const double f = rate / kCycleSamples;
    for (int i = 0; i < n; ++i) {
      const double t = i / rate;
      const double index = 2.2 * bright * std::exp(-t / 0.25);
      const double mod = std::sin(2 * kPi * 3.5 * f * t) * index;
      shape.wave.push_back(std::sin(2 * kPi * f * t + mod) * std::exp(-t / (0.35 * decay)) *
                           std::min(1.0, i / 16.0));
    }
  } else {
    *error = "unknown instrument kind '" + kind + "'";
    return false;
  }
  const double release = Param(params, "release", 0.0);
  if (release > 0 && shape.loop_length > 0) DieAway(shape, seconds(release));
  *sample = ToSample(shape, Param(params, "level", 1.0));
  sample->name = kind;
  return true;
}

}  // namespace composer
