/*
 * Composes module images in memory and writes them to disk in scrambled form. The chained setters
 * only store values; Build then lays out sample headers, song bytes, order table, patterns and
 * sample data in one byte vector, which WriteDataFile puts behind the filler. The order table
 * alone decides how many patterns are written, so cells put into a pattern above its highest entry
 * don't reach the image.
 */
#include "module_builder.h"

#include <fstream>

#include "player/data_file_layout.h"

namespace player_test {

namespace {
// Words are stored high byte first: 300 becomes 01 2C.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}
}  // namespace

// The parameter is tested before it is moved from, because channels_ is declared ahead of
// signature_.
ModuleBuilder::ModuleBuilder(int channels, std::string signature)
    : channels_(signature.empty() ? 4 : channels), signature_(std::move(signature)) {}

ModuleBuilder& ModuleBuilder::SongLength(int length) {
  song_length_ = length;
  return *this;
}

ModuleBuilder& ModuleBuilder::Restart(int position) {
  restart_ = position;
  return *this;
}

ModuleBuilder& ModuleBuilder::Order(int position, int pattern) {
  order_[position] = static_cast<std::uint8_t>(pattern);
  return *this;
}

ModuleBuilder& ModuleBuilder::Sample(int number, SampleSpec sample) {
  samples_[number - 1] = std::move(sample);
  return *this;
}

ModuleBuilder& ModuleBuilder::Put(int pattern, int row, int channel, Cell cell) {
  // Patterns skipped over stay empty vectors, which Build writes as zeros.
  if (static_cast<int>(pattern_data_.size()) <= pattern) pattern_data_.resize(pattern + 1);
  auto& data = pattern_data_[pattern];
  data.resize(static_cast<std::size_t>(channels_) * 256);
  const std::size_t at = (static_cast<std::size_t>(row) * channels_ + channel) * 4;
  // The instrument is split across two bytes: instrument 1F, period ABC, command E and parameter
  // 5A give 1A BC FE 5A.
  data[at] = static_cast<std::uint8_t>((cell.instrument & 0xF0) | ((cell.period >> 8) & 0x0F));
  data[at + 1] = static_cast<std::uint8_t>(cell.period);
  data[at + 2] = static_cast<std::uint8_t>((cell.instrument & 0x0F) << 4 | (cell.command & 0x0F));
  data[at + 3] = cell.parameter;
  return *this;
}

int ModuleBuilder::patterns() const {
  int highest = 0;
  // Entries behind the song length count too, and an untouched table still gives one pattern.
  for (std::uint8_t entry : order_) highest = std::max<int>(highest, entry);
  return highest + 1;
}

std::vector<std::uint8_t> SampleBytes(const SampleSpec& sample) {
  // Up to two words count as empty: the header keeps the length, but no data follows.
  if (sample.words <= 2) return {};
  std::vector<std::uint8_t> bytes = sample.data;
  // Given data is cut or padded with zeros to match the header's length.
  bytes.resize(2u * sample.words);
  if (sample.data.empty()) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>(sample.first + i);
    }
  }
  return bytes;
}

std::vector<std::uint8_t> ModuleBuilder::Build() const {
  const bool fifteen = signature_.empty();
  const int sample_count = fifteen ? 15 : 31;
  // 20 bytes plus 15 or 31 headers of 30 bytes make 470 or 950. Two song bytes and 128 orders then
  // end at 600 or 1080, where a signature takes four more.
  const std::size_t song_at = fifteen ? 470 : 950;
  std::vector<std::uint8_t> bytes(fifteen ? 600 : 1084, 0);
  for (int k = 0; k < sample_count; ++k) {
    const SampleSpec& s = samples_[k];
    const std::size_t at = 20 + 30 * static_cast<std::size_t>(k);
    PutWord(bytes, at + 22, s.words);
    bytes[at + 24] = s.finetune;
    bytes[at + 25] = s.volume;
    PutWord(bytes, at + 26, s.loop_start_words);
    PutWord(bytes, at + 28, s.loop_length_words);
  }
  bytes[song_at] = static_cast<std::uint8_t>(song_length_);
  bytes[song_at + 1] = static_cast<std::uint8_t>(restart_);
  for (int i = 0; i < 128; ++i) bytes[song_at + 2 + i] = order_[i];
  if (!fifteen) {
    for (int i = 0; i < 4; ++i) bytes[1080 + i] = static_cast<std::uint8_t>(signature_[i]);
  }
  const std::size_t pattern_bytes = static_cast<std::size_t>(channels_) * 256;
  for (int p = 0; p < patterns(); ++p) {
    if (p < static_cast<int>(pattern_data_.size()) && !pattern_data_[p].empty()) {
      bytes.insert(bytes.end(), pattern_data_[p].begin(), pattern_data_[p].end());
    } else {
      bytes.insert(bytes.end(), pattern_bytes, 0);
    }
  }
  for (int k = 0; k < sample_count; ++k) {
    const auto data = SampleBytes(samples_[k]);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  return bytes;
}

void WriteDataFile(const std::filesystem::path& folder, const std::vector<std::uint8_t>& module,
                   std::uint32_t offset) {
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / datafile::kFileName, std::ios::binary | std::ios::trunc);
  const std::vector<char> filler(offset, 0x55);
  out.write(filler.data(), static_cast<std::streamsize>(filler.size()));
  for (std::uint8_t byte : module) out.put(static_cast<char>(byte ^ datafile::kScrambleMask));
}

}  // namespace player_test
