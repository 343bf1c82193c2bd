// The command lines of the show and the program executables, and the card letters they lead to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/card_letters.h"
#include "host/options.h"

namespace host_tests {
namespace {

// Feeds lists of words to host::ParseOptions and checks the status and option values that come
// back, then checks the letters for a card's port and interrupt line in both directions. Parse
// builds the argument vector for the first three tests and returns status, options and error text
// together. The last test calls the letter functions directly and needs no command line.
struct Parsed {
  host::ParseStatus status;
  host::Options options;
  std::string error;
};

// Takes the words by value because argv points into these strings: they must be writable, and the
// vector must not grow once the pointers are taken. The inserted "show" fills argv[0], which
// getopt_long skips.
Parsed Parse(host::Command command, std::vector<std::string> words) {
  words.insert(words.begin(), "show");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  // The closing null is not counted in argc: {"--help"} gives three pointers but an argc of 2.
  argv.push_back(nullptr);
  Parsed parsed;
  testing::internal::CaptureStderr();  // getopt_long's own complaints
  parsed.status = host::ParseOptions(command, static_cast<int>(words.size()), argv.data(),
                                     parsed.options, parsed.error);
  testing::internal::GetCapturedStderr();
  return parsed;
}

TEST(CommandLine, RejectsWhatItDoesNotUnderstand) {
  struct Case {
    host::Command command;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {host::Command::kShow, {"--frobnicate"}},
      {host::Command::kShow, {"--record"}},  // missing its file
      {host::Command::kShow, {"--seconds", "-3"}},
      {host::Command::kShow, {"--seconds", "ten"}},
      {host::Command::kShow, {"--screenshot", "1,x"}},
      {host::Command::kShow, {"--screenshot", "1:75"}},  // no 75th second in a minute
      {host::Command::kShow, {"--card-port", "228"}},
      {host::Command::kShow, {"--card-port", "300"}},
      {host::Command::kShow, {"--card-irq", "4"}},
      {host::Command::kShow, {"stray"}},  // the show takes no arguments
      {host::Command::kProgram, {"--skip-end-scroller", "f", "o"}},
      {host::Command::kProgram, {"--from", "tunnel", "f", "o"}},
      {host::Command::kShow, {"--cold"}},
      {host::Command::kShow, {"--from"}},  // missing its program
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.command, c.words);
    EXPECT_EQ(parsed.status, host::ParseStatus::kError) << c.words[0];
  }
}

TEST(CommandLine, ReadsEveryOption) {
  const Parsed parsed =
      Parse(host::Command::kShow,
            {"--data", "/d", "--record", "out.mp4", "--screenshot", "2,1:00.5", "--screenshot-dir",
             "shots", "--fullscreen", "--headless", "--overwrite", "--smooth", "--seconds", "1.5",
             "--skip-end-scroller", "--card-port", "260", "--card-irq", "7"});
  ASSERT_EQ(parsed.status, host::ParseStatus::kRun) << parsed.error;
  const host::Options& o = parsed.options;
  EXPECT_EQ(o.data_folder->string(), "/d");
  EXPECT_EQ(o.record_path->string(), "out.mp4");
  // A comma separates the times and a colon splits minutes from seconds: 1:00.5 is 60 + 0.5 s, or
  // 60,500,000,000 ns.
  EXPECT_EQ(o.screenshot_times, (std::vector<vpc::Nanos>{2 * vpc::kSecond, 60'500'000'000}));
  EXPECT_EQ(o.screenshot_folder.string(), "shots");
  EXPECT_TRUE(o.fullscreen && o.headless && o.overwrite && o.smooth && o.skip_end_scroller &&
              o.card_given);
  EXPECT_EQ(o.time_limit, 1'500'000'000);
  EXPECT_EQ(o.card_port, 0x260);
  EXPECT_EQ(o.card_irq, 7);
  EXPECT_EQ(Parse(host::Command::kShow, {"--from", "tunnel"}).options.from, "tunnel");
  EXPECT_EQ(Parse(host::Command::kShow, {"--help"}).status, host::ParseStatus::kHelp);
}

TEST(CommandLine, AProgramKeepsItsDosArgumentsAsGiven) {
  // Options are picked out from among the program's arguments: --seconds takes the 4 with it, and
  // -- ends the options so that -1 stays an argument.
  const Parsed parsed =
      Parse(host::Command::kProgram, {"g", "--seconds", "4", "k", "--cold", "--", "-1"});
  ASSERT_EQ(parsed.status, host::ParseStatus::kRun) << parsed.error;
  EXPECT_EQ(parsed.options.dos_arguments, (std::vector<std::string>{"g", "k", "-1"}));
  EXPECT_FALSE(parsed.options.card_given);
  EXPECT_TRUE(parsed.options.cold);
  EXPECT_FALSE(Parse(host::Command::kProgram, {"g", "k"}).options.cold);
}

TEST(CardLetters, NameEveryJumperSettingAndOnlyThose) {
  struct Case {
    std::uint16_t port;
    int irq;
    const char* letters;
  };
  // The port letter climbs by one per 10h from 'e' at 210h, so 260h is 'e' + 5 = 'j'. The
  // interrupt letter is 'd' plus the line: 'd' + 11 = 'o'.
  const Case cases[] = {{0x210, 2, "ef"},  {0x220, 11, "fo"}, {0x230, 3, "gg"},
                        {0x250, 12, "ip"}, {0x260, 15, "js"}, {0x240, 7, "hk"}};
  for (const Case& c : cases) {
    EXPECT_EQ(host::PortLetter(c.port), c.letters[0]);
    EXPECT_EQ(host::IrqLetter(c.irq), c.letters[1]);
    // The "xyz" tail shows that only the first character of the port argument counts.
    const auto back =
        host::DecodeCardLetters(std::string(1, c.letters[0]) + "xyz", std::string(1, c.letters[1]));
    ASSERT_TRUE(back.has_value()) << c.letters;
    EXPECT_EQ(back->port, c.port);
    EXPECT_EQ(back->irq, c.irq);
  }
  EXPECT_FALSE(host::PortLetter(0x200));
  EXPECT_FALSE(host::PortLetter(0x270));
  EXPECT_FALSE(host::IrqLetter(4));
  EXPECT_FALSE(host::DecodeCardLetters("d", "o"));  // 200h
  EXPECT_FALSE(host::DecodeCardLetters("f", "m"));  // line 9
  EXPECT_FALSE(host::DecodeCardLetters("", "o"));
}

}  // namespace
}  // namespace host_tests
