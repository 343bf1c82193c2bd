// The whole show's sound where one program hands over to the next: how loud the music still is
// in the last moments before a program switches the card's output off, and how long the show
// stays quiet. A program that stops its song while a note still sounds clicks into digital
// silence; a song that falls silent long before its program ends leaves the pictures without
// sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/program.h"
#include "platform/sinks.h"

namespace vpc {
class Machine;
}

namespace show_sound {

// Level of a stretch of sound, in dB below full scale (32768); -200 for digital silence.
struct Level {
  double rms_dbfs = -200;
  double peak_dbfs = -200;
};

struct Span {
  double start = 0;  // seconds of the show
  double length = 0;
  double end() const { return start + length; }
};

// Keeps, for every millisecond of the show, the peak and the energy of its samples, and every
// run of digital silence (both channels exactly 0).
class SoundLog : public vpc::AudioSink {
 public:
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override;
  // Closes a silence still open at the end.
  void Finish();

  double seconds() const { return seconds_; }
  Level LevelOf(double from, double to) const;
  // Runs of digital silence at least `min_length` seconds long.
  std::vector<Span> Silences(double min_length) const;
  // Stretches at least `min_length` long in which every 10 ms window stays below `dbfs` RMS.
  std::vector<Span> QuietStretches(double dbfs, double min_length) const;

 private:
  struct Bucket {
    std::uint32_t frames = 0;
    std::uint16_t peak = 0;
    double energy = 0;  // sum of squares, both channels
  };
  std::vector<Bucket> buckets_;  // one a millisecond
  std::vector<Span> silences_;
  double seconds_ = 0;
  double silence_start_ = -1;  // < 0: sound is playing
};

// One program's end: where its output falls silent for the handover and how loud it was just
// before.
struct ProgramEnd {
  std::string name;
  double exit = 0;           // when the program exited (its music stopped just before)
  double silence_start = 0;  // the digital silence that the exit falls in begins here
  Level before;              // the 30 ms before the silence
  double silent_for = 0;     // the digital silence around the exit
  // The quiet stretch (below -60 dBFS) around the exit: the music's fade ends in it, the next
  // program's start-up fills the rest.
  Span quiet;
  Level into_quiet;  // the 30 ms before the quiet stretch: a cut shows here, a fade does not
};

struct ShowSound {
  std::vector<ProgramEnd> ends;  // every program but the last, which ends the show
  std::vector<Span> quiet;       // quiet stretches of 0.3 s or more, from first sound to last
  double first_sound = 0, last_sound = 0;
  std::string problem;  // a program that failed; empty if the show ran cleanly
};

constexpr double kClickWindow = 0.030;  // seconds looked at before a silence
constexpr double kQuietDbfs = -60;

// Told about each program once it is made and before it runs, with the machine it runs on.
using ProgramMade = std::function<void(vpc::Program& program, vpc::Machine& machine)>;

// Runs the six programs as the show does on a freshly booted PC; `also` hears the sound too.
ShowSound MeasureShow(const std::filesystem::path& data_folder, bool skip_end_scroller,
                      vpc::AudioSink* also = nullptr, const ProgramMade& made = nullptr);

}  // namespace show_sound
