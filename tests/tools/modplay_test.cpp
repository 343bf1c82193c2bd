// The module player tool: its WAV output and its command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/wav_writer.h"
#include "player/data_file_layout.h"
#include "song_modules.h"
#include "tools/modplay/modplay_core.h"
#include "tools/modplay/temp_folder.h"

namespace tools_test {
namespace {

// A file that cannot be opened comes back as an empty vector, not as an error, so callers find out
// through a size or content check.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes, lowest first: 44 AC 00 00 gives 0xAC44, which is 44100. There is no bounds
// check, so the caller makes sure that `at + 3` is inside. The top byte is widened to unsigned
// before its shift, because a value of 0x80 or more would not fit a signed int.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Song OneNote() { return Song(4, {0}).Note(0, 0, 0, 428); }

TEST(ModplayWav, HoldsTheReplayTimeAndItsSound) {
  modplay::TempFolder folder;
  const std::filesystem::path wav_path = folder.path() / "out.wav";
  modplay::PlayConfig config;
  config.duration = 2 * vpc::kSecond;
  modplay::PlayReport report;
  {
    // The writer lives in its own block and is closed there, so the file is complete before it is
    // read back. The report is declared outside because the checks below need it.
    host::WavWriter wav(wav_path);
    ASSERT_TRUE(wav.ok());
    report = modplay::PlayModule(OneNote().Build(), config, &wav);
    ASSERT_TRUE(wav.Close());
  }
  ASSERT_TRUE(report.played);
  const std::vector<std::uint8_t> bytes = ReadFile(wav_path);
  // The reads at 24 and 40 and the sample loop from 44 all rely on a full 44-byte header.
  ASSERT_GE(bytes.size(), 44u);
  const std::uint32_t rate = Le32(bytes, 24);
  const std::uint32_t data_bytes = Le32(bytes, 40);
  EXPECT_EQ(rate, 44100u);  // 14 active voices
  EXPECT_EQ(data_bytes, bytes.size() - 44);
  // A frame is two 16-bit samples, four bytes. Two seconds at 44100 Hz come to 88200 frames, or
  // 352800 data bytes; the check allows two frames either way.
  const double frames = data_bytes / 4.0;
  EXPECT_NEAR(frames, 2.0 * rate, 2.0);
  EXPECT_EQ(static_cast<std::uint64_t>(frames), report.audio_frames);

  int loudest = 0;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    // Samples are stored low byte first, and the cast restores the sign: FF FF becomes -1.
    // Widening to int before abs keeps -32768 representable as 32768.
    const auto sample = static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(loudest, 2000) << loudest;
}

TEST(ModplayWav, SongWithoutNotesIsNearlySilent) {
  host::AudioCapture capture;
  modplay::PlayConfig config;
  config.duration = vpc::kSecond / 2;
  ASSERT_TRUE(modplay::PlayModule(Song(4, {0}).Build(), config, &capture).played);
  // Without captured frames the loop below would leave `loudest` at 0 and the test would pass
  // without having heard anything.
  ASSERT_GT(capture.frames(), 0u);
  int loudest = 0;
  for (std::int16_t s : capture.samples())
    loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  // Stopped voices at the volume floor still leak a trace of the byte they stand on.
  EXPECT_LT(loudest, 256);
}

// Runs the tool with `arguments` (a shell line) in `folder`; its exit status, and what it said on
// standard error in `errors`.
int RunModplay(const std::filesystem::path& folder, const std::string& arguments,
               std::string* errors = nullptr) {
  const std::filesystem::path said = folder / "said.txt";
  const std::string command = "cd " + folder.string() + " && " + MODPLAY_EXECUTABLE + " " +
                              arguments + " > /dev/null 2> " + said.string();
  const int status = std::system(command.c_str());
  if (errors != nullptr) {
    const std::vector<std::uint8_t> text = ReadFile(said);
    errors->assign(text.begin(), text.end());
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Samples of a 16-bit WAV file's data at the ends of the range.
std::size_t FullScaleSamples(const std::filesystem::path& wav) {
  const std::vector<std::uint8_t> bytes = ReadFile(wav);
  std::size_t count = 0;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    const auto sample = static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
    count += sample == 32767 || sample == -32768;
  }
  return count;
}

// The rotozoom's module, 45 s in, is loud enough to clip at the other programs' scale.
TEST(ModplayScale, PlaysTheRotozoomModuleUnclippedAsTheShowDoes) {
  modplay::TempFolder folder;
  const std::string module = std::string("-q -s 46 --data ") + SHOW_DATA_FILE + " --module 2 ";
  ASSERT_EQ(RunModplay(folder.path(), module + "-w own.wav"), 0);
  EXPECT_EQ(FullScaleSamples(folder.path() / "own.wav"), 0u);
  ASSERT_EQ(RunModplay(folder.path(), module + "-k 48 -w louder.wav"), 0);
  EXPECT_GT(FullScaleSamples(folder.path() / "louder.wav"), 0u);
}

// ModLoad says "no memory" for either of its two blocks. 256 patterns of 8 channels (512 KB) fit
// in what DOS has free, and then the 64 KB the samples pass through no longer do.
TEST(ModplayLoad, SaysWhichBlockDosRefused) {
  modplay::TempFolder folder;
  WriteFile(folder.path() / "big.mod", Song(8, {255}).Note(0, 0, 0).Build());
  std::string errors;
  EXPECT_EQ(RunModplay(folder.path(), "-q big.mod", &errors), 1);
  EXPECT_NE(errors.find("DOS had memory for the patterns but not for the 64 KB block the samples "
                        "pass through"),
            std::string::npos)
      << errors;
}

struct Invocation {
  const char* name;
  // {mod} stands for a module file, {dir} for the scratch folder (which holds the user's own
  // mine.wav and full.wav, a way to /dev/full), {data} for the show's data file
  std::string arguments;
  int exit_code;
  const char* output;       // text the standard output must contain, or ""
  const char* errors = "";  // text the standard error must contain, or ""
};

constexpr const char* kMine = "a file of the user's own";

class ModplayCommandLine : public testing::TestWithParam<Invocation> {};

void PrintTo(const Invocation& c, std::ostream* os) { *os << c.name; }

TEST_P(ModplayCommandLine, ExitsAsDocumented) {
  const Invocation& call = GetParam();
  modplay::TempFolder folder;
  const std::filesystem::path module = folder.path() / "song.mod";
  const std::vector<std::uint8_t> song = OneNote().Fx(0, 1, 1, 0xF, 3).Build();
  WriteFile(module, song);
  // The same song at byte 4096 of a data file, behind filler, scrambled.
  std::vector<std::uint8_t> data(4096, 0x55);
  for (std::uint8_t byte : song) data.push_back(byte ^ datafile::kScrambleMask);
  WriteFile(folder.path() / "data.000", data);
  WriteFile(folder.path() / "front.000",
            std::vector<std::uint8_t>(data.begin() + 4096, data.end()));
  std::ofstream(folder.path() / "mine.wav") << kMine;
  std::filesystem::create_symlink("/dev/full", folder.path() / "full.wav");
  std::string arguments = call.arguments;
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{mod}", module.string()},
                                   {"{dir}", folder.path()},
                                   {"{data}", SHOW_DATA_FILE}}) {
    for (std::size_t at; (at = arguments.find(key)) != std::string::npos;) {
      arguments.replace(at, key.size(), value);
    }
  }
  const std::filesystem::path out = folder.path() / "stdout.txt";
  const std::string command = std::string(MODPLAY_EXECUTABLE) + " " + arguments + " > " +
                              out.string() + " 2> " + (folder.path() / "stderr.txt").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), call.exit_code) << command;
  const std::vector<std::uint8_t> text = ReadFile(out);
  EXPECT_NE(std::string(text.begin(), text.end()).find(call.output), std::string::npos)
      << std::string(text.begin(), text.end());
  const std::vector<std::uint8_t> errors = ReadFile(folder.path() / "stderr.txt");
  EXPECT_NE(std::string(errors.begin(), errors.end()).find(call.errors), std::string::npos)
      << std::string(errors.begin(), errors.end());
  const std::vector<std::uint8_t> mine = ReadFile(folder.path() / "mine.wav");
  EXPECT_EQ(std::string(mine.begin(), mine.end()) == kMine,
            call.arguments.find("--overwrite") == std::string::npos ||
                call.arguments.find("mine.wav") == std::string::npos);
}

