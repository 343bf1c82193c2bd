// A score in the show's own text notation, as parsed, before it is turned into a module.
//
//   title TEXT                      channels 4|6|8          gain G          restart P
//   instrument NAME KIND [vol V] [note C-3] [finetune F] [key=value ...]
//   phrase NAME: TOKENS
//   pattern NAME [rows N] [next R] [from OTHER]
//     CH: TOKENS                    (CH is 1..channels; "fx" puts effects in any free slot)
//     chords CH,CH,... [@INST] [low NOTE]: CHORDS
//   end
//   order NAME NAME*COUNT ...
//
// Track tokens, one row each unless held: "." empty; "C-3", "C#3" a note; "@kick" an instrument
// at its own note; a note may carry "@inst" and "/XYZ" (effect command X, parameter YZ, hex); an
// effect alone is "/XYZ". "*N" holds a token for N rows; "~N" also repeats its effect on the
// N - 1 rows after it. "!inst" switches the instrument of the notes that follow, "$phrase" or
// "$phrase^N" plays a phrase (transposed N semitones), and "[ ... ]xN" repeats a group.
// Chords: "Am*16", "F", "Cmaj7*8", "G7", "Dsus4", "." (hold) or "x" (cut), root and quality,
// spread over the listed channels with smooth voice leading.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace composer {

struct InstrumentDef {
  std::string name;
  std::string kind;
  int volume = 48;
  std::string note = "C-3";
  int finetune = 0;
  std::map<std::string, double> params;
  int line = 0;
};

struct TrackLine {
  int channel = 0;  // 0-based; -1 = fx
  std::string tokens;
  bool chords = false;
  std::vector<int> chord_channels;
  std::string chord_instrument;
  std::string chord_low = "A-2";
  int line = 0;
};

struct PatternDef {
  std::string name;
  int rows = 64;
  int next_row = 0;
  std::vector<TrackLine> tracks;
  int line = 0;
};

struct Score {
  std::string title;
  int channels = 4;
  double gain = 1.0;
  int restart = 0;
  std::vector<InstrumentDef> instruments;
  std::map<std::string, std::string> phrases;
  std::vector<PatternDef> patterns;
  std::vector<std::string> order;
};

// Parses score text. Returns false and sets *error ("line N: ...") on the first mistake.
bool ParseScore(const std::string& text, Score* score, std::string* error);

}  // namespace composer
