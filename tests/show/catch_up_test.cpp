// A program shown alone first catches up through the programs before it: the viewer then sees and
// hears exactly what the whole show gives from that program's start, with times counted from
// there. The executables' command lines lead to the same, or to a freshly booted PC when cold.
#include "host/catch_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/null_sink.h"
#include "host/programs/show_catalog.h"
#include "host/session.h"
#include "host/starter.h"
#include "platform/card/card.h"
#include "platform/machine.h"
#include "platform/sinks.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr vpc::Nanos kShown = 2 * vpc::kSecond;

struct ShownFrame {
  vpc::Nanos time;
  std::uint64_t hash;
  bool operator==(const ShownFrame&) const = default;
};

// Every frame's time and hash once it is on, and the pixels of the first one.
class FrameLog : public vpc::DisplaySink {
 public:
  void Present(const vpc::VideoFrame& frame) override {
    if (!on) return;
    if (frames.empty()) first_pixels = frame.pixels;
    frames.push_back(ShownFrame{frame.time, frame.hash});
  }
  bool on = false;
  std::vector<ShownFrame> frames;
  std::vector<std::uint32_t> first_pixels;
};

class SoundLog : public vpc::AudioSink {
 public:
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t) override {
    samples.insert(samples.end(), stereo, stereo + 2 * frames);
  }
  std::vector<std::int16_t> samples;
};

vpc::MachineConfig ShowPc() {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  return config;
}

struct AloneCase {
  std::string name;     // the test's
  std::string program;  // the one shown
  std::vector<std::string> dos_arguments;
  bool skip_end_scroller;  // what the whole show compared with passes
  vpc::Nanos shown;        // how long both are watched; kNever: to the program's exit
};

void PrintTo(const AloneCase& c, std::ostream* os) { *os << c.name; }

class AProgramAlone : public testing::TestWithParam<AloneCase> {};

TEST_P(AProgramAlone, ShowsWhatTheWholeShowShowsFromItsStart) {
  const AloneCase& c = GetParam();
  const host::Catalog catalog = host::ShowCatalog();
  const auto& entries = catalog.entries();
  const std::size_t index =
      std::find_if(entries.begin(), entries.end(),
                   [&](const host::CatalogEntry& entry) { return entry.name == c.program; }) -
      entries.begin();
  ASSERT_LT(index, entries.size());
  const bool to_the_end = c.shown == vpc::kNever;

  // The whole show, watched and heard from the program's start.
  vpc::Machine show(ShowPc());
  FrameLog show_frames;
  host::NullAudio before_start;  // heard, as in the show, but kept nowhere
  SoundLog show_sound;
  show.SetDisplaySink(&show_frames);
  show.SetAudioSink(&before_start);
  vpc::Nanos start = -1;
  host::Starter starter(show, catalog);
  starter.OnStart([&](const host::ProgramOutcome& next) {
    if (next.name != c.program) return;
    start = show.Now();
    show.SetAudioSink(&show_sound);
    show_frames.on = true;
    if (!to_the_end) show.SetTimeLimit(start + c.shown);
  });
  const host::StarterReport whole =
      starter.Run(host::ShowPlan(catalog, show.config(), c.skip_end_scroller));
  ASSERT_EQ(whole.stopped, !to_the_end);
  show.card().CatchUp();
  ASSERT_GT(start, 0);
  const vpc::Nanos shown = to_the_end ? show.Now() - start : c.shown;

  // The program's own executable: the programs before it unseen and unheard, then the program.
  vpc::Machine alone(ShowPc());
  FrameLog seen;
  seen.on = true;
  SoundLog heard;
  host::Viewer viewer;
  viewer.display = &seen;
  viewer.audio = &heard;
  viewer.time_limit = c.shown;
  host::CatchUpRun run(alone, catalog, viewer);
  const host::StarterReport report =
      run.Run(host::ProgramAfterItsPredecessors(catalog, c.program, c.dos_arguments, false));
  alone.card().CatchUp();

  ASSERT_EQ(report.stopped, !to_the_end);
  EXPECT_EQ(report.stop_reason, to_the_end ? "" : "time limit reached");
  ASSERT_EQ(report.outcomes.size(), index + 1);
  for (std::size_t i = 0; i < report.outcomes.size(); ++i) {
    EXPECT_EQ(report.outcomes[i].name, entries[i].name);
    if (i < index || to_the_end) {
      EXPECT_EQ(report.outcomes[i].result.exit_code, 0) << report.outcomes[i].name;
    }
  }
  EXPECT_EQ(alone.faults().SeriousCount(), 0u) << alone.faults().Describe();
  EXPECT_EQ(run.origin(), start);
  EXPECT_EQ(run.ViewerTime(), shown);

  // The same frames, with times from the program's start; the first one was under way when the
  // program before ended and has its pixels all the same.
  std::vector<ShownFrame> expected = show_frames.frames;
  for (ShownFrame& frame : expected) frame.time -= start;
  ASSERT_FALSE(seen.frames.empty());
  EXPECT_GT(seen.frames.front().time, 0);
  EXPECT_LE(seen.frames.front().time, vpc::kSecond / 70);
  EXPECT_EQ(seen.frames.size(), expected.size());
  EXPECT_TRUE(seen.frames == expected);
  EXPECT_FALSE(seen.first_pixels.empty());
  EXPECT_TRUE(seen.first_pixels == show_frames.first_pixels);
  // The same sound, and none of the catch-up's.
  EXPECT_NEAR(static_cast<double>(heard.samples.size()) / 2,
              44100.0 * static_cast<double>(shown) / vpc::kSecond, 1.0);
  EXPECT_TRUE(heard.samples == show_sound.samples);
}

