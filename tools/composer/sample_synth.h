// Synthesizes the show's instruments as 8-bit signed samples. Pitched samples are tuned so that
// note C-3 (period 214, which the player plays at 3579364 / 214 = 16726 samples a second) sounds
// one 64-sample cycle, about 261 Hz; sustaining ones loop over a whole number of cycles of every
// partial, so the loop point is seamless. Peaks are normalised to 7/8 of full scale, so levels are
// set by the instruments' default volumes alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/modfile/mod_file.h"

namespace composer {

inline constexpr double kSampleRateAtC3 = 3579364.0 / 214.0;
inline constexpr int kCycleSamples = 64;

class SampleSynth {
 public:
  // Known kinds: kick, snare, clap, hat, openhat, crash, bass, subbass, pad, choir, lead, pluck,
  // bell, noise. `params` tweak a kind (e.g. "bright", "decay"); unknown keys are errors.
  // "length" sets a one-shot's length in seconds at C-3's rate (its decay runs on unchanged), and
  // "release" turns a sustained kind into a one-shot whose loop runs on while it falls 60 dB in
  // that many seconds. "level" scales the peak: a quiet copy of a sustained sound lets volume
  // slides fade it on below the softest step of the loud one (volume 1 of 64 is only 37 dB down),
  // at the cost of 8-bit resolution. Returns false and sets *error for an unknown kind or
  // parameter.
  bool Make(const std::string& kind, const std::map<std::string, double>& params,
            modfile::Sample* sample, std::string* error);

 private:
  double Noise();  // uniform in -1..1 from a fixed-seed generator, so builds repeat exactly
  std::uint32_t seed_ = 0x1234567u;
};

}  // namespace composer
