// A part program's executable as a user meets it: what it says when its interrupt letter asks for
// a line the card cannot raise or its letters disagree with the card's options, exit statuses
// whose last line on standard error tells a failure of the host from the program's own code and
// from a catch-up that could not go on, and its --help.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "support/temp_folder.h"

namespace host_tests {
namespace {

struct Call {
  const char* name;
  const char* program;
  std::string arguments;  // {dir} stands for the test's own folder, {data} for the show's data
  int exit_code;
  const char* first_error_line;  // text the first line on standard error must hold, or ""
  const char* last_error_line;   // text the last line on standard error must hold, or ""
  const char* output;            // text standard output must hold, or ""
  bool unraisable_notice = false;
  const char* absent_error = "";  // text standard error must not hold, or ""
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void PrintTo(const Call& call, std::ostream* out) { *out << call.name; }

class ProgramExecutable : public testing::TestWithParam<Call> {};

TEST_P(ProgramExecutable, SaysWhatHappened) {
  const Call& call = GetParam();
  const testing_support::TempFolder folder("host_tests_program");
  // A data file far too short for any module: the program refuses it.
  std::filesystem::create_directory(folder / "short");
  std::ofstream(folder / "short" / "veldoran.000", std::ios::binary) << "too short";
  // Random bytes as long as the show's data file: the modules "load", and their music never plays.
  std::filesystem::create_directory(folder / "random");
  {
    std::mt19937 random(17);
    std::string bytes(std::filesystem::file_size(SHOW_DATA_FOLDER "/veldoran.000"), '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() >> 24);
    std::ofstream(folder / "random" / "veldoran.000", std::ios::binary) << bytes;
  }
  std::string arguments = call.arguments;
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{dir}", folder.path()},
                                   {"{data}", SHOW_DATA_FOLDER}}) {
    for (std::size_t at; (at = arguments.find(key)) != std::string::npos;) {
      arguments.replace(at, key.size(), value);
    }
  }
  // However it fails, a run must end: a generous limit turns a hang into a failed test.
  const std::string command =
      "timeout -k 10 240 " + std::string(PROGRAM_FOLDER) + "/" + call.program + " " + arguments +
      " > " + (folder / "out.txt").string() + " 2> " + (folder / "err.txt").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  EXPECT_EQ(WEXITSTATUS(status), call.exit_code) << command;

  const std::string errors = ReadAll(folder / "err.txt");
  const std::vector<std::string> lines = Lines(errors);
  if (*call.first_error_line != '\0') {
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find(call.first_error_line), std::string::npos) << errors;
  }
  if (*call.last_error_line != '\0') {
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(call.last_error_line), std::string::npos) << errors;
  }
  EXPECT_EQ(errors.find("which the card cannot raise") != std::string::npos, call.unraisable_notice)
      << errors;
  if (*call.absent_error != '\0') {
    EXPECT_EQ(errors.find(call.absent_error), std::string::npos) << errors;
  }
  const std::string output = ReadAll(folder / "out.txt");
  EXPECT_NE(output.find(call.output), std::string::npos) << output;
}

constexpr const char* kOwnCode = "opening's own exit code, not a failure of the host";
constexpr const char* kHostFailed = "exit status 1: the host failed, not the program";
constexpr const char* kRun = "--data {data} --record {dir}/run.y4m --seconds 0.05";

const Call kCalls[] = {
    {"Line4", "opening", std::string(kRun) + " f h", 0,
     "opening: interrupt letter 'h' asks for line 4, which the card cannot raise (it can use "
     "lines 2 3 5 7 11 12 15, letters f g i k o p s)",
     "recorded", "", true},
    {"Line0OfTheLastProgram", "credits", std::string(kRun) + " j d 0", 0, "asks for line 0, which",
     "", "", true},
    {"Line2IsOneTheCardUses", "opening", std::string(kRun) + " f f", 0, "", "recorded", ""},
    // Refused by the program before it touches the card: no word about the line.
    {"WrongArgumentCount", "opening", std::string(kRun) + " f h 1", 0, "", "",
     "This program requires Microsoft Windows."},
    {"PortLetterRefused", "opening", std::string(kRun) + " a h", 1, "", kOwnCode,
     "Sound card port letter 'a'"},
    {"DataFileRefused", "opening", "--data {dir}/short --record {dir}/run.y4m f o", 1, "", kOwnCode,
     "too short"},
    {"NoDataFile", "opening", "--data {dir}/nothing f o", 1, "", kHostFailed, ""},
    {"CreditsHelp", "credits", "--help", 0, "", "", "PORT-LETTER IRQ-LETTER END-SCROLLER\n"},
    // 2^32 + 11 once ran as line 11.
    {"LineBeyond32Bits", "opening", std::string(kRun) + " --card-irq 4294967307 f o", 2,
     "--card-irq: '4294967307' is not one of 2 3 5 7 11 12 15", "Try 'opening --help'", ""},
    // The card's port comes from the option, the letters ask for another: the opening, run
    // unseen, waits for its music until its time is up.
    {"PortOptionAgainstTheLetters", "landscape",
     "--data {data} --record {dir}/run.y4m --seconds 3 --card-port 230 f o", 4,
     "landscape: port letter 'f' asks for 220h, but the card is at 230h",
     "exit status 4: opening, run unseen before landscape, has not ended after 15:44 of the PC's "
     "time (4 times the show's longest program); landscape never ran",
     ""},
    {"IrqOptionAgainstTheLetters", "opening", std::string(kRun) + " --card-irq 5 f o", 0,
     "opening: interrupt letter 'o' asks for line 11, not line 5 (--card-irq)", "recorded", ""},
    // An option places only what it names: the port still comes from the letter 'g' (230h), so
    // the music starts and the caught-up opening ends.
    {"IrqOptionAloneLeavesThePortToTheLetter", "rotozoom",
     "--data {data} --record {dir}/run.y4m --seconds 0.05 --card-irq 5 g o", 0,
     "interrupt letter 'o' asks for line 11", "rotozoom: recorded", "", false,
     "but the card is at"},
    {"RandomDataFile", "landscape", "--data {dir}/random --record {dir}/run.y4m --seconds 3 f o", 4,
     "", "opening, run unseen before landscape, has not ended after 15:44", ""},
    {"DataFileRefusedInTheCatchUp", "landscape", "--data {dir}/short --record {dir}/run.y4m f o", 4,
     "",
     "exit status 4: opening, run unseen before landscape, ended with exit code 1 (it said \"The "
     "music file veldoran.000 is too short for this program's module.\"); landscape never ran",
     ""},
    // A command line the program refuses is refused at once, with nothing caught up.
    {"CreditsWithTwoArguments", "credits", "--data {data} --record {dir}/run.y4m f o", 0, "", "",
     "This program requires Microsoft Windows.", false, "catching up"},
    {"LandscapeWithThreeArguments", "landscape", "--data {data} --record {dir}/run.y4m f o x", 0,
     "", "", "This program requires Microsoft Windows.", false, "catching up"},
};

INSTANTIATE_TEST_SUITE_P(Calls, ProgramExecutable, testing::ValuesIn(kCalls),
                         [](const testing::TestParamInfo<Call>& info) { return info.param.name; });

}  // namespace
}  // namespace host_tests