INSTANTIATE_TEST_SUITE_P(
    CatchUp, AProgramAlone,
    testing::Values(AloneCase{"TheTunnelForTwoSeconds", "tunnel", {"f", "o"}, false, kShown},
                    // Its third argument skips the end scroller: the show that skips it too.
                    AloneCase{"TheCreditsWithoutTheEndScrollerToTheirExit",
                              "credits",
                              {"f", "o", "1"},
                              true,
                              vpc::kNever}),
    [](const testing::TestParamInfo<AloneCase>& info) { return info.param.name; });

// --- The executables' command lines ---

struct Recording {
  int status = -1;
  int width = 0;
  std::uintmax_t video_frames = 0;
  std::uintmax_t audio_frames = 0;
  std::string errors;
};

Recording RunExecutable(host::Command command, const std::string& name,
                        std::vector<std::string> words, const testing_support::TempFolder& folder) {
  words.insert(words.begin(),
               {name, "--data", SHOW_DATA_FOLDER, "--record", (folder / "run.y4m").string(),
                "--screenshot-dir", folder.path().string()});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  Recording recording;
  testing::internal::CaptureStderr();
  recording.status = host::HostMain(command, name, static_cast<int>(words.size()), argv.data(),
                                    host::ShowCatalog());
  recording.errors = testing::internal::GetCapturedStderr();

  std::ifstream video(folder / "run.y4m", std::ios::binary);
  std::string header;
  std::getline(video, header);
  const std::size_t w = header.find(" W");
  const std::size_t h = header.find(" H");
  if (w == std::string::npos || h == std::string::npos) return recording;
  recording.width = std::stoi(header.substr(w + 2));
  const std::uintmax_t frame_bytes =
      6 + 3 * static_cast<std::uintmax_t>(recording.width) * std::stoi(header.substr(h + 2));
  recording.video_frames =
      (std::filesystem::file_size(folder / "run.y4m") - header.size() - 1) / frame_bytes;
  recording.audio_frames = (std::filesystem::file_size(folder / "run.wav") - 44) / 4;
  return recording;
}

TEST(CatchUp, ExecutablesCountTheirTimesFromTheShownStartAndColdBootsAFreshPc) {
  struct Case {
    host::Command command;
    const char* name;
    std::vector<std::string> words;
    int width;  // 656: the 256-colour screen the program before leaves; 738: the BIOS's text mode
    bool catches_up;
  };
  const Case cases[] = {
      {host::Command::kProgram, "tunnel", {"f", "o"}, 656, true},
      {host::Command::kShow, "show", {"--from", "tunnel"}, 656, true},
      {host::Command::kProgram, "tunnel", {"--cold", "f", "o"}, 738, false},
      // The credits' third argument is theirs: the programs before them get only the letters.
      {host::Command::kProgram, "credits", {"f", "o", "1"}, 656, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (" " + c.words[0]));
    const testing_support::TempFolder folder("catch-up");
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), {"--seconds", "1", "--screenshot", "0.5"});
    const Recording recording = RunExecutable(c.command, c.name, words, folder);
    EXPECT_EQ(recording.status, host::kExitOk) << recording.errors;
    EXPECT_EQ(recording.width, c.width);
    // One second at 70 frames a second, and a second of sound.
    EXPECT_EQ(recording.video_frames, 71u);
    EXPECT_EQ(recording.audio_frames, 44100u);
    EXPECT_TRUE(std::filesystem::exists(folder / (std::string(c.name) + "-000500ms.png")));
    EXPECT_EQ(recording.errors.find("catching up: rotozoom") != std::string::npos, c.catches_up)
        << recording.errors;
  }
}

TEST(CatchUp, TheShowRefusesToStartFromAProgramItDoesNotHave) {
  const testing_support::TempFolder folder("catch-up");
  const Recording recording =
      RunExecutable(host::Command::kShow, "show", {"--from", "tunel"}, folder);
  EXPECT_EQ(recording.status, host::kExitUsage);
  EXPECT_NE(recording.errors.find("'tunel' is not a program of the show"), std::string::npos)
      << recording.errors;
  EXPECT_NE(recording.errors.find("opening rotozoom tunnel greetings landscape credits"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder / "run.y4m"));
}

}  // namespace
