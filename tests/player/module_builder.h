// Small music modules built in memory, in the 31-sample (or 15-sample) layout the loader reads,
// and written into a data file scrambled the way the show's data file is.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace player_test {

struct Cell {
  std::uint8_t instrument = 0;
  std::uint16_t period = 0;
  std::uint8_t command = 0;
  std::uint8_t parameter = 0;
};

struct SampleSpec {
  std::uint16_t words = 0;  // length in words as the header stores it
  std::uint8_t finetune = 0;
  std::uint8_t volume = 64;
  std::uint16_t loop_start_words = 0;
  std::uint16_t loop_length_words = 1;
  // Data bytes in the file; byte i of the sample is `first + i` unless `data` is given.
  std::uint8_t first = 0;
  std::vector<std::uint8_t> data = {};
};

class ModuleBuilder {
 public:
  // An empty signature makes a 15-sample module (always 4 channels).
  explicit ModuleBuilder(int channels = 4, std::string signature = "M.K.");

  ModuleBuilder& SongLength(int length);
  ModuleBuilder& Restart(int position);
  ModuleBuilder& Order(int position, int pattern);
  ModuleBuilder& Sample(int number, SampleSpec sample);                // number 1..31
  ModuleBuilder& Put(int pattern, int row, int channel, Cell cell);  // channel 0-based

  int channels() const { return channels_; }
  int patterns() const;
  std::vector<std::uint8_t> Build() const;

 private:
  int channels_;
  std::string signature_;
  int song_length_ = 1;
  int restart_ = 0;
  std::array<std::uint8_t, 128> order_{};
  std::array<SampleSpec, 31> samples_{};
  std::vector<std::vector<std::uint8_t>> pattern_data_;
};

// The sample's bytes as the builder writes them.
std::vector<std::uint8_t> SampleBytes(const SampleSpec& sample);

// Writes veldoran.000 into `folder`: `offset` bytes of filler, then the module, every byte of the
// module scrambled with the data file's mask.
void WriteDataFile(const std::filesystem::path& folder, const std::vector<std::uint8_t>& module,
                   std::uint32_t offset = 0);

}  // namespace player_test
