// A plain 31-sample tracker module as the show's player reads it: header, 64-row patterns of
// 4-byte cells, then 8-bit signed sample data. The writer builds the exact byte image; the reader
// parses an image back so that tests and tools can look inside a module.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modfile {

inline constexpr int kSampleCount = 31;
inline constexpr int kRowsPerPattern = 64;
inline constexpr int kOrderTableSize = 128;
inline constexpr int kHeaderBytes = 1084;
inline constexpr int kSampleHeaderBytes = 30;
inline constexpr int kCellBytes = 4;

struct Sample {
  std::string name;
  int finetune = 0;               // -8..7, stored in the low nibble
  int volume = 64;                // default volume 0..64
  int loop_start_words = 0;       // loop start in 16-bit words
  int loop_length_words = 1;      // more than 1 word means the sample loops
  std::vector<std::int8_t> data;  // even length, below 65536 bytes
};

struct Cell {
  int instrument = 0;  // 0 = none, else 1..31
  int period = 0;      // 0 = no note, else 12-bit period
  int command = 0;     // 0..15
  int parameter = 0;   // 0..255
  bool operator==(const Cell&) const = default;
};

// One pattern: 64 rows of one cell per channel, channel 0 first.
struct Pattern {
  explicit Pattern(int channels = 4) : channels(channels), cells(kRowsPerPattern * channels) {}
  Cell& At(int row, int channel) { return cells[row * channels + channel]; }
  const Cell& At(int row, int channel) const { return cells[row * channels + channel]; }
  int channels;
  std::vector<Cell> cells;
};

struct Module {
  std::string title;
  int channels = 4;  // 4, 6 or 8
  std::array<Sample, kSampleCount> samples;
  int song_length = 1;
  int restart_position = 0;
  std::array<int, kOrderTableSize> order{};
  std::vector<Pattern> patterns;
};

// The 4-byte signature that tells the loader the layout and channel count.
std::string SignatureFor(int channels);

// Number of patterns the loader reads: 1 + the highest entry of all 128 order slots.
int StoredPatternCount(const Module& module);

// Builds the module's byte image. Returns an empty vector and sets *error when the module cannot be
// written (bad channel count, pattern missing, sample too long or odd, value out of range).
std::vector<std::uint8_t> WriteModule(const Module& module, std::string* error);

// Parses a byte image (not scrambled). Returns nothing when the image is not a 31-sample module
// with one of the written signatures, or when it is shorter than its header says.
std::optional<Module> ReadModule(const std::vector<std::uint8_t>& bytes);

}  // namespace modfile