const Invocation kInvocations[] = {
    {"Help", "--help", 0, "usage: modplay"},
    {"PlaysAModule", "--seconds 0.5 {mod}", 0,
     "    0.0208  pos   0  row  0  speed   6  tempo 125\n"
     "    0.1408  pos   0  row  1  speed   3  tempo 125\n"},
    {"WritesAWav", "-q -s 1 -w {dir}/a.wav {mod}", 0, "44100 audio frames at 44100 Hz"},
    {"NoModule", "", 2, ""},
    {"UnknownOption", "--louder {mod}", 2, ""},
    {"ModuleOutOfRange", "--data {mod} --module 7", 2, ""},
    {"OffsetWithoutData", "--offset 0 {mod}", 2, ""},
    {"ScaleTooLarge", "--scale 49 {mod}", 2, ""},
    {"MissingFile", "{dir}/nothing.mod", 1, ""},
    {"DataFileModule", "-s 0.3 --data {dir}/data.000 --offset 4096", 0,
     "    0.1408  pos   0  row  1  speed   3  tempo 125\n"},
    {"OffsetPastTheEnd", "--data {dir}/data.000 --offset 100000", 1, ""},
    // front.000 holds the song at byte 0, where a refused seek would have left the file.
    {"OffsetOf2GiB", "--data {dir}/front.000 --offset 2147483648", 1, ""},
    {"HighestOffset", "--data {dir}/front.000 --offset 4294967295", 1, ""},
    {"PlainModuleAsDataFile", "--data {mod} --offset 0", 1, ""},
    {"DamagedPlaysWhatCame", "--damaged -q -s 0.1 --data {mod} --offset 0", 0, "row steps"},
    {"WavThatExistsIsRefused", "-q -s 0.1 -w {dir}/mine.wav {mod}", 2, "",
     "mine.wav already exists; --overwrite replaces it"},
    {"OverwriteReplacesTheWav", "-q -s 0.1 --overwrite -w {dir}/mine.wav {mod}", 0,
     "4410 audio frames"},
    {"WavOnAFullDisk", "-q -s 0.1 --overwrite -w {dir}/full.wav {mod}", 1, "",
     "full.wav: No space left on device"},
    // The scale the show's program plays the module with, unless --scale says otherwise.
    {"ScaleOfTheRotozoom", "-q -s 0.1 --data {data} --module 2", 0, "; volume scale 44\n"},
    {"ScaleOfTheRotozoomByOffset", "-q -s 0.1 --data {data} --offset 257096", 0,
     "; volume scale 44\n"},
    {"ScaleOfTheOpening", "-q -s 0.1 --data {data} --module 1", 0, "; volume scale 48\n"},
    {"ScaleGiven", "-q -s 0.1 --data {data} --module 2 -k 30", 0, "; volume scale 30\n"},
    {"ScaleOfAModuleFile", "-q -s 0.1 {mod}", 0, "; volume scale 48\n"},
};

INSTANTIATE_TEST_SUITE_P(Calls, ModplayCommandLine, testing::ValuesIn(kInvocations),
                         [](const testing::TestParamInfo<Invocation>& info) {
                           // The name becomes part of the test's name, so it has to be unique in
                           // the table and made of letters, digits and underscores only.
                           return info.param.name;
                         });

}  // namespace
}  // namespace tools_test
