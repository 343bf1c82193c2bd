// The command lines of the show and the program executables, and the card letters they lead to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/card_letters.h"
#include "host/options.h"

namespace host_tests {
namespace {

// What one call of Parse gives back: the status, the options filled in so far and the message, so
// that a test can compare them side by side.
struct Parsed {
  host::ParseStatus status;
  host::Options options;
  std::string error;
};

// Builds an argv as main would receive it and hands it to host::ParseOptions. The word in front
// stands where the executable's name goes, for either command, because getopt_long starts reading
// at index 1. The list is taken by value, since argv needs writable characters that live until the
// call is over.
Parsed Parse(host::Command command, std::vector<std::string> words) {
  // This insertion has to come before the pointers are collected: it moves the strings, and
  // pointers taken earlier would no longer point at them.
  words.insert(words.begin(), "show");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  // The null closes argv as it does for main. It is not an argument, so the count passed below is
  // words.size() and not argv.size().
  argv.push_back(nullptr);
  Parsed parsed;
  testing::internal::CaptureStderr();  // getopt_long's own complaints
  // Parse runs many times in one process, and getopt_long keeps its place in globals, so these
  // tests also rely on each call starting from the first word again.
  parsed.status = host::ParseOptions(command, static_cast<int>(words.size()), argv.data(),
                                     parsed.options, parsed.error);
  testing::internal::GetCapturedStderr();
  return parsed;
}

TEST(CommandLine, RejectsWhatItDoesNotUnderstand) {
  struct Case {
    host::Command command;
    std::vector<std::string> words;
    const char* said;  // a part of the message; "" where getopt_long speaks for itself
  };
  // Some values are refused for their form and some for their size: 1e12 is not a plain decimal,
  // while 1000000000000 is one but too large. A show time counts as minutes times 60 plus seconds,
  // so 16667:00 is 1000020 s, just over the limit, where 16666:40 in the next test is exactly
  // 1000000 s.
  const std::vector<Case> cases = {
      {host::Command::kShow, {"--frobnicate"}, ""},
      {host::Command::kShow, {"--record"}, ""},  // missing its file
      {host::Command::kShow, {"--seconds", "-3"}, "plain decimal"},
      {host::Command::kShow, {"--seconds", "ten"}, "plain decimal"},
      {host::Command::kShow, {"--seconds", "0x10"}, "plain decimal"},
      {host::Command::kShow, {"--seconds", "1e12"}, "plain decimal, e.g. 90 or 2.5, up to 1000000"},
      {host::Command::kShow, {"--seconds", " 5"}, "plain decimal"},
      {host::Command::kShow, {"--seconds", "1.2.3"}, "plain decimal"},
      {host::Command::kShow, {"--seconds", "."}, "plain decimal"},
      {host::Command::kShow, {"--seconds", "0"}, "more than 0 seconds"},
      {host::Command::kShow, {"--seconds", "0.0"}, "more than 0 seconds"},
      {host::Command::kShow, {"--seconds", "1000000000000"}, "more than 1000000 seconds"},
      {host::Command::kShow, {"--seconds", "1000000.5"}, "more than 1000000 seconds"},
      {host::Command::kShow, {"--screenshot", "1,x"}, "'x' is not a show time"},
      {host::Command::kShow, {"--screenshot", "1:75"}, "below 60"},  // no 75th second in a minute
      {host::Command::kShow, {"--screenshot", "1:-5"}, "'1:-5' is not a show time"},
      {host::Command::kShow, {"--screenshot", "-1:05"}, "'-1:05' is not a show time"},
      {host::Command::kShow, {"--screenshot", "1.5:00"}, "is not a show time"},
      {host::Command::kShow, {"--screenshot", "1:2:3"}, "is not a show time"},
      {host::Command::kShow, {"--screenshot", "1,"}, "has an empty show time"},
      {host::Command::kShow, {"--screenshot", ",1"}, "has an empty show time"},
      {host::Command::kShow, {"--screenshot", "1,,2"}, "has an empty show time"},
      {host::Command::kShow, {"--screenshot", ""}, "has an empty show time"},
      {host::Command::kShow, {"--screenshot", "0x10"}, "is not a show time"},
      {host::Command::kShow, {"--screenshot", "16667:00"}, "more than 1000000 seconds"},
      {host::Command::kShow, {"--card-port", "228"}, "not one of 210"},
      {host::Command::kShow, {"--card-port", "300"}, "not one of 210"},
      {host::Command::kShow, {"--card-port", "0x220"}, "not one of 210"},
      {host::Command::kShow, {"--card-port", "-220"}, "not one of 210"},
      {host::Command::kShow, {"--card-port", "10220"}, "not one of 210"},  // 220h above 64 K
      {host::Command::kShow, {"--card-irq", "4"}, "not one of 2 3 5"},
      {host::Command::kShow, {"--card-irq", "4294967307"}, "not one of 2 3 5"},  // 11 above 2^32
      {host::Command::kShow, {"--card-irq", "+7"}, "not one of 2 3 5"},
      {host::Command::kShow, {"--card-irq", "0x7"}, "not one of 2 3 5"},
      {host::Command::kShow, {"--card-irq", ""}, "not one of 2 3 5"},
      {host::Command::kShow, {"stray"}, "unexpected argument"},  // the show takes no arguments
      {host::Command::kProgram, {"--skip-end-scroller", "f", "o"}, "belongs to the show"},
      {host::Command::kProgram, {"--from", "tunnel", "f", "o"}, "belongs to the show"},
      {host::Command::kShow, {"--cold"}, "belongs to the programs"},
      {host::Command::kShow, {"--from"}, ""},  // missing its program
  };
  for (const Case& c : cases) {
    // The words joined by spaces name the failing case in gtest's output.
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    SCOPED_TRACE(line);
    const Parsed parsed = Parse(c.command, c.words);
    EXPECT_EQ(parsed.status, host::ParseStatus::kError);
    // Searching for an empty text succeeds in any message, so these cases need a check of their
    // own: the parser must leave its error empty, and the caller has nothing to print twice.
    if (*c.said == '\0') {
      EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    } else {
      EXPECT_NE(parsed.error.find(c.said), std::string::npos) << parsed.error;
    }
  }
}

// Accepted spellings must give exact nanoseconds, with no rounding allowed for.
TEST(CommandLine, ReadsTimesAndNumbersAsTyped) {
  struct Case {
    std::vector<std::string> words;
    // In ascending order whatever the order typed, with duplicates kept: 1:05,0.5,1:5 gives 0.5 s,
    // 65 s and 65 s. Times from a repeated --screenshot are merged into the same list.
    std::vector<vpc::Nanos> screenshots;
    // kNever where the command line gives no --seconds.
    vpc::Nanos limit;
  };
  const std::vector<Case> cases = {
      {{"--seconds", "16"}, {}, 16 * vpc::kSecond},
      {{"--seconds", "010"}, {}, 10 * vpc::kSecond},  // decimal, not octal
      {{"--seconds", "2."}, {}, 2 * vpc::kSecond},
      {{"--seconds", ".25"}, {}, vpc::kSecond / 4},
      {{"--seconds", "1000000"}, {}, 1'000'000 * vpc::kSecond},
      {{"--screenshot", "1:05,0.5,1:5"},
       {vpc::kSecond / 2, 65 * vpc::kSecond, 65 * vpc::kSecond},
       vpc::kNever},
      {{"--screenshot", "0,16666:40"}, {0, 1'000'000 * vpc::kSecond}, vpc::kNever},
      {{"--screenshot", "1", "--screenshot", "0:00.5"},
       {vpc::kSecond / 2, vpc::kSecond},
       vpc::kNever},
  };
  for (const Case& c : cases) {
    // The trace shows the first option's value, so a case needs at least two words.
    SCOPED_TRACE(c.words[1]);
    const Parsed parsed = Parse(host::Command::kShow, c.words);
    ASSERT_EQ(parsed.status, host::ParseStatus::kRun) << parsed.error;
    EXPECT_EQ(parsed.options.screenshot_times, c.screenshots);
    EXPECT_EQ(parsed.options.time_limit, c.limit);
  }
}

TEST(CommandLine, ReadsEveryOption) {
  const Parsed parsed =
      Parse(host::Command::kShow,
            {"--data", "/d", "--record", "out.mp4", "--screenshot", "2,1:00.5", "--screenshot-dir",
             "shots", "--fullscreen", "--headless", "--overwrite", "--smooth", "--seconds", "1.5",
             "--skip-end-scroller", "--card-port", "260", "--card-irq", "7"});
  // Has to hold before the paths below are dereferenced, which is why it ends the test instead of
  // going on.
  ASSERT_EQ(parsed.status, host::ParseStatus::kRun) << parsed.error;
  const host::Options& o = parsed.options;
  EXPECT_EQ(o.data_folder->string(), "/d");
  EXPECT_EQ(o.record_path->string(), "out.mp4");
  // 1:00.5 is one minute and half a second: 60 s + 0.5 s = 60'500'000'000 ns.
  EXPECT_EQ(o.screenshot_times, (std::vector<vpc::Nanos>{2 * vpc::kSecond, 60'500'000'000}));
  EXPECT_EQ(o.screenshot_folder.string(), "shots");
  EXPECT_TRUE(o.fullscreen && o.headless && o.overwrite && o.smooth && o.skip_end_scroller &&
              o.card_port_given && o.card_irq_given);
  EXPECT_EQ(o.time_limit, 1'500'000'000);
  // The port is typed without a prefix but read as hexadecimal, so 260 means 0x260, which is 608
  // in decimal. The interrupt line is read as decimal.
  EXPECT_EQ(o.card_port, 0x260);
  EXPECT_EQ(o.card_irq, 7);
  EXPECT_EQ(Parse(host::Command::kShow, {"--from", "tunnel"}).options.from, "tunnel");
  EXPECT_EQ(Parse(host::Command::kShow, {"--help"}).status, host::ParseStatus::kHelp);
}

// Options may stand between the program's own arguments. Here --seconds takes the 4 with it and
// --cold is taken out, which leaves g and k. After the bare -- nothing is an option any more, so
// -1 stays an argument, and the -- itself is dropped.
TEST(CommandLine, AProgramKeepsItsDosArgumentsAsGiven) {
  const Parsed parsed =
      Parse(host::Command::kProgram, {"g", "--seconds", "4", "k", "--cold", "--", "-1"});
  ASSERT_EQ(parsed.status, host::ParseStatus::kRun) << parsed.error;
  EXPECT_EQ(parsed.options.dos_arguments, (std::vector<std::string>{"g", "k", "-1"}));
  EXPECT_FALSE(parsed.options.card_port_given || parsed.options.card_irq_given);
  EXPECT_TRUE(parsed.options.cold);
  EXPECT_FALSE(Parse(host::Command::kProgram, {"g", "k"}).options.cold);
}

// Checks the mapping both ways: from settings to letters, and from the letters back to the same
// settings.
TEST(CardLetters, NameEveryJumperSettingAndOnlyThose) {
  struct Case {
    std::uint16_t port;
    int irq;
    const char* letters;
  };
  const Case cases[] = {{0x210, 2, "ef"},  {0x220, 11, "fo"}, {0x230, 3, "gg"},
                        {0x250, 12, "ip"}, {0x260, 15, "js"}, {0x240, 7, "hk"}};
  for (const Case& c : cases) {
    EXPECT_EQ(host::PortLetter(c.port), c.letters[0]);
    EXPECT_EQ(host::IrqLetter(c.irq), c.letters[1]);
    // The extra xyz shows that the first letter of a word decides and the rest is ignored.
    const auto back =
        host::DecodeCardLetters(std::string(1, c.letters[0]) + "xyz", std::string(1, c.letters[1]));
    ASSERT_TRUE(back.has_value()) << c.letters;
    EXPECT_EQ(back->port, c.port);
    EXPECT_EQ(back->irq, c.irq);
  }
  // One step below the lowest port in the table and one step above the highest: neither has a
  // letter.
  EXPECT_FALSE(host::PortLetter(0x200));
  EXPECT_FALSE(host::PortLetter(0x270));
  EXPECT_FALSE(host::IrqLetter(4));
  EXPECT_FALSE(host::DecodeCardLetters("d", "o"));  // 200h
  EXPECT_FALSE(host::DecodeCardLetters("f", "m"));  // line 9
  // An empty word has no first letter to read and must give no setting.
  EXPECT_FALSE(host::DecodeCardLetters("", "o"));
}

}  // namespace
}  // namespace host_tests
