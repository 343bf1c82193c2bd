// Small songs written in a line each per cell, for checks of the song's course: one looping
// square-wave instrument, a note to start with, and the commands that steer the course.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/modfile/mod_file.h"

namespace tools_test {

class Song {
 public:
  // `order` lists the pattern of every position; patterns 0..max(order) exist, empty.
  Song(int channels, std::vector<int> order);

  // Command and parameter on a cell (commands as the module format numbers them, 0..15).
  Song& Fx(int pattern, int row, int channel, int command, int parameter);
  // A note of instrument 1. The default lies an octave below the three octaves of the Amiga
  // trackers: a reference replayer then reads the song as a generic tracker module instead of
  // emulating one Amiga tracker's timing quirks.
  static constexpr int kLowNote = 1712;
  Song& Note(int pattern, int row, int channel, int period = kLowNote);
  Song& Restart(int position);

  int channels() const { return module_.channels; }
  std::vector<std::uint8_t> Build() const;

 private:
  modfile::Module module_;
};

}  // namespace tools_test
