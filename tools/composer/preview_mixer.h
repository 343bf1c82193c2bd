// A listening preview of a module: plays the notes along the song's time line with the card's
// volume law (a linear curve through a logarithmic register), the player's volume scale and its
// channel pans, and sums the voices into a saturating 16-bit stereo mix, as the card does. It
// follows the common effect commands closely enough to judge levels and balance; it is no
// replacement for the real player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/composer/song_timeline.h"
#include "tools/modfile/mod_file.h"

namespace composer {

struct MixStats {
  double peak = 0;           // largest absolute pre-saturation value, 1.0 = full scale
  double rms = 0;            // over the whole render, both sides
  double loudest_rms = 0;    // of the loudest 3-second stretch: the level of the full arrangement
  std::int64_t clipped = 0;  // output samples that saturated
  // The mix if every channel hit its loudest moment (its largest volume times its sample's peak)
  // at once and in phase: the larger of the two sides, 1.0 = full scale. Below 1, no combination
  // of the module's notes can clip the card's 16-bit sum.
  double worst_case = 0;
  std::vector<double> channel_loudest;  // per channel: largest volume gain times sample peak
};

class PreviewMixer : public TickObserver {
 public:
  static constexpr int kDefaultRate = 44100;

  // `rate` is the output's sample rate; a low one is enough to measure levels quickly.
  PreviewMixer(const modfile::Module& module, int volume_scale, int rate = kDefaultRate);
  int Rate() const { return rate_; }
  // Renders `seconds` of the song; returns interleaved left/right samples. Without `audio` it only
  // follows the volumes, for `worst_case`, and returns nothing.
  std::vector<std::int16_t> Render(double seconds, MixStats* stats, bool audio = true);

  void OnTick(std::int64_t interrupt, const modfile::Pattern* pattern, int row,
              bool repeat) override;

 private:
  struct Voice {
    int sample = 0;  // 1-based, 0 none
    double position = 0;
    bool playing = false;
    int period = 0;
    int base_period = 0;
    int target = 0;
    int porta_speed = 0;
    int volume = 0;
    int command = 0;
    int parameter = 0;
    int tick = 0;
    int arpeggio[3] = {0, 0, 0};
    int vibrato_position = 0;
    int vibrato_speed = 0;
    int vibrato_depth = 0;
    int sounding_period = 0;
    int pending_note = 0;
    double pan_left = 0;
    double pan_right = 0;
  };

  void RowStep(Voice& voice, const modfile::Cell& cell, bool repeat);
  void TickStep(Voice& voice);
  void MixUntil(std::int64_t interrupt);
  double Gain(int volume) const;

  const modfile::Module& module_;
  int rate_;
  bool audio_ = true;
  std::vector<Voice> voices_;
  std::vector<double> channel_loudest_;
  std::vector<double> sample_peaks_;
  std::vector<double> gains_;
  std::vector<double> left_;
  std::vector<double> right_;
};

// Writes 16-bit stereo PCM as a WAV file; false when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate);

}  // namespace composer
