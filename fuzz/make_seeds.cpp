// Writes the fuzz seed corpus: a few tiny modules that between them reach every layout the loader
// knows (4, 6 and 8 channels, the 15-sample form, a truncated file) and every effect command, so
// the fuzzer starts from inputs that already get deep into the replay.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/modfile/mod_file.h"

namespace {

// Loop start and length are in words of two bytes, while length is in bytes: the call with 64, 8,
// 16 loops over bytes 16 to 47.
modfile::Sample Wave(int length, int loop_start_words, int loop_words, int finetune) {
  modfile::Sample sample;
  sample.finetune = finetune;
  sample.loop_start_words = loop_start_words;
  sample.loop_length_words = loop_words;
  // The mask keeps the values between 0 and 127, so the cast never changes one. Samples 3 and 4
  // are 111 and 148 & 127 = 20, a jagged wave.
  for (int i = 0; i < length; ++i) sample.data.push_back(static_cast<std::int8_t>((i * 37) & 0x7F));
  return sample;
}

// One pattern that walks through the commands, two instruments, on `channels` channels.
modfile::Module Song(int channels) {
  modfile::Module module;
  module.title = "seed";
  module.channels = channels;
  module.song_length = 2;
  module.order[0] = 0;
  module.order[1] = 1;
  module.patterns.assign(2, modfile::Pattern(channels));
  module.samples[0] = Wave(64, 8, 16, 0);
  module.samples[1] = Wave(48, 0, 1, 3);
  struct Step {
    int row, channel, instrument, period, command, parameter;
  };
  // For command 0xE the high digit of the parameter picks the extended command and the low digit
  // is its argument. Rows 15 and 17 form a pattern loop (0x60 marks the start, 0x61 repeats once)
  // and must share a channel, as the mark is kept per channel. Command 0xF appears twice because
  // values below 0x20 set the speed and larger ones the tempo. The position jump and pattern break
  // come last, since they leave the pattern.
  const Step steps[] = {
      {0, 0, 1, 428, 0xF, 0x03},  {0, 1, 2, 214, 0x0, 0x37},  {1, 0, 0, 0, 0x1, 0x04},
      {2, 1, 0, 0, 0x2, 0x03},    {3, 0, 1, 320, 0x3, 0x08},  {4, 1, 0, 0, 0x4, 0x48},
      {5, 0, 0, 0, 0x5, 0x21},    {6, 1, 0, 0, 0x6, 0x12},    {7, 0, 2, 856, 0x7, 0x64},
      {8, 1, 0, 0, 0x8, 0x80},    {9, 0, 1, 428, 0x9, 0x01},  {10, 1, 0, 0, 0xA, 0x0F},
      {11, 0, 0, 0, 0xC, 0x30},   {12, 1, 1, 107, 0xE, 0x13}, {13, 0, 0, 0, 0xE, 0x24},
      {14, 1, 2, 500, 0xE, 0x55}, {15, 0, 0, 0, 0xE, 0x60},   {16, 1, 0, 0, 0xE, 0x72},
      {17, 0, 0, 0, 0xE, 0x61},   {18, 1, 1, 302, 0xE, 0x93}, {19, 0, 0, 0, 0xE, 0xA4},
      {20, 1, 0, 0, 0xE, 0xB2},   {21, 0, 2, 640, 0xE, 0xC2}, {22, 1, 1, 700, 0xE, 0xD2},
      {23, 0, 0, 0, 0xE, 0xE2},   {24, 1, 0, 0, 0xF, 0x96},   {25, 0, 0, 0, 0xE, 0x8F},
      {26, 1, 0, 0, 0xB, 0x01},   {26, 0, 0, 0, 0xD, 0x32},
  };
  for (const Step& s : steps) {
    // The steps use channels 0 and 1, so the modulo changes nothing for 4, 6 or 8 channels.
    modfile::Cell& cell = module.patterns[0].At(s.row, s.channel % channels);
    cell = modfile::Cell{s.instrument, s.period, s.command, s.parameter};
  }
  // Puts a note in the highest channel, which the steps of the first pattern leave empty.
  modfile::Cell& last = module.patterns[1].At(40, channels - 1);
  last = modfile::Cell{1, 428, 0xD, 0x00};
  return module;
}

std::vector<std::uint8_t> Build(const modfile::Module& module) {
  std::string error;
  // An empty result means the module could not be written; the program ends here rather than store
  // a useless seed.
  std::vector<std::uint8_t> bytes = modfile::WriteModule(module, &error);
  if (bytes.empty()) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
    std::exit(1);
  }
  return bytes;
}

// The same song in the 15-sample form: no signature, a 600-byte header, 4 channels.
std::vector<std::uint8_t> FifteenSamples(const std::vector<std::uint8_t>& image) {
  // Keeps the 20-byte title and 15 sample headers of 30 bytes, 470 in all. The next piece starts
  // at 950 = 20 + 31 * 30, past the other 16 headers, and brings 130 bytes of song length and
  // order table, making 600. Bytes 1080 to 1083, the signature, are skipped. Song fills just the
  // first two samples, so no sample data loses its header.
  std::vector<std::uint8_t> out(image.begin(), image.begin() + 20 + 15 * 30);
  out.insert(out.end(), image.begin() + 950, image.begin() + 1080);
  out.insert(out.end(), image.begin() + 1084, image.end());
  return out;
}

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open also fails here, so one test covers both cases.
  if (!out) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // Kept in a variable because the 15-sample and truncated seeds are cut from the same image.
  const std::vector<std::uint8_t> four = Build(Song(4));
  Write(folder / "four_channels.mod", four);
  Write(folder / "six_channels.mod", Build(Song(6)));
  Write(folder / "eight_channels.mod", Build(Song(8)));
  Write(folder / "fifteen_samples.mod", FifteenSamples(four));
  // Sample data ends a module, so the cut takes 40 of the second sample's 48 bytes while its
  // header still announces all 48.
  Write(folder / "truncated.mod", std::vector<std::uint8_t>(four.begin(), four.end() - 40));
  return 0;
}
